// The queue of DOS key codes typed and not yet read, shared by every input source.
#include <deque>

#include "platform/keyboard.h"

namespace {
std::deque<int>& Keys() {
  static std::deque<int> keys;  // oldest first
  return keys;
}
}  // namespace

void KeyQueue(int code) { Keys().push_back(code); }
void KeyQueueClear() { Keys().clear(); }
bool KeyWaiting() { return !Keys().empty(); }

int KeyRead() {
  if (Keys().empty()) return 0;
  int k = Keys().front();
  Keys().pop_front();
  return k;
}
