// The graphics surface: state, start-up and errors, and the circle, bar and text rasterizers over VideoRam.
#include "surface/graph.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/display.h"
#include "platform/font.h"
#include "platform/memory.h"
#include "surface/state.h"

SurfaceState Drawing;
SurfaceWork* Work = nullptr;
int GraphResult = GR_OK;

namespace {

__extension__ typedef __int128 Wide;  // the circle's squares of 32-bit radii need 65 bits
constexpr const char* WINDOW_TITLE = "planview";

bool headless = false;
bool display_open = false;
char open_failure[256];  // text of the last failed display start, for grapherrormsg

constexpr uint16_t WORK_BYTES = static_cast<uint16_t>(sizeof(SurfaceWork));
static_assert(sizeof(SurfaceWork) <= 0xFFFF, "the hooks take 16-bit sizes");

void ClearFramebuffer() {
  std::memset(VideoRam[0], 0, static_cast<size_t>(VideoW) * static_cast<size_t>(VideoH));
}

int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }

// Every writer keeps to the clip rectangle, which is the whole screen while none is set.
void Plot(int64_t x, int64_t y, uint8_t c) {
  if (x >= Drawing.clip_left && x <= Drawing.clip_right && y >= Drawing.clip_top &&
      y <= Drawing.clip_bottom)
    Work->rows[y][x] = c;
}

// Row offset y(x) of the midpoint circle at column offset x: the integer y with
// (y - 1/2)^2 < r^2 - x^2 <= (y + 1/2)^2, which is where the midpoint recursion stands.
int64_t CircleY(int64_t r, int64_t x) {
  const Wide g4 = 4 * (static_cast<Wide>(r) * r - static_cast<Wide>(x) * x);
  if (g4 <= 0) return 0;
  // s: the ceiling of the square root of g4; then y = ceil((s - 1) / 2).
  Wide s = static_cast<Wide>(__builtin_sqrtl(static_cast<long double>(g4)));
  while (s > 0 && (s - 1) * (s - 1) >= g4) --s;
  while (s * s < g4) ++s;
  return static_cast<int64_t>(s / 2);  // ceil((s - 1) / 2) == floor(s / 2)
}

// One eighth of the circle: the points (cx + ex*x, cy + ey*y) for the octant's (x, y), or with
// x and y swapped. Only the column offsets x that put the point's x-driven coordinate inside
// the clip rectangle are walked, so a huge circle costs no more than a small one.
void Octant(int64_t cx, int64_t cy, int64_t radius, int ex, int ey, bool swap, uint8_t c) {
  // x drives the screen column when not swapped, the screen row when swapped.
  const int64_t centre = swap ? cy : cx, e = swap ? ey : ex;
  const int64_t lo = swap ? Drawing.clip_top : Drawing.clip_left;
  const int64_t hi = swap ? Drawing.clip_bottom : Drawing.clip_right;
  int64_t xa = e > 0 ? lo - centre : centre - hi, xb = e > 0 ? hi - centre : centre - lo;
  xa = Max(xa, 0);
  xb = Min(xb, radius);
  if (xa > xb) return;
  int64_t y = CircleY(radius, xa);
  // Midpoint decision for the step after column offset xa, in the recursion's integer form.
  Wide d = static_cast<Wide>(xa + 1) * (xa + 1) + static_cast<Wide>(y) * y - y -
           static_cast<Wide>(radius) * radius;
  const bool thick = Drawing.thickness == LT_THICK;
  for (int64_t x = xa; x <= xb && x <= y; ++x) {
    const int64_t px = swap ? cx + ex * y : cx + ex * x;
    const int64_t py = swap ? cy + ey * x : cy + ey * y;
    Plot(px, py, c);
    if (thick) {
      // Across the run of the arc: near the top and bottom the arc runs sideways.
      if (swap) {
        Plot(px - 1, py, c);
        Plot(px + 1, py, c);
      } else {
        Plot(px, py - 1, c);
        Plot(px, py + 1, c);
      }
    }
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
  }
}

// A circle with a pixel to spare on every side of the clip rectangle (for the thick arc): the
// octants' own walk from column offset 0, all eight mirror images plotted at each step.
void WholeCircle(int cx, int cy, int radius, uint8_t c) {
  const bool thick = Drawing.thickness == LT_THICK;
  const ptrdiff_t row = VideoW;  // read once: the byte writes below could be writing it
  int x = 0, y = radius, d = 1 - radius;
  for (; x <= y; ++x) {
    for (int sx = -1; sx <= 1; sx += 2)
      for (int sy = -1; sy <= 1; sy += 2) {
        uint8_t* a = &Work->rows[cy + sy * y][cx + sx * x];  // an octant near the top or bottom
        uint8_t* b = &Work->rows[cy + sy * x][cx + sx * y];  // an octant near the left or right
        *a = c;
        *b = c;
        if (thick) {
          a[-row] = c;
          a[row] = c;
          b[-1] = c;
          b[1] = c;
        }
      }
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
  }
}

// Text in the 8x8 glyphs, top left corner of the first at (x, y); only the set bits are drawn.
void Glyphs(int64_t x, int64_t y, const char* text) {
  const uint8_t c = static_cast<uint8_t>(Drawing.color);
  const int64_t left = Drawing.clip_left, right = Drawing.clip_right;
  const int64_t top = Drawing.clip_top, bottom = Drawing.clip_bottom;
  for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s; ++s, x += 8) {
    if (x > right) break;
    if (x <= left - 8 || y <= top - 8 || y > bottom) continue;
    const uint8_t* glyph = Font8x8[*s];
    for (int row = 0; row < 8; ++row) {
      const int64_t py = y + row;
      if (py < top || py > bottom) continue;
      const uint8_t bits = glyph[row];
      uint8_t* line = Work->rows[py];
      for (int b = 0; b < 8; ++b) {
        const int64_t px = x + b;
        if ((bits & (0x80 >> b)) && px >= left && px <= right) line[px] = c;
      }
    }
    VideoDirty = true;
  }
}

}  // namespace

void SetHeadless(bool on) { headless = on; }

void SetClipRect(int left, int top, int right, int bottom) {
  // Cut to the screen; an empty rectangle stays empty, one past the screen's edge at most, so
  // that the writers' sums with it cannot overflow.
  Drawing.clip = true;
  Drawing.clip_left = static_cast<int>(Min(Max(left, 0), SurfaceMaxX() + 1));
  Drawing.clip_top = static_cast<int>(Min(Max(top, 0), SurfaceMaxY() + 1));
  Drawing.clip_right = static_cast<int>(Max(Min(right, SurfaceMaxX()), -1));
  Drawing.clip_bottom = static_cast<int>(Max(Min(bottom, SurfaceMaxY()), -1));
}

void ClearClipRect() {
  Drawing.clip = false;
  Drawing.clip_left = 0;
  Drawing.clip_top = 0;
  Drawing.clip_right = SurfaceMaxX();
  Drawing.clip_bottom = SurfaceMaxY();
}

ClipRect GetClipRect() {
  return {Drawing.clip, Drawing.clip_left, Drawing.clip_top, Drawing.clip_right, Drawing.clip_bottom};
}

void RestoreClipRect(const ClipRect& clip) {
  if (clip.on)
    SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
  else
    ClearClipRect();
}

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver) {
  open_failure[0] = '\0';
  int code = GR_OK;
  if (!graphdriver || *graphdriver != GD_VGA)
    code = GR_INVALID_DRIVER;
  else if (!graphmode || *graphmode != GM_VGAHI)
    code = GR_INVALID_MODE;
  else if (pathtodriver && pathtodriver[0] != '\0')
    code = GR_FILE_NOT_FOUND;  // the one driver is built in; there is no file to look for
  if (code == GR_OK && !Work) {
    Work = static_cast<SurfaceWork*>(_graphgetmem(WORK_BYTES));
    if (!Work) code = GR_NO_MEMORY;
  }
  if (code == GR_OK && !display_open && !headless) {
    const char* why = nullptr;
    if (DisplayOpen(WINDOW_TITLE, &why) != 0) {
      std::snprintf(open_failure, sizeof open_failure, "Graphics hardware not detected (no display: %s)",
                    why && why[0] ? why : "the window could not be opened");
      code = GR_NOT_DETECTED;
    } else {
      display_open = true;
    }
  }
  if (code != GR_OK) {
    if (Work && !VideoActive) {
      _graphfreemem(Work, WORK_BYTES);
      Work = nullptr;
    }
    // The driver number is replaced by the error code, as callers of the old surface expected.
    if (graphdriver) *graphdriver = code;
    GraphResult = code;
    return;
  }
  for (int y = 0; y < VideoH; ++y) Work->rows[y] = VideoRam[y];
  FillLineTables(Work);
  Drawing = SurfaceState{};
  Drawing.clip_right = SurfaceMaxX();
  Drawing.clip_bottom = SurfaceMaxY();
  ClearFramebuffer();  // setting the mode blanks the screen
  VideoDirty = true;
  VideoActive = true;
  GraphResult = GR_OK;
}

int graphresult() {
  // Reading the result clears it, as the old surface did, so each check sees only what happened
  // since the last one; LoadGraph reads it once, straight after initgraph.
  const int r = GraphResult;
  GraphResult = GR_OK;
  return r;
}

const char* grapherrormsg(int errorcode) {
  switch (errorcode) {
    case GR_OK: return "No error";
    case GR_NO_INIT: return "Graphics not initialized (use initgraph)";
    case GR_NOT_DETECTED:
      return open_failure[0] ? open_failure : "Graphics hardware not detected";
    case GR_FILE_NOT_FOUND: return "Device driver file not found (the driver path must be empty)";
    case GR_INVALID_DRIVER: return "Invalid device driver (only driver 9, VGA, is available)";
    case GR_NO_MEMORY: return "Not enough memory to load driver";
    case GR_INVALID_MODE: return "Invalid graphics mode for selected driver (only mode 2, 640x480)";
    case GR_ERROR: return "Graphics error (invalid argument)";
    default: break;
  }
  static char unknown[48];
  std::snprintf(unknown, sizeof unknown, "Graphics error #%d", errorcode);
  return unknown;
}

int getmaxx() { return SurfaceMaxX(); }
int getmaxy() { return SurfaceMaxY(); }

void closegraph() {
  if (display_open) {
    DisplayClose();
    display_open = false;
  }
  VideoActive = false;
  if (Work) {
    _graphfreemem(Work, WORK_BYTES);
    Work = nullptr;
  }
}

bool ResizeGraph(int w, int h) {
  if (!Work || !SetVideoSize(w, h)) return false;
  for (int y = 0; y < VideoH; ++y) Work->rows[y] = VideoRam[y];
  const ClipRect clip = GetClipRect();
  RestoreClipRect(clip);  // cut to the new screen, or the whole of it
  VideoDirty = true;
  return true;
}

void cleardevice() {
  if (!SurfaceReady()) return;
  ClearFramebuffer();
  VideoDirty = true;
  // Clearing also sends the current position home, as it always did.
  Drawing.cur_x = 0;
  Drawing.cur_y = 0;
}

void setcolor(int c) { Drawing.color = c & 15; }
int getcolor() { return Drawing.color; }

void setlinestyle(int linestyle, unsigned upattern, int thick) {
  // Picked without a jump table: the plan switches between solid and dotted for walls in
  // no order a predictor could follow.
  const bool known = linestyle == LS_SOLID || linestyle == LS_DOTTED || linestyle == LS_USER;
  if (!known || (thick != 0 && thick != LT_NORM && thick != LT_THICK)) {
    GraphResult = GR_ERROR;
    return;
  }
  uint16_t pattern = linestyle == LS_DOTTED ? PATTERN_DOTTED : PATTERN_SOLID;
  pattern = linestyle == LS_USER ? static_cast<uint16_t>(upattern & 0xFFFF) : pattern;
  Drawing.line_style = linestyle;
  Drawing.line_pattern = pattern;
  Drawing.thickness = thick == LT_THICK ? LT_THICK : LT_NORM;
}

void setfillstyle(int pattern, int c) {
  if (pattern != FILL_EMPTY && pattern != FILL_SOLID) {
    GraphResult = GR_ERROR;
    return;
  }
  Drawing.fill_style = pattern;
  Drawing.fill_color = c & 15;
}

void moveto(int x, int y) {
  Drawing.cur_x = x;
  Drawing.cur_y = y;
}

DrawingState GetDrawingState() {
  return {Drawing.color,      Drawing.line_style, Drawing.line_pattern, Drawing.thickness,
          Drawing.fill_style, Drawing.fill_color, Drawing.cur_x,        Drawing.cur_y,
          GetClipRect()};
}

void SetDrawingState(const DrawingState& state) {
  Drawing.color = state.color & 15;
  Drawing.line_style = state.line_style;
  Drawing.line_pattern = state.line_pattern;
  Drawing.thickness = state.thickness;
  Drawing.fill_style = state.fill_style;
  Drawing.fill_color = state.fill_color & 15;
  Drawing.cur_x = state.cur_x;
  Drawing.cur_y = state.cur_y;
  RestoreClipRect(state.clip);
}

void circle(int x, int y, int radius) {
  if (!SurfaceReady()) return;
  if (radius < 0) {
    GraphResult = GR_ERROR;  // no such circle: nothing is drawn
    return;
  }
  const uint8_t c = static_cast<uint8_t>(Drawing.color);
  const int64_t r = radius;
  if (x - r >= Drawing.clip_left + 1 && x + r < Drawing.clip_right && y - r >= Drawing.clip_top + 1 &&
      y + r < Drawing.clip_bottom) {
    WholeCircle(x, y, radius, c);
    VideoDirty = true;
    return;
  }
  for (int ex = -1; ex <= 1; ex += 2)
    for (int ey = -1; ey <= 1; ey += 2) {
      Octant(x, y, radius, ex, ey, false, c);
      Octant(x, y, radius, ex, ey, true, c);
    }
  VideoDirty = true;
}

void bar(int left, int top, int right, int bottom) {
  if (!SurfaceReady()) return;
  int64_t l = left < right ? left : right, r = left < right ? right : left;
  int64_t t = top < bottom ? top : bottom, b = top < bottom ? bottom : top;
  l = Max(l, Drawing.clip_left);
  t = Max(t, Drawing.clip_top);
  r = Min(r, Drawing.clip_right);
  b = Min(b, Drawing.clip_bottom);
  if (l > r || t > b) return;
  const uint8_t c = static_cast<uint8_t>(Drawing.fill_style == FILL_EMPTY ? 0 : Drawing.fill_color);
  const size_t w = static_cast<size_t>(r - l + 1);
  if (w >= 8 && w <= 16) {
    // The small bars of the plan: two overlapping 8-byte stores a row cost less than a call.
    const uint64_t eight = 0x0101010101010101ull * c;
    for (int64_t y = t; y <= b; ++y) {
      std::memcpy(Work->rows[y] + l, &eight, 8);
      std::memcpy(Work->rows[y] + l + w - 8, &eight, 8);
    }
  } else {
    for (int64_t y = t; y <= b; ++y) std::memset(Work->rows[y] + l, c, w);
  }
  VideoDirty = true;
}

void outtext(const char* text) {
  if (!SurfaceReady() || !text) return;
  Glyphs(Drawing.cur_x, Drawing.cur_y, text);
  // The position moves on 8 pixels a character; the sum wraps in 32 bits, never overflows.
  const uint32_t advance = static_cast<uint32_t>(std::strlen(text)) * 8u;
  Drawing.cur_x = static_cast<int>(static_cast<uint32_t>(Drawing.cur_x) + advance);
}

void outtextxy(int x, int y, const char* text) {
  if (!SurfaceReady() || !text) return;
  Glyphs(x, y, text);
}
