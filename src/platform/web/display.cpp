// The display the page paints: the framebuffer turned into RGBA pixels that the page's canvas takes as they are.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/letterbox.h"
#include "platform/web/web.h"

namespace {
bool open = false;
// The rows converted since the page last took the picture, first to last: none while first > last.
RowBand fresh{0, -1};
int taken_first = 0;             // the first row of the band the page took last
std::string file_title;          // the file part of the title, from DisplaySetTitle
std::vector<uint8_t> shown;      // the frame rgba holds
std::vector<uint32_t> rgba(static_cast<size_t>(VIDEO_W) * VIDEO_H);  // what the canvas shows, bytes R, G, B, A
                                                                    // in memory order
int shown_w = VIDEO_W, shown_h = VIDEO_H;  // the size of the picture rgba holds

// The area the page gives the screen in fill mode, in device pixels, as it last reported it.
struct PageArea {
  bool known = false;  // nothing reported yet: there is nothing to fill
  int w = 0, h = 0;
  int screen_h = 0;      // the device's screen height in device pixels, 0 when unknown
  bool resized = false;  // the area changed since DisplayTakeResize last asked
};
PageArea area;
}  // namespace

int DisplayOpen(const char* title, const char** why) {
  (void)title;
  *why = nullptr;
  open = true;
  VideoDirty = true;
  return 0;
}

void DisplayClose() { open = false; }

void DisplayPresent() {
  if (open && VideoDirty) {
    // The palette as the canvas takes it: little-endian memory, so R first, then G, B and an
    // opaque A.
    uint32_t colour[16];
    for (int i = 0; i < 16; ++i) {
      const uint32_t c = VgaPalette[i];
      colour[i] = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
    }
    // Only the rows that changed since the last present are converted.
    if (rgba.size() != VideoBytes() || shown_w != VideoW) {
      rgba.assign(VideoBytes(), 0);
      shown.clear();
      shown_w = VideoW;
      shown_h = VideoH;
      fresh = {0, -1};  // rows of the old size mean nothing now; every row of the new one follows
    }
    RowBand rows{};
    if (TakeChangedRows(&shown, &rows)) {
      const size_t w = static_cast<size_t>(VideoW);
      const uint8_t* from = VideoRam[rows.first];
      uint32_t* to = rgba.data() + static_cast<size_t>(rows.first) * w;
      const size_t n = static_cast<size_t>(rows.last - rows.first + 1) * w;
      for (size_t i = 0; i < n; ++i) to[i] = colour[from[i] & 15];
      fresh = fresh.first > fresh.last
                  ? rows
                  : RowBand{std::min(fresh.first, rows.first), std::max(fresh.last, rows.last)};
    }
  }
  VideoDirty = false;
}

void DisplaySetTitle(const char* title) { file_title = title ? title : ""; }

void WebScreenForget() { shown.clear(); }

// Fill mode takes the area the page reports (pv_area); before its first report there is none.
bool DisplayDrawableSize(int* w, int* h) {
  *w = area.known ? area.w : VideoW;
  *h = area.known ? area.h : VideoH;
  return area.known;
}
int DisplayScreenHeight() { return area.screen_h; }
bool DisplayTakeResize() {
  const bool was = area.resized;
  area.resized = false;
  return was;
}

// The page's side: the pixels, the rows that changed (taking them), the title's file part.
WEB_EXPORT("pv_screen") const uint32_t* WebScreen() { return rgba.data(); }
// How many rows changed since the page last asked (0: nothing to paint), taking them: the page
// puts rows pv_screen_fresh_first() onwards on its canvas, not the whole of a large screen.
WEB_EXPORT("pv_screen_fresh") int WebScreenFresh() {
  if (fresh.first > fresh.last) return 0;
  taken_first = fresh.first;
  const int n = fresh.last - fresh.first + 1;
  fresh = {0, -1};
  return n;
}
WEB_EXPORT("pv_screen_fresh_first") int WebScreenFreshFirst() { return taken_first; }
WEB_EXPORT("pv_title") const char* WebTitle() { return file_title.c_str(); }
// The size of the picture pv_screen gives, in pixels: the framebuffer's as it was last presented.
WEB_EXPORT("pv_screen_width") int WebScreenWidth() { return shown_w; }
WEB_EXPORT("pv_screen_height") int WebScreenHeight() { return shown_h; }

// The page's area for the screen in fill mode: w x h device pixels (its CSS size times the
// device pixel ratio) and the device's screen height in device pixels (0: unknown). A change
// is a resize, taken once a pass however many reports came since, as the window's are; sizes
// below 1 are taken as 0 (a page laid out with no room: fill keeps the classic screen).
WEB_EXPORT("pv_area") void WebArea(int w, int h, int screen_h) {
  w = w < 0 ? 0 : w;
  h = h < 0 ? 0 : h;
  if (!area.known || w != area.w || h != area.h) area.resized = true;
  area.known = true;
  area.w = w;
  area.h = h;
  area.screen_h = screen_h < 0 ? 0 : screen_h;
}
// The whole number of device pixels per screen pixel at which the page shows the screen in its
// area: the window's letterbox rule, so that fill mode looks alike in both.
WEB_EXPORT("pv_screen_scale") int WebScreenScale() {
  return area.known ? FitScale(area.w, area.h) : 1;
}
