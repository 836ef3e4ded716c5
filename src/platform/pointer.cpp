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

void PointerHidesReset() { hides.depth = POINTER_HIDDEN_AT_RESET; }
void PointerShow() { HideCounterShow(&hides); }
void PointerHide() { HideCounterHide(&hides); }
int PointerHideDepth() { return hides.depth; }
