// Fill mode: F11, the start with --fill and the window's resizes giving the screen a new size.
#include "interaction/fill.h"

#include "interaction/mouseu.h"
#include "interaction/overlays.h"
#include "platform/display.h"
#include "platform/pointer.h"
#include "platform/settings.h"
#include "surface/graph.h"
#include "view/view.h"

FillState Fill;

namespace {

// The screen at w x h: the plan area's right and bottom edges follow (the centre and scale
// stay), the whole screen is drawn again, the pointer keeps its place in proportion, and the
// drawing state is what it was.
void ApplySize(const Tmap* map, int w, int h) {
  if (w == VideoW && h == VideoH) return;
  const int old_w = VideoW, old_h = VideoH;
  HideMouse();
  {
    const KeepDrawing keep;
    if (!ResizeGraph(w, h)) {
      ShowMouse();
      return;
    }
    FollowScreenSize();
    RedrawAll(map);  // on a screen ResizeGraph left black, whatever the clear method
  }
  PointerScreenResized(old_w, old_h);
  Mousex = PointerRescale(Mousex, old_w, VideoW);
  Mousey = PointerRescale(Mousey, old_h, VideoH);
  ShowMouse();
}

void SizeFromWindow(const Tmap* map) {
  int dw = 0, dh = 0, w = VIDEO_W, h = VIDEO_H;
  if (Fill.on && DisplayDrawableSize(&dw, &dh)) FillScreenSize(dw, dh, Fill.factor, &w, &h);
  ApplySize(map, w, h);
}

}  // namespace

int FillFactor(int asked, int display_h) {
  if (asked >= 1 && asked <= FILL_FACTOR_MAX) return asked;
  if (display_h <= 0) return 1;
  const int f = (display_h + FILL_DISPLAY_ROWS - 1) / FILL_DISPLAY_ROWS;
  return f < 1 ? 1 : f > FILL_FACTOR_MAX ? FILL_FACTOR_MAX : f;
}

void FillScreenSize(int dw, int dh, int factor, int* w, int* h) {
  if (factor < 1) factor = 1;
  const int fw = dw / factor, fh = dh / factor;
  if (fw < VIDEO_MIN_W || fh < VIDEO_MIN_H) {
    *w = VIDEO_W;
    *h = VIDEO_H;
    return;
  }
  *w = fw > VIDEO_MAX_W ? VIDEO_MAX_W : fw;
  *h = fh > VIDEO_MAX_H ? VIDEO_MAX_H : fh;
}

void FillToggle(const Tmap* map) {
  Fill.on = !Fill.on;
  if (Fill.on) Fill.factor = FillFactor(Fill.asked, DisplayScreenHeight());
  SettingSetBool(FILL_SETTING, Fill.on);
  DisplayTakeResize();  // the size is read now: a resize before this is taken with it
  SizeFromWindow(map);
}

void FillStart(const Tmap* map, int asked) {
  Fill.asked = asked;
  Fill.on = true;
  Fill.factor = FillFactor(asked, DisplayScreenHeight());
  DisplayTakeResize();
  SizeFromWindow(map);
}

void FillFollowWindow(const Tmap* map) {
  if (DisplayTakeResize() && Fill.on) SizeFromWindow(map);
}
