// The pointer's hide counter, which every back end shares: PointerShow, PointerHide and the depth.
#include "platform/pointer.h"

namespace {
HideCounter hides{POINTER_HIDDEN_AT_RESET};
}  // namespace

void HideCounterHide(HideCounter* c) {
  if (c->depth < INT32_MAX) ++c->depth;
}

void HideCounterShow(HideCounter* c) {
  if (c->depth > 0) --c->depth;
}

int16_t PointerRescale(int16_t v, int old_n, int new_n) {
  if (old_n <= 0 || new_n <= 0) return 0;
  const int64_t s = static_cast<int64_t>(v) * new_n / old_n;
  return static_cast<int16_t>(s < 0 ? 0 : s >= new_n ? new_n - 1 : s);
}

void PointerHidesReset() { hides.depth = POINTER_HIDDEN_AT_RESET; }
void PointerShow() { HideCounterShow(&hides); }
void PointerHide() { HideCounterHide(&hides); }
int PointerHideDepth() { return hides.depth; }
