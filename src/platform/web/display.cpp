// The display the page paints: the framebuffer turned into RGBA pixels that the page's canvas takes as they are.
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/web/web.h"

namespace {
bool open = false;
bool fresh = false;              // a picture waits that the page has not painted
std::string file_title;          // the file part of the title, from DisplaySetTitle
std::vector<uint8_t> shown;      // the frame rgba holds
std::vector<uint32_t> rgba(static_cast<size_t>(VIDEO_W) * VIDEO_H);  // what the canvas shows, bytes R, G, B, A
                                                                    // in memory order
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
    if (rgba.size() != VideoBytes()) {
      rgba.assign(VideoBytes(), 0);
      shown.clear();
    }
    RowBand rows{};
    if (TakeChangedRows(&shown, &rows)) {
      const size_t w = static_cast<size_t>(VideoW);
      const uint8_t* from = VideoRam[rows.first];
      uint32_t* to = rgba.data() + static_cast<size_t>(rows.first) * w;
      const size_t n = static_cast<size_t>(rows.last - rows.first + 1) * w;
      for (size_t i = 0; i < n; ++i) to[i] = colour[from[i] & 15];
      fresh = true;
    }
  }
  VideoDirty = false;
}

void DisplaySetTitle(const char* title) { file_title = title ? title : ""; }

// The page does not fill yet: its canvas is the classic screen.
bool DisplayDrawableSize(int* w, int* h) {
  *w = VIDEO_W;
  *h = VIDEO_H;
  return false;
}
int DisplayScreenHeight() { return 0; }
bool DisplayTakeResize() { return false; }

// The page's side: the pixels, whether a new picture waits (taking it), the title's file part.
WEB_EXPORT("pv_screen") const uint32_t* WebScreen() { return rgba.data(); }
WEB_EXPORT("pv_screen_fresh") int WebScreenFresh() {
  const bool was = fresh;
  fresh = false;
  return was ? 1 : 0;
}
WEB_EXPORT("pv_title") const char* WebTitle() { return file_title.c_str(); }
