// Sprite and player-start drawing on the framebuffer: colours, sizes, filters, arrows, box, star, erase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "map/mapbuild.h"
#include "map/tiles.h"
#include "platform/display.h"
#include "support/support.h"
#include "surface/graph.h"
#include "view/sprites.h"
#include "view/view.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr uint16_t BLOCK = SPRITE_BLOCKING, FLATV = SPRITE_FLAT_VERTICAL,
                   FLATH = SPRITE_FLAT_HORIZONTAL, FLAT11 = SPRITE_ORIENTATION,
                   REALCENTRE = SPRITE_REALCENTRE, HITSCAN = SPRITE_HITSCAN;
constexpr uint8_t kBackdrop = 8;

class SpritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tplayerstart ps{};
    OpenPlanScreen(&ps);
    setlinestyle(LS_SOLID, 0, LT_NORM);
  }
  void TearDown() override { closegraph(); }

  // A sprite whose centre maps to pixel (px, py) in the current view.
  static Tsprite At(int16_t picnum, int32_t px, int32_t py, uint16_t cstat = 0, int8_t pal = 0) {
    Tsprite s = MapSprite(picnum, ScreenXMapX(px), ScreenYMapY(py));
    s.cstat = FlagsOf<spritecstat>(cstat);
    s.pal = pal;
    return s;
  }
  static void Backdrop() { std::memset(VideoRam[0], kBackdrop, VideoBytes()); }
  static std::vector<uint8_t> Snapshot() {
    return std::vector<uint8_t>(&VideoRam[0][0], &VideoRam[0][0] + VIDEO_W * VIDEO_H);
  }
  // Pixels that differ from: black where `lit` was lit, the backdrop elsewhere.
  static int NotErasedExactly(const std::vector<uint8_t>& lit) {
    int wrong = 0;
    for (int y = 0; y < VIDEO_H; ++y)
      for (int x = 0; x < VIDEO_W; ++x)
        if (VideoRam[y][x] != (lit[static_cast<size_t>(y) * VIDEO_W + x] ? 0 : kBackdrop)) ++wrong;
    return wrong;
  }
};

// Each matching rule replaces the colour, so the last match decides.
TEST_F(SpritesTest, ColourRulesInOrderLastMatchWins) {
  struct Row {
    const char* name;
    int16_t picnum;
    int8_t pal;
    uint16_t cstat;
    int colour;
  };
  const Row rows[] = {
      {"plain", 200, 0, 0, 11},
      {"flat vertical", 200, 0, FLATV, 7},
      {"flat vertical blocking", 200, 0, FLATV | BLOCK, 13},
      {"flat horizontal blocking", 200, 0, FLATH | BLOCK, 15},
      {"orientation 11 is neither flat rule", 200, 0, FLAT11, 11},
      {"blocking", 200, 0, BLOCK, 13},
      {"tile 10", 10, 0, 0, 14},
      {"tile 0", 0, 0, 0, 14},
      {"negative tile", -5, 0, 0, 14},
      {"tile 11", 11, 0, 0, 11},
      {"tile 20", 20, 0, 0, 11},
      {"tile 21", 21, 0, 0, 10},
      {"tile 61", 61, 0, 0, 10},
      {"tile 62", 62, 0, 0, 11},
      {"tile 100", 100, 0, 0, 10},
      {"tile 1679", 1679, 0, 0, 11},
      {"tile 1680", 1680, 0, 0, 12},
      {"tile 2809", 2809, 0, 0, 12},
      {"tile 2810", 2810, 0, 0, 11},
      {"enemy with pal 1", 1680, 1, 0, 1},
      {"tile 1267", TILE_RAT, 0, 0, 3},
      {"start point", TILE_START_POINT, 0, 0, 9},
      {"start point with pal 1", TILE_START_POINT, 1, 0, 9},
      {"tile 1247", TILE_SEENINE, 0, 0, 6},
      {"tile 1247 with pal 1 and flat", TILE_SEENINE, 1, FLATH, 6},
      {"effect blocking", 5, 0, BLOCK, 14},
      {"flat horizontal item", 30, 0, FLATH, 15},
      {"flat vertical item", 30, 0, FLATV, 10},
      {"item with pal 1", 30, 1, 0, 1},
      {"blocking rat", TILE_RAT, 0, BLOCK, 3},
  };
  for (const Row& r : rows) {
    ClearVideo();
    Tsprite s = At(r.picnum, 100, 100, r.cstat, r.pal);
    ShowSprite(&s, 0);
    // Both arms of the cross pass the centre and the corners, in the one colour.
    EXPECT_EQ(Pixel(100, 100), r.colour) << r.name;
    EXPECT_EQ(Pixel(97, 97), r.colour) << r.name;
    EXPECT_EQ(Pixel(103, 97), r.colour) << r.name;
    if (r.picnum != TILE_SEENINE) {  // drawn thick
      EXPECT_EQ(CountColour(r.colour), 13) << r.name;
    }
  }
}

TEST_F(SpritesTest, CrossSizeFollowsRepeatsAndThicknessFollowsFlags) {
  struct Row {
    const char* name;
    int16_t picnum;
    uint16_t cstat;
    uint8_t xrepeat, yrepeat;
    int w, h;
    bool thick;
  };
  // Scale 49: spritewidth 6, so w = xrepeat * 6 / 100.
  const Row rows[] = {
      {"repeat 64", 200, 0, 64, 64, 3, 3, false},
      {"repeat 100", 200, 0, 100, 50, 6, 3, false},
      {"repeat 16", 200, 0, 16, 17, 0, 1, false},
      {"repeat 255", 200, 0, 255, 255, 15, 15, false},
      {"hitscan", 200, HITSCAN, 64, 64, 3, 3, true},
      {"tile 1247", TILE_SEENINE, 0, 64, 64, 3, 3, true},
  };
  for (const Row& r : rows) {
    ClearVideo();
    Tsprite s = At(r.picnum, 200, 200, r.cstat);
    s.xrepeat = r.xrepeat;
    s.yrepeat = r.yrepeat;
    ShowSprite(&s, 0);
    EXPECT_NE(Pixel(200 - r.w, 200 - r.h), 0) << r.name;
    EXPECT_NE(Pixel(200 + r.w, 200 + r.h), 0) << r.name;
    EXPECT_NE(Pixel(200 + r.w, 200 - r.h), 0) << r.name;
    EXPECT_NE(Pixel(200 - r.w, 200 + r.h), 0) << r.name;
    EXPECT_EQ(CountLit(0, 0, 639, 200 - r.h - 1), 0) << r.name;
    EXPECT_EQ(CountLit(0, 200 + r.h + 1, 639, 479), 0) << r.name;
    EXPECT_EQ(CountLit(0, 0, 200 - r.w - 2, 479), 0) << r.name;
    EXPECT_EQ(CountLit(200 + r.w + 2, 0, 639, 479), 0) << r.name;
    if (r.w > 0 && r.w == r.h) {  // on a square cross (201, 200) lies beside both arms
      EXPECT_EQ(Pixel(201, 200) != 0, r.thick) << r.name;
    }
  }
}

TEST_F(SpritesTest, SpriteCentreMustLieMoreThanFivePixelsInsideTheFrame) {
  struct Row {
    int px, py;
    bool drawn;
  };
  const Row rows[] = {
      {10, 100, false}, {11, 100, true},  {628, 100, true}, {629, 100, false},
      {100, 10, false}, {100, 11, true},  {100, 373, true}, {100, 374, false},
      {-50, 100, false}, {100, 5000, false}, {11, 11, true}, {628, 373, true},
  };
  for (const Row& r : rows) {
    ClearVideo();
    Tsprite s = At(200, r.px, r.py);
    ShowSprite(&s, 0);
    EXPECT_EQ(CountLit() > 0, r.drawn) << r.px << "," << r.py;
  }
}

TEST_F(SpritesTest, LevelFilterByClass) {
  struct Row {
    const char* name;
    int16_t picnum;
    int8_t pal;
    uint16_t cstat;
    int first;  // lowest level that draws it
  };
  const Row rows[] = {
      {"plain", 200, 0, 0, 1},
      {"tile 10", 10, 0, 0, 1},
      {"item", 30, 0, 0, 2},
      {"tile 100", 100, 0, 0, 2},
      {"enemy", 2000, 0, 0, 2},
      {"flat vertical", 200, 0, FLATV, 3},
      {"flat horizontal", 200, 0, FLATH, 3},
      {"orientation 11", 200, 0, FLAT11, 3},
      {"flat item", 30, 0, FLATH, 3},
      {"pal 1", 200, 1, 0, 4},
      {"tile 1267", TILE_RAT, 0, 0, 4},
      {"enemy with pal 1", 1680, 1, 0, 4},
      {"flat with pal 1", 200, 1, FLATV, 4},
      {"tile 9", 9, 0, 0, 5},
      {"tile 0", 0, 0, 0, 5},
      {"negative tile", -1, 0, 0, 5},
      {"tile 1247", TILE_SEENINE, 0, 0, 5},
      {"low tile with pal 1", 3, 1, FLATV, 5},
      {"blocking does not count", 200, 0, BLOCK, 1},
  };
  for (const Row& r : rows) {
    Tsprite s = At(r.picnum, 300, 200, r.cstat, r.pal);
    for (int16_t level = -1; level <= 7; ++level) {
      ClearVideo();
      DrawSprites(&s, 1, level);
      EXPECT_EQ(CountLit() > 0, level >= r.first) << r.name << " at level " << level;
    }
  }
}

TEST_F(SpritesTest, SpriteListDrawsEverySpriteThatPasses) {
  std::vector<Tsprite> sprites = {At(200, 50, 50), At(9, 100, 50), At(30, 150, 50), At(200, 2000, 50)};
  DrawSprites(sprites.data(), static_cast<uint16_t>(sprites.size()), 5);
  EXPECT_EQ(Pixel(50, 50), 11);
  EXPECT_EQ(Pixel(100, 50), 14);
  EXPECT_EQ(Pixel(150, 50), 10);
  ClearVideo();
  DrawSprites(sprites.data(), static_cast<uint16_t>(sprites.size()), 0);
  EXPECT_EQ(CountLit(), 0);
}

TEST_F(SpritesTest, TileSixtyIsAFilledBarColouredByPal) {
  struct Row {
    int8_t pal;
    int16_t clearing;
    int colour;
  };
  const Row rows[] = {
      {0, 0, 9}, {21, 0, 4}, {23, 0, 14}, {5, 0, 10}, {1, 0, 1}, {-1, 0, 10},
      {21, 1, 0}, {0, 1, 0}, {23, 5, 0},
  };
  for (const Row& r : rows) {
    Backdrop();
    Tsprite s = At(TILE_KEYCARD, 300, 200, 0, r.pal);
    ShowSprite(&s, r.clearing);
    EXPECT_EQ(CountColour(r.colour, 297, 197, 303, 203), 49) << int(r.pal) << " " << r.clearing;
    EXPECT_EQ(CountColour(kBackdrop), VIDEO_W * VIDEO_H - 49) << int(r.pal) << " " << r.clearing;
  }
}

TEST_F(SpritesTest, TeleporterEffectGetsACircleOfSpriteWidth) {
  struct Row {
    int16_t picnum;
    uint16_t lotag;
    int32_t scale;
    bool circle;
  };
  const Row rows[] = {
      {1, 7, 49, true}, {1, 7, 10, true}, {1, 6, 49, false}, {2, 7, 49, false}, {1, 8, 49, false},
  };
  for (const Row& r : rows) {
    SetScale(r.scale);
    Screen.showspritedirs = 0;
    ClearVideo();
    Tsprite s = At(r.picnum, 300, 200);
    s.lotag = r.lotag;
    s.xrepeat = s.yrepeat = 0;
    ShowSprite(&s, 0);
    const int rad = 300 / r.scale;
    const std::pair<int, int> ring[] = {{300 + rad, 200}, {300 - rad, 200}, {300, 200 + rad}, {300, 200 - rad}};
    for (auto [x, y] : ring) EXPECT_EQ(Pixel(x, y) == 11, r.circle) << r.picnum << " " << r.lotag << " " << r.scale;
    EXPECT_EQ(CountLit(300 - rad - 1, 200 - rad - 1, 300 + rad + 1, 200 + rad + 1), CountLit());
  }
}

// The arrow's tip and head strokes, with spritewidth 30 (scale 10), from pixel (100, 100).
TEST_F(SpritesTest, DirectionArrowPoints) {
  struct Row {
    int16_t ang;
    int tipx, tipy, ax, ay, bx, by;
  };
  const Row rows[] = {
      {0, 115, 100, 110, 98, 110, 101},
      {512, 99, 115, 100, 110, 97, 110},  // the rounded pi leaves cos a hair below 0
      {1024, 85, 99, 89, 100, 89, 97},
      {1536, 100, 85, 98, 89, 101, 89},
      {256, 110, 110, 108, 105, 105, 108},
      // Angles past a whole turn and below zero point the same ways.
      {2304, 110, 110, 108, 105, 105, 108},
      {-512, 100, 85, 98, 89, 101, 89},
      {-2048, 115, 100, 110, 98, 110, 101},
  };
  SetScale(10);
  ASSERT_EQ(Screen.spritewidth, 30);
  for (const Row& r : rows) {
    ClearVideo();
    Tsprite s = At(200, 100, 100);
    s.xrepeat = s.yrepeat = 0;
    s.ang = r.ang;
    ShowSprite(&s, 0);
    EXPECT_EQ(Pixel(r.tipx, r.tipy), 15) << r.ang;
    EXPECT_EQ(Pixel(r.ax, r.ay), 15) << r.ang;
    EXPECT_EQ(Pixel(r.bx, r.by), 15) << r.ang;
    // The head strokes end at their points: nothing lies beyond them on a ring of 7 pixels.
    EXPECT_EQ(CountLit(), CountLit(std::min({100, r.tipx, r.ax, r.bx}), std::min({100, r.tipy, r.ay, r.by}),
                                   std::max({100, r.tipx, r.ax, r.bx}), std::max({100, r.tipy, r.ay, r.by})))
        << r.ang;
  }
  // The shaft is dotted: not every pixel from the centre to the tip is lit.
  ClearVideo();
  Tsprite s = At(200, 100, 100);
  s.xrepeat = s.yrepeat = 0;
  ShowSprite(&s, 0);
  const int shaft = CountColour(15, 101, 100, 109, 100);
  EXPECT_GT(shaft, 2);
  EXPECT_LT(shaft, 9);
}

TEST_F(SpritesTest, ArrowsOnlyBelowScaleThirtyAndWhenSwitchedOn) {
  struct Row {
    int32_t scale;
    int16_t dirs;
    bool arrow;
  };
  const Row rows[] = {{29, 1, true}, {30, 1, false}, {2, 1, true}, {49, 1, false}, {10, 0, false}, {10, 2, true}};
  for (const Row& r : rows) {
    SetScale(r.scale);
    Screen.showspritedirs = r.dirs;
    ClearVideo();
    Tsprite s = At(200, 300, 200);
    ShowSprite(&s, 0);
    EXPECT_EQ(CountColour(15) > 0, r.arrow) << r.scale << " " << r.dirs;
  }
}

// A real-centred sprite's figure takes the line settings left by the previous drawing.
TEST_F(SpritesTest, RealCentredFigureInheritsTheLineStyle) {
  struct Row {
    const char* name;
    int style, thickness;
    uint16_t cstat;
    bool thick, dotted;
  };
  const Row rows[] = {
      {"inherits thick", LS_SOLID, LT_THICK, REALCENTRE, true, false},
      {"inherits dotted", LS_DOTTED, LT_NORM, REALCENTRE, false, true},
      {"plain sprite resets", LS_DOTTED, LT_THICK, 0, false, false},
      {"hitscan sprite sets thick", LS_DOTTED, LT_NORM, HITSCAN, true, false},
  };
  for (const Row& r : rows) {
    ClearVideo();
    setlinestyle(r.style, 0, r.thickness);
    Tsprite s = At(200, 200, 200, r.cstat);
    s.xrepeat = s.yrepeat = 255;  // w = h = 15
    ShowSprite(&s, 0);
    EXPECT_EQ(Pixel(201, 200) != 0, r.thick) << r.name;
    // The arm from (185, 185) to (215, 215): 31 pixels when solid.
    int arm = 0;
    for (int i = 0; i <= 30; ++i) arm += Pixel(185 + i, 185 + i) != 0;
    EXPECT_EQ(arm < 31, r.dotted) << r.name;
  }
}

// The base line lies at 0.9 of the half sizes, worked out with extended precision:
// 0.9 * 10 is a hair above 9, so the left end falls on x1 - 10.
TEST_F(SpritesTest, RealCentredBaseLineColourAndEnds) {
  struct Row {
    const char* name;
    int16_t picnum;
    uint16_t lotag;
    int32_t scale;
    uint8_t repeat;  // gives w = h = 10 at the scale
    int colour;
  };
  const Row rows[] = {
      {"figure colour", 200, 0, 49, 167, 11},
      {"after the teleporter circle", 1, 7, 49, 167, 11},
      {"effect without circle", 1, 0, 49, 167, 14},
      {"after an arrow", 200, 0, 29, 100, 15},
  };
  for (const Row& r : rows) {
    SetScale(r.scale);
    ClearVideo();
    Tsprite s = At(r.picnum, 100, 100, REALCENTRE);
    s.lotag = r.lotag;
    s.xrepeat = s.yrepeat = r.repeat;
    s.ang = 1536;  // an arrow, if any, points up and away from the base line
    ShowSprite(&s, 0);
    EXPECT_EQ(Pixel(90, 109), r.colour) << r.name;
    EXPECT_EQ(Pixel(89, 109), 0) << r.name;
    EXPECT_EQ(CountLit(0, 109, 639, 109), CountLit(90, 109, 109, 109)) << r.name;
    EXPECT_LT(CountLit(92, 109, 108, 109), 17) << r.name << ": dotted";
  }
}

TEST_F(SpritesTest, SelectionBoxSizes) {
  struct Row {
    int32_t scale;
    uint8_t xrepeat, yrepeat;
    int W, H;
  };
  const Row rows[] = {
      {49, 64, 64, 5, 5},     // 6 * 1.5 * 64 / 100 = 5.76
      {49, 255, 0, 22, 0},    // 22.95
      {10, 100, 50, 45, 22},  // 30 * 1.5 = 45, 22.5
      {3, 33, 20, 49, 30},    // 49.5, 30
      {2, 50, 10, 112, 22},   // 112.5, 22.5
  };
  for (const Row& r : rows) {
    SetScale(r.scale);
    Backdrop();
    Tsprite s = At(200, 300, 200);
    s.xrepeat = r.xrepeat;
    s.yrepeat = r.yrepeat;
    HiLiteSprite(&s);
    // Thick edges: three pixels across each side of the box.
    EXPECT_EQ(Pixel(300 + r.W + 1, 200), 12) << r.scale << " " << int(r.xrepeat);
    EXPECT_EQ(Pixel(300 + r.W + 2, 200), kBackdrop) << r.scale << " " << int(r.xrepeat);
    EXPECT_EQ(Pixel(300 - r.W - 1, 200), 12) << r.scale << " " << int(r.xrepeat);
    EXPECT_EQ(Pixel(300 - r.W - 2, 200), kBackdrop) << r.scale << " " << int(r.xrepeat);
    EXPECT_EQ(Pixel(300, 200 + r.H + 1), 12) << r.scale << " " << int(r.yrepeat);
    EXPECT_EQ(Pixel(300, 200 + r.H + 2), kBackdrop) << r.scale << " " << int(r.yrepeat);
    EXPECT_EQ(Pixel(300, 200 - r.H - 1), 12) << r.scale << " " << int(r.yrepeat);
    if (r.W > 2 && r.H > 2) {
      EXPECT_EQ(Pixel(300, 200), kBackdrop);
    }
    const std::vector<uint8_t> lit = [] {
      std::vector<uint8_t> v = Snapshot();
      for (uint8_t& p : v) p = p == kBackdrop ? 0 : 1;
      return v;
    }();
    UnHiLiteSprite(&s);
    EXPECT_EQ(NotErasedExactly(lit), 0) << r.scale;
  }
}

TEST_F(SpritesTest, SelectionBoxIsDrawnWhereverTheSpriteLies) {
  // Left of the frame: no visibility test.
  Tsprite s = At(200, 2, 100);
  HiLiteSprite(&s);
  EXPECT_EQ(Pixel(7, 100), 12);
  // Far off to the right: the low 16 bits of the pixel column place it at 100.
  ClearVideo();
  s = At(200, 65536 + 100, 100);
  HiLiteSprite(&s);
  EXPECT_EQ(Pixel(105, 100), 12);
  EXPECT_EQ(Pixel(95, 100), 12);
  // A sprite at the ends of the range, fully zoomed in and out.
  for (int32_t scale : {2, MAXSCALE}) {
    SetScale(scale);
    for (int32_t v : {kMin, kMax}) {
      s.x = s.y = v;
      HiLiteSprite(&s);
      UnHiLiteSprite(&s);
    }
  }
}

TEST_F(SpritesTest, WidestCrossReachesItsHalfWidth) {
  SetScale(2);  // spritewidth 150
  Tsprite s = At(200, 400, 200);
  s.xrepeat = 255;  // 382 pixels each way
  s.yrepeat = 0;
  Screen.showspritedirs = 0;
  ShowSprite(&s, 0);
  EXPECT_EQ(Pixel(17, 200), 0);
  EXPECT_EQ(Pixel(18, 200), 11);
  EXPECT_EQ(CountColour(11, 18, 200, 639, 200), 622);  // clipped at the screen edge
  EXPECT_EQ(CountLit(), 622);
}

TEST_F(SpritesTest, PlayerStartStarAndDirection) {
  struct Row {
    int16_t angle;
    int ex, ey;
  };
  const Row rows[] = {
      {0, 9, 0}, {512, 0, 9}, {1024, -9, 0}, {1536, 0, -9}, {256, 6, 6}, {2048, 9, 0},
  };
  for (const Row& r : rows) {
    ClearVideo();
    Tplayerstart ps{};
    ps.posx = ScreenXMapX(200);
    ps.posy = ScreenYMapY(200);
    ps.angle = r.angle;
    ShowPlayerStart(&ps, 0);
    EXPECT_EQ(Pixel(200 + r.ex, 200 + r.ey), 15) << r.angle;
    EXPECT_EQ(Pixel(200, 200), 15) << r.angle;
    // The direction line ends there: one step further is not white.
    const int fx = r.ex > 0 ? 1 : r.ex < 0 ? -1 : 0, fy = r.ey > 0 ? 1 : r.ey < 0 ? -1 : 0;
    EXPECT_NE(Pixel(200 + r.ex + fx, 200 + r.ey + fy), 15) << r.angle;
    // The star's four lines reach 9 pixels from the centre, in magenta with the
    // pattern's one-in-eight gaps.
    EXPECT_EQ(CountLit(0, 0, 190, 479) + CountLit(210, 0, 639, 479), 0) << r.angle;
    EXPECT_EQ(CountLit(0, 0, 639, 190) + CountLit(0, 210, 639, 479), 0) << r.angle;
    EXPECT_GT(CountColour(5), 50) << r.angle;
  }
  // The vertical line alone (direction 0 runs along the horizontal one): 19 pixels, 2 gaps.
  ClearVideo();
  Tplayerstart ps{};
  ps.posx = ScreenXMapX(200);
  ps.posy = ScreenYMapY(200);
  ShowPlayerStart(&ps, 0);
  EXPECT_EQ(CountLit(200, 191, 200, 209), 17);
}

TEST_F(SpritesTest, PlayerStartHasNoVisibilityTest) {
  Tplayerstart ps{};
  ps.posx = ScreenXMapX(2);
  ps.posy = ScreenYMapY(400);
  ShowPlayerStart(&ps, 0);
  EXPECT_GT(CountLit(0, 391, 11, 409), 10);
}

// Every figure drawn and erased again: the erase leaves black exactly where the draw set pixels.
TEST_F(SpritesTest, EraseBlackensExactlyThePixelsTheDrawSet) {
  for (int32_t scale : {49, 10, 2}) {
    SetScale(scale);
    std::vector<Tsprite> sprites = {
        At(200, 100, 100),
        At(TILE_EFFECT, 200, 100),  // teleporter
        At(TILE_KEYCARD, 300, 100, 0, 21),
        At(TILE_KEYCARD, 400, 100, REALCENTRE, 0),
        At(TILE_SEENINE, 500, 100, REALCENTRE),
        At(30, 100, 250, HITSCAN | FLATV),
        At(200, 200, 250, REALCENTRE),
        At(1680, 300, 250, BLOCK, 1),
        At(200, 110, 105),  // overlaps the first
    };
    sprites[1].lotag = EFFECT_TELEPORTER;
    for (size_t i = 0; i < sprites.size(); ++i) sprites[i].ang = static_cast<int16_t>(i * 300);
    Tplayerstart ps{};
    ps.posx = ScreenXMapX(500);
    ps.posy = ScreenYMapY(300);
    ps.angle = 700;
    const uint16_t n = static_cast<uint16_t>(sprites.size());

    ClearVideo();
    setlinestyle(LS_SOLID, 0, LT_NORM);
    DrawSprites(sprites.data(), n, 5);
    ShowPlayerStart(&ps, 0);
    std::vector<uint8_t> lit = Snapshot();
    ASSERT_GT(CountLit(), 100) << scale;

    Backdrop();
    setlinestyle(LS_SOLID, 0, LT_NORM);
    DrawSprites(sprites.data(), n, 5);
    ShowPlayerStart(&ps, 0);
    setlinestyle(LS_SOLID, 0, LT_NORM);
    HideSprites(sprites.data(), n);
    ShowPlayerStart(&ps, 1);
    EXPECT_EQ(NotErasedExactly(lit), 0) << scale;
  }
}

TEST_F(SpritesTest, EraseTakesEverySpriteWhateverTheLevelShowed) {
  std::vector<Tsprite> sprites = {At(TILE_SEENINE, 100, 100), At(200, 200, 100, FLATV)};
  Backdrop();
  DrawSprites(sprites.data(), 2, 1);
  EXPECT_EQ(CountColour(kBackdrop), VIDEO_W * VIDEO_H);
  HideSprites(sprites.data(), 2);
  EXPECT_GT(CountColour(0, 90, 90, 110, 110), 12);
  EXPECT_GT(CountColour(0, 190, 90, 210, 110), 12);
}

// Levels of more than 32767 sprites, up to the 65535 a file can count: the sprites past index
// 32767 are drawn at every level that shows them, and erased like the rest.
TEST_F(SpritesTest, SpritesPastIndex32767AreDrawnAndErased) {
  const struct {
    uint16_t count, index;  // the one sprite on the plan
  } rows[] = {{32769, 32768}, {40000, 32768}, {40000, 39999}, {65535, 65534}};
  for (const auto& r : rows) {
    std::vector<Tsprite> sprites(r.count, At(200, 2000, 50));  // off the plan: never drawn
    sprites[r.index] = At(200, 300, 200);
    for (int16_t level : {int16_t{5}, int16_t{1}}) {
      ClearVideo();
      DrawSprites(sprites.data(), r.count, level);
      EXPECT_EQ(Pixel(300, 200), 11) << "sprite " << r.index << " of " << r.count << ", level " << level;
      HideSprites(sprites.data(), r.count);
      EXPECT_EQ(CountLit(), 0) << "sprite " << r.index << " of " << r.count << ", level " << level;
    }
  }
}

// Views and records at the ends of their ranges: nothing traps, whatever is drawn.
TEST_F(SpritesTest, ExtremeViewsAndRecordsStayDefined) {
  const int32_t ends[] = {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax};
  const int16_t widths[] = {0, 6, 150, 32767, -32768};
  int drawn = 0;
  for (int32_t scale : {2, 29, MAXSCALE}) {
    for (int16_t width : widths) {
      for (int32_t c : ends) {
        SetScale(scale);
        Screen.spritewidth = Screen.spriteheight = width;
        Screen.centrex = Screen.centrey = c;
        for (int32_t v : ends) {
          Tsprite s = MapSprite(TILE_EFFECT, v, v);
          s.lotag = EFFECT_TELEPORTER;
          s.xrepeat = s.yrepeat = 255;
          s.cstat = FlagsOf<spritecstat>(REALCENTRE | HITSCAN);
          s.ang = static_cast<int16_t>(v);
          ClearVideo();
          ShowSprite(&s, 0);
          drawn += CountLit() > 0;
          ShowSprite(&s, 1);
          HiLiteSprite(&s);
          Tplayerstart ps{};
          ps.posx = ps.posy = v;
          ps.angle = static_cast<int16_t>(v);
          ShowPlayerStart(&ps, 0);
          ShowPlayerStart(&ps, 1);
        }
      }
    }
  }
  EXPECT_GT(drawn, 0);  // the wrapped differences put some of them on the plan
}

}  // namespace
