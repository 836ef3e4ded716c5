// Graphics surface: a 16-colour software rasterizer on a framebuffer of any set size, with the plan's operations.
#pragma once

#include <cstdint>

// Line styles, thicknesses and fills.
constexpr int LS_SOLID = 0, LS_DOTTED = 1, LS_USER = 4;
constexpr int LT_NORM = 1, LT_THICK = 3;
constexpr int FILL_EMPTY = 0, FILL_SOLID = 1;
// Result codes.
constexpr int GR_OK = 0, GR_NOT_DETECTED = -2, GR_INVALID_MODE = -10, GR_NO_MEMORY = -5;
constexpr int GR_NO_INIT = -1, GR_FILE_NOT_FOUND = -3, GR_INVALID_DRIVER = -4, GR_ERROR = -11;
// Driver and mode numbers the viewer opens.
constexpr int GD_VGA = 9, GM_VGAHI = 2;

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();
const char* grapherrormsg(int errorcode);
int getmaxx();
int getmaxy();
void closegraph();
void cleardevice();
void setcolor(int color);
int getcolor();
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void setfillstyle(int pattern, int color);
void line(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
void lineto(int x, int y);
void rectangle(int left, int top, int right, int bottom);
void circle(int x, int y, int radius);
void bar(int left, int top, int right, int bottom);
void outtext(const char* text);
void outtextxy(int x, int y, const char* text);

// Gives the open screen w x h pixels (the framebuffer's ranges), all black; the drawing state
// stays as it was, a clip rectangle cut to the new screen. False, and nothing changed, when the
// screen is closed or the size is out of range.
bool ResizeGraph(int w, int h);

// Opens the surface on an off-screen framebuffer only (plantool render, tests).
void SetHeadless(bool headless);

// The clip rectangle: while one is set, every drawing operation (lines, rectangles, circles,
// bars, text; cleardevice still clears the whole screen) writes only the pixels inside it,
// corners included, and what it does inside is exactly what it does without one. The rectangle
// is cut to the screen; one with left > right or top > bottom keeps every pixel out. None is set
// until SetClipRect; initgraph clears it.
struct ClipRect {
  bool on;                       // false: the whole screen
  int left, top, right, bottom;  // inclusive, inside the screen
};
void SetClipRect(int left, int top, int right, int bottom);
void ClearClipRect();
ClipRect GetClipRect();
// Sets the rectangle GetClipRect gave (on or off), so that a drawing can restore what it found.
void RestoreClipRect(const ClipRect& clip);

// What a drawing leaves behind for the next one: the colour, line style, pattern and thickness,
// the fill, the current position and the clip rectangle.
struct DrawingState {
  int color, line_style;
  uint16_t line_pattern;
  int thickness, fill_style, fill_color, cur_x, cur_y;
  ClipRect clip;
};
DrawingState GetDrawingState();
void SetDrawingState(const DrawingState& state);
// Held by every drawing of the extras: puts back the drawing state it found when it goes out of
// scope, so that a classic command after it (the pen above all) draws exactly as it would have.
struct KeepDrawing {
  DrawingState was = GetDrawingState();
  KeepDrawing() = default;
  KeepDrawing(const KeepDrawing&) = delete;
  KeepDrawing& operator=(const KeepDrawing&) = delete;
  ~KeepDrawing() { SetDrawingState(was); }
};

// A line in the current colour, style and thickness between two points in 64-bit pixels: the
// pixels, pattern phase and neighbours of the thick line exactly as line() sets them on a screen
// large enough to hold the whole line, those inside the clip rectangle (or the screen) drawn.
// The work does not grow with the part outside. Ends beyond +-2^59 draw nothing. The current
// position stays where it was.
void LongLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
