// The display: a framebuffer of palette indices (640x480 unless set larger), shown as the VGA screen was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The classic screen, and the sizes SetVideoSize takes (each side on its own).
constexpr int VIDEO_W = 640, VIDEO_H = 480;
constexpr int VIDEO_MIN_W = VIDEO_W, VIDEO_MIN_H = VIDEO_H, VIDEO_MAX_W = 7680, VIDEO_MAX_H = 4320;

// The framebuffer's rows: VideoRam[y][x] is the pixel at (x, y), rows VideoW bytes apart.
struct VideoRows {
  uint8_t* base;
  int stride;
  uint8_t* operator[](int y) const { return base + static_cast<std::ptrdiff_t>(y) * stride; }
};
extern VideoRows VideoRam;  // palette index 0..15 per pixel
extern int VideoW, VideoH;  // the framebuffer's size, 640x480 until SetVideoSize
// Gives the framebuffer w x h pixels, all black; false (and nothing changed) outside the
// ranges above. Called with the screen closed, before the graphics start-up.
bool SetVideoSize(int w, int h);
// The framebuffer's bytes, one per pixel: VideoRam[0] holds them all, row after row.
inline size_t VideoBytes() { return static_cast<size_t>(VideoW) * static_cast<size_t>(VideoH); }
// The rows a present must convert and send: those from first to last (inclusive) differ from
// *shown, the copy of the frame presented last, which is brought up to date. All rows when
// *shown is not of the framebuffer's size (the first present, a new size, a new texture); false
// when none changed.
struct RowBand {
  int first, last;
};
bool TakeChangedRows(std::vector<uint8_t>* shown, RowBand* band);
// The screen's centre, where the pointer starts and is reset to: (320, 240) on the classic screen.
inline int16_t VideoCentreX() { return static_cast<int16_t>(VideoW / 2); }
inline int16_t VideoCentreY() { return static_cast<int16_t>(VideoH / 2); }
extern bool VideoDirty;                     // set by every write, cleared by DisplayPresent
extern bool VideoActive;                    // true while the graphics screen is open

// The standard 16-colour VGA palette, 0xRRGGBB.
extern const uint32_t VgaPalette[16];

// Opens the window (or nothing, in a headless build); 0 or a reason in *why.
int DisplayOpen(const char* title, const char** why);
void DisplayClose();
// Shows the framebuffer if it changed since the last call.
void DisplayPresent();
// Sets the window title's file part (before DisplayOpen).
void DisplaySetTitle(const char* title);

// ---- Fill mode: the framebuffer sized from the window ----

// The window's drawable pixels into *w, *h; false when there is no window to fill.
bool DisplayDrawableSize(int* w, int* h);
// The height in pixels of the display the window is on, 0 when unknown.
int DisplayScreenHeight();
// True once after the window's size changed: any number of changes since the last call are one.
bool DisplayTakeResize();
