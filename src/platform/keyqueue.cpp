// The queue of DOS key codes typed and not yet read, shared by every input source.
#include <deque>

#include "platform/keyboard.h"

#if !defined(__wasi__)
#include <signal.h>
#endif

namespace {
std::deque<int>& Keys() {
  static std::deque<int> keys;  // oldest first
  return keys;
}
bool quit = false;  // a close of the window is waiting to be acted on

#if !defined(__wasi__)
volatile sig_atomic_t terminated = 0;  // SIGTERM came and was not yet made a quit request
extern "C" void NoteTerminate(int) { terminated = 1; }
#endif

void TakeTerminate() {
#if !defined(__wasi__)
  if (terminated) {
    terminated = 0;
    KeyQueueQuit();
  }
#endif
}
}  // namespace

void CatchTerminate() {
#if !defined(__wasi__)
  struct sigaction sa = {};
  sa.sa_handler = NoteTerminate;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
#endif
}

void ReleaseTerminate() {
#if !defined(__wasi__)
  signal(SIGTERM, SIG_DFL);
#endif
}

void KeyQueue(int code) { Keys().push_back(code); }
void KeyQueueClear() {
  Keys().clear();
  quit = false;
}
void KeyQueueQuit() {
  quit = true;
  Keys().push_back(27);
}
bool QuitRequested() {
  TakeTerminate();
  return quit;
}
bool KeyWaiting() {
  TakeTerminate();
  return !Keys().empty();
}

int KeyRead() {
  TakeTerminate();
  if (Keys().empty()) return 0;
  int k = Keys().front();
  Keys().pop_front();
  return k;
}
