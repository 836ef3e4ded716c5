// SIGTERM as a request to leave: the handler only notes it, and the key queue takes the note.
#include <signal.h>

#include "platform/keyboard.h"

namespace {
volatile sig_atomic_t terminated = 0;  // SIGTERM came and was not yet made a quit request
extern "C" void NoteTerminate(int) { terminated = 1; }
}  // namespace

void CatchTerminate() {
  struct sigaction sa = {};
  sa.sa_handler = NoteTerminate;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
}

void ReleaseTerminate() { signal(SIGTERM, SIG_DFL); }

bool TakeTerminateNote() {
  if (!terminated) return false;
  terminated = 0;
  return true;
}
