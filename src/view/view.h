// View state, colour table, graphics start-up and the mappings between map units and pixels.
#pragma once

#include <cstdint>

#include "map/maptypes.h"

enum Tmethod : int16_t { WALLS = 0, SECTORS = 1 };

struct Tscreen {
  int32_t centrex;         // map x at the centre of the plan area
  int32_t centrey;         // map y at the centre of the plan area
  int32_t scalex;          // map units per pixel, horizontally
  int32_t scaley;          // map units per pixel, vertically
  int16_t spritelevel;     // which sprites are drawn, 0 to 5
  int16_t walllevel;       // which walls are drawn, 0 to 2
  int16_t maxx;            // largest screen x (639)
  int16_t maxy;            // largest screen y (479)
  int16_t Usinggraph;      // 1: graphics screen, 0: text only
  int16_t clearmethod;     // 0: clear whole screen, 1: redraw in black
  int16_t spritewidth;     // 300 map units in pixels, horizontally
  int16_t spriteheight;    // 300 map units in pixels, vertically
  int16_t mapleft;         // left edge of the plan area
  int16_t maptop;          // top edge of the plan area
  int16_t mapbottom;       // bottom edge of the plan area
  int16_t mapright;        // right edge of the plan area
  int16_t showspritedirs;  // 1: direction arrows when the scale allows
  int16_t selectsprites;   // 1: hover selection
  Tmethod drawmethod;      // how walls are drawn
};

struct Tcolors {
  int8_t solidwall;       // one-sided walls
  int8_t doublewall;      // other two-sided walls
  int8_t mirror;          // overpicnum 560
  int8_t oneway;          // one-way walls
  int8_t maskable;        // masked walls
  int8_t blockingwall;    // blocking two-sided walls
  int8_t enemy;           // tiles 1680..2809
  int8_t item;            // tiles 21..61 and 100
  int8_t rat;             // tile 1267
  int8_t se;              // tiles 10 and below
  int8_t seenine;         // tile 1247
  int8_t netgames;        // pal 1
  int8_t playerstart;     // tile 1405
  int8_t wallflat;        // flat vertical sprites
  int8_t groundflat;      // flat horizontal sprites
  int8_t blockingsprite;  // blocking sprites
  int8_t plainsprite;     // any other sprite
  int8_t sector;          // walls of the highlighted sector
  int8_t teleporter;      // teleporter circle
  int8_t spritebox;       // selection box
};

extern Tscreen Screen;  // the view state of the run
extern Tcolors Colors;  // the colour table, fixed after start-up

// Largest scale zoom-out reaches: keeps every product of the mappings in 32 bits.
constexpr int32_t MAXSCALE = 1000000;

void InitScreen(const Tplayerstart* pstart);
int16_t LoadGraph();
int16_t InitGraphMode(int gm, int gd);
int32_t MapXScreenX(int32_t mapx);
int32_t MapYScreenY(int32_t mapy);
int32_t ScreenXMapX(int32_t screenx);
int32_t ScreenYMapY(int32_t screeny);
double Ang2Radians(int16_t angle);
void ZoomIn();
void ZoomOut();
void CentreMap();
// Sets both scales and the sprite sizes that follow them (plantool --scale).
void SetScale(int32_t scale);
