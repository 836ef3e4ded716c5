// The queue of DOS key codes typed and not yet read, shared by every input source.
#include <deque>

#include "platform/keyboard.h"

namespace {
std::deque<int>& Keys() {
  static std::deque<int> keys;  // oldest first
  return keys;
}
bool quit = false;  // a close of the window is waiting to be acted on

void TakeTerminate() {
  if (TakeTerminateNote()) KeyQueueQuit();
}
}  // namespace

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
