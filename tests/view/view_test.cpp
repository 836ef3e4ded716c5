// View state: start-up values, the map/pixel mappings, angles, zoom steps, centring and scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/display.h"
#include "support/support.h"
#include "surface/graph.h"
#include "view/view.h"

namespace {

// The span test as a walk takes it: refreshed for the bounds, then asked.
bool MapXWithin(Tspan* span, int32_t mapx, int32_t lo, int32_t hi) {
  // The sweep below hands the same span in again after each change of scale, centre or frame, so
  // the refresh has to come before every question; asking first would answer for the previous
  // view.
  SpanRefreshX(span, lo, hi);
  return SpanHasX(span, mapx);
}
bool MapYWithin(Tspan* span, int32_t mapy, int32_t lo, int32_t hi) {
  SpanRefreshY(span, lo, hi);
  return SpanHasY(span, mapy);
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Opens a fresh headless view for each test, at scale 49 and centred on (1234, -5678). The tests
// overwrite Screen freely and rely on the next SetUp to put it back.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHeadless(true);
    ResetView();
    // Usinggraph decides whether InitScreen opens the surface. It is set after ResetView so that
    // the reset cannot undo it, and before InitScreen, which reads it.
    Screen.Usinggraph = 1;
    start_ = Tplayerstart{};
    start_.posx = 1234;
    start_.posy = -5678;
    // InitScreen prints a memory line when it opens the graphics. The capture keeps it out of the
    // test log and saves it for the start-up test.
    testing::internal::CaptureStdout();
    InitScreen(&start_);
    startup_text_ = testing::internal::GetCapturedStdout();
  }
  void TearDown() override { closegraph(); }

  Tplayerstart start_{};
  std::string startup_text_;
};

TEST_F(ViewTest, StartUpGivesTheFixedViewAndOpensTheScreen) {
  EXPECT_TRUE(VideoActive);
  // rfind with position 0 can match only at the start, so this is a prefix test. The text after
  // the prefix is not fixed here, apart from holding no line break.
  EXPECT_EQ(startup_text_.rfind("Mem at the moment, ", 0), 0u) << startup_text_;
  EXPECT_EQ(startup_text_.find('\n'), std::string::npos);
  EXPECT_EQ(Screen.centrex, 1234);
  EXPECT_EQ(Screen.centrey, -5678);
  EXPECT_EQ(Screen.scalex, 49);
  EXPECT_EQ(Screen.scaley, 49);
  // The sprite size is 300 / scale in whole numbers: 300 / 49 gives 6.
  EXPECT_EQ(Screen.spritewidth, 6);
  EXPECT_EQ(Screen.spriteheight, 6);
  EXPECT_EQ(Screen.maxx, 639);
  EXPECT_EQ(Screen.maxy, 479);
  EXPECT_EQ(Screen.mapleft, 5);
  EXPECT_EQ(Screen.maptop, 5);
  // The frame is derived from the screen size: 639 - 5 = 634 on the right and 479 - 100 = 379 at
  // the bottom. The text-only test shows the same margins taken from a size of 0.
  EXPECT_EQ(Screen.mapright, 634);
  EXPECT_EQ(Screen.mapbottom, 379);
  EXPECT_EQ(Screen.showspritedirs, 1);
  EXPECT_EQ(Screen.selectsprites, 1);
  EXPECT_EQ(Screen.clearmethod, 0);
  // The player start lies at the centre pixel.
  EXPECT_EQ(MapXScreenX(start_.posx), 319);
  // The centre pixel is the middle of the frame, not of the screen: halfway between 5 and 634 is
  // 319, halfway between 5 and 379 is 192.
  EXPECT_EQ(MapYScreenY(start_.posy), 192);
}

TEST(ViewTextOnly, StartUpWithoutGraphicsKeepsTheScreenSizeZero) {
  closegraph();
  ResetView();
  Screen.Usinggraph = 0;
  Tplayerstart ps{};
  ps.posx = 7;
  testing::internal::CaptureStdout();
  InitScreen(&ps);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(VideoActive);
  EXPECT_EQ(Screen.maxx, 0);
  EXPECT_EQ(Screen.maxy, 0);
  // With a screen size of 0 the margins alone remain, 0 - 5 and 0 - 100, so the right and bottom
  // edges lie left of and above the top left corner.
  EXPECT_EQ(Screen.mapright, -5);
  EXPECT_EQ(Screen.mapbottom, -100);
  EXPECT_EQ(Screen.centrex, 7);
  EXPECT_EQ(Screen.scalex, 49);
  EXPECT_EQ(Colors.spritebox, 12);
}

TEST(ViewGraphMode, OpeningReportsTheSurfaceResult) {
  SetHeadless(true);
  struct Row {
    int gm, gd, result;
  };
  // The mode comes first and the driver second. The pair 2, 9 opens; changing either one alone
  // gives the error that belongs to it.
  const Row rows[] = {{2, 9, GR_OK}, {1, 9, GR_INVALID_MODE}, {2, 3, GR_INVALID_DRIVER}};
  for (const Row& r : rows) {
    closegraph();
    EXPECT_EQ(InitGraphMode(r.gm, r.gd), r.result) << r.gm << "," << r.gd;
  }
  closegraph();
}

// Known answers of the mappings, including the 32-bit wraps at the ends of the range.
TEST_F(ViewTest, MapToScreenKnownAnswers) {
  struct Row {
    int32_t centre, scale, map, x, y;
  };
  // The pixel is the centre pixel plus (map - centre) / scale, cut towards zero. For centre 1000
  // and scale 10, map 989 gives -11 / 10 = -1 and so column 318, while 995 gives 0 and stays on
  // 319.
  const Row rows[] = {
      {0, 49, 0, 319, 192},
      {0, 49, 48, 319, 192},  // the centre column covers 2*scale-1 values
      {0, 49, -48, 319, 192},
      {0, 49, 49, 320, 193},
      {0, 49, -49, 318, 191},
      {0, 49, 98, 321, 194},
      {1000, 10, 995, 319, 192},
      {1000, 10, 989, 318, 191},
      {kMax, 49, kMin, 319, 192},  // the difference wraps to 1
      {kMin, 49, kMax, 319, 192},  // and to -1
      {0, 2, kMax, 1073742142, 1073742015},
      {0, 2, kMin, -1073741505, -1073741632},
      {1, 2, kMin, 1073742142, 1073742015},  // kMin - 1 wraps to kMax
      {0, MAXSCALE, kMax, 65857, 65730},
      {0, MAXSCALE, kMin, -65219, -65346},
  };
  for (const Row& r : rows) {
    Screen.centrex = Screen.centrey = r.centre;
    Screen.scalex = Screen.scaley = r.scale;
    EXPECT_EQ(MapXScreenX(r.map), r.x) << r.centre << " " << r.scale << " " << r.map;
    EXPECT_EQ(MapYScreenY(r.map), r.y) << r.centre << " " << r.scale << " " << r.map;
  }
}

TEST_F(ViewTest, ScreenToMapKnownAnswers) {
  struct Row {
    int32_t centre, scale, pixel, mapx;
  };
  // The inverse is centre + (pixel - 319) * scale in wrapping 32-bit arithmetic. In the last row
  // kMax + 49 runs past the end and comes out as kMin + 48.
  const Row rows[] = {
      {0, 49, 319, 0},
      {0, 49, 320, 49},
      {777, 49, 319, 777},
      {777, 49, 320, 777 + 49},
      {0, 49, 0, -319 * 49},
      {0, 49, kMax, 2147467968},     // (kMax - 319) * 49 wraps
      {0, 49, kMin, 2147468017},
      {0, MAXSCALE, -32768, -1084161729},  // any 16-bit pointer stays exact at the largest scale
      {0, MAXSCALE, 32767, 1063223616},
      {kMax, 49, 320, kMin + 48},
  };
  for (const Row& r : rows) {
    Screen.centrex = Screen.centrey = r.centre;
    Screen.scalex = Screen.scaley = r.scale;
    EXPECT_EQ(ScreenXMapX(r.pixel), r.mapx) << r.centre << " " << r.scale << " " << r.pixel;
    // The vertical half-height is 187 instead of 314: the same pixel offset from the centre row.
    const int32_t py = static_cast<int32_t>(static_cast<uint32_t>(r.pixel) - 319u + 192u);
    // The row is shifted in unsigned arithmetic because kMin - 319 would overflow a signed value.
    // Pixel 320 becomes row 193, one step from the centre on both axes, so one expected value
    // serves both.
    EXPECT_EQ(ScreenYMapY(py), r.mapx) << r.centre << " " << r.scale << " " << r.pixel;
  }
}

TEST_F(ViewTest, ScreenToMapAndBackReturnsThePixel) {
  for (int32_t scale : {2, 49, 1000, MAXSCALE}) {
    Screen.scalex = Screen.scaley = scale;
    Screen.centrex = -123456;
    Screen.centrey = 654321;
    for (int32_t p : {0, 5, 318, 319, 320, 634, 639}) {
      // The round trip is exact in this direction because the map offset is a whole multiple of
      // the scale. From map to pixel and back, the remainder of the division would be lost.
      EXPECT_EQ(MapXScreenX(ScreenXMapX(p)), p) << scale;
      EXPECT_EQ(MapYScreenY(ScreenYMapY(p)), p) << scale;
    }
  }
}

// A view that was never set up (scale 0) or is upside down must not trap.
TEST_F(ViewTest, DegenerateScalesStayDefined) {
  Screen.centrex = 0;
  Screen.scalex = 0;
  // Scale 0 must not reach the division. The quotient counts as 0, so every map value asked for
  // here lands on the centre pixel.
  EXPECT_EQ(MapXScreenX(kMax), 319);
  EXPECT_EQ(ScreenXMapX(kMax), 0);
  Screen.scalex = -1;
  // Dividing kMin by -1 has no 32-bit result and can trap on some processors, so a scale of -1
  // needs handling of its own.
  EXPECT_EQ(MapXScreenX(kMin), kMin + 319);  // -kMin wraps to kMin
  EXPECT_EQ(MapXScreenX(100), 319 - 100);
  Screen.scalex = kMin;
  EXPECT_EQ(MapXScreenX(kMin), 320);
  EXPECT_EQ(ScreenXMapX(kMax), 0);  // an even multiple of 2^31 wraps to 0
}

// The division-free visibility test agrees with mapping the point and comparing, for
// every kind of scale, bound pair and centre, at and around each bound.
TEST_F(ViewTest, SpanTestAgreesWithTheMapping) {
  const int32_t scales[] = {2, 3, 49, 1000, MAXSCALE, kMax, 1, 0, -1, -49, kMin};
  // Both bounds are exclusive: 319..320 holds no pixel, 319..321 holds just 320, and the reversed
  // pair 634..5 holds none. The full-range pair tests bounds that no ordinary frame has.
  const int32_t bounds[][2] = {{5, 634}, {10, 629}, {-100, 1000}, {319, 320}, {319, 321},
                               {318, 320}, {kMin, kMax}, {634, 5}, {kMax - 1, kMax}};
  const int32_t centres[] = {0, 12345, kMin, kMax};
  // The frame is varied as well, because the mappings take their centre pixel from it. A span that
  // noticed only changes of scale and centre would give stale answers here.
  const int16_t edges[][2] = {{5, 634}, {5, 100}, {-32768, 32767}};
  // A fixed seed makes the pseudo-random points the same on every run, so a failure can be
  // repeated.
  uint32_t seed = 7;
  // The spans live outside the loops on purpose: each refresh meets the values left by the
  // previous view and must replace them.
  Tspan spx{}, spy{};
  int checked = 0;
  for (auto [e1, e2] : edges) {
    Screen.mapleft = Screen.maptop = e1;
    Screen.mapright = Screen.mapbottom = e2;
    for (int32_t scale : scales) {
      Screen.scalex = Screen.scaley = scale;
      for (auto [lo, hi] : bounds) {
        for (int32_t c : centres) {
          Screen.centrex = Screen.centrey = c;
          std::vector<int32_t> xs;
          for (int32_t p : {lo, hi, 319, 192}) {
            const int32_t m = ScreenXMapX(p);
            for (int64_t k : {-2, -1, 0, 1, 2}) {
              // Offsets of up to two units, alone and one scale step away, probe both sides of the
              // places where the pixel changes. The 64-bit type matters because negating a scale
              // of kMin does not fit in 32 bits.
              for (int64_t off : {int64_t{0}, int64_t{scale}, -int64_t{scale}}) {
                xs.push_back(static_cast<int32_t>(static_cast<uint32_t>(m) + static_cast<uint32_t>(k + off)));
              }
            }
          }
          for (int i = 0; i < 40; ++i) {
            seed = seed * 1103515245u + 12345u;
            xs.push_back(static_cast<int32_t>(seed));
          }
          for (int32_t x : {kMin, kMax, 0, -1}) xs.push_back(x);
          for (int32_t x : xs) {
            const int32_t px = MapXScreenX(x), py = MapYScreenY(x);
            // The mapped pixel is the reference and the span test has to match it, wraps included.
            // ASSERT stops at the first mismatch, since one fault would otherwise flood the log.
            ASSERT_EQ(MapXWithin(&spx, x, lo, hi), lo < px && px < hi)
                << "scale " << scale << " bounds " << lo << ".." << hi << " centre " << c << " x " << x;
            ASSERT_EQ(MapYWithin(&spy, x, lo, hi), lo < py && py < hi)
                << "scale " << scale << " bounds " << lo << ".." << hi << " centre " << c << " y " << x;
            ++checked;
          }
        }
      }
    }
  }
  // Guards against loops that silently stop running. Each of the 3 * 11 * 9 * 4 = 1188 views tries
  // 60 + 40 + 4 = 104 points, so the real count is 123552.
  EXPECT_GT(checked, 10000);
}

TEST(ViewAngles, AnglesToRadiansUseTheRoundedPi) {
  struct Row {
    int16_t angle;
    double radians;
  };
  // The result is (2048 - angle) * pi / 1024, with the subtraction kept in 16 bits. Angle 512
  // leaves 1536, which is one and a half times pi.
  const Row rows[] = {
      {0, 6.283185307178},
      {512, 4.7123889803835},
      {1024, 3.141592653589},
      {1536, 1.5707963267945},
      {2048, 0.0},
      {4096, -6.283185307178},
      {-32768, -94.24777960767},  // 2048 + 32768 wraps to -30720 in 16 bits
      {32767, -94.24471164609423},  // 2048 - 32767 = -30719
  };
  for (const Row& r : rows) EXPECT_NEAR(Ang2Radians(r.angle), r.radians, 1e-9) << r.angle;
  // The shortened pi differs from the true one by less than 1e-12, which the tolerance of 1e-9
  // above cannot see. These two near-exact comparisons pin the shortened constant itself.
  EXPECT_DOUBLE_EQ(Ang2Radians(0), 6.283185307178);
  EXPECT_DOUBLE_EQ(Ang2Radians(1024), 3.141592653589);
}

TEST_F(ViewTest, ZoomInFollowsTheTruncatedSequenceDownToTwo) {
  // Each step takes 5/6 of the scale and drops the fraction, starting from 49: 40.8 becomes 40,
  // then 33.3 becomes 33. At 2 the result would be 1, so the lower bound holds it at 2.
  const int32_t scales[] = {40, 33, 27, 22, 18, 15, 12, 10, 8, 6, 5, 4, 3, 2, 2, 2};
  const int16_t widths[] = {7, 9, 11, 13, 16, 20, 25, 30, 37, 50, 60, 75, 100, 150, 150, 150};
  for (size_t i = 0; i < std::size(scales); ++i) {
    ZoomIn();
    EXPECT_EQ(Screen.scalex, scales[i]) << "step " << i + 1;
    EXPECT_EQ(Screen.scaley, scales[i]) << "step " << i + 1;
    EXPECT_EQ(Screen.spritewidth, widths[i]) << "step " << i + 1;
    EXPECT_EQ(Screen.spriteheight, widths[i]) << "step " << i + 1;
  }
}

TEST_F(ViewTest, ZoomOutGrowsFromEveryScaleAndStopsAtTheBound) {
  struct Row {
    int32_t from, to;
    int16_t width;
  };
  // The step is 6/5 with the fraction dropped, but at least one unit. From 2 the product 2.4 would
  // fall back to 2 and zooming out would stick, so the scale goes to 3.
  const Row rows[] = {
      {49, 58, 5}, {2, 3, 100}, {3, 4, 75}, {4, 5, 60}, {5, 6, 50}, {6, 7, 42},
      {10, 12, 25}, {300, 360, 0}, {MAXSCALE - 1, MAXSCALE, 0}, {MAXSCALE, MAXSCALE, 0},
  };
  for (const Row& r : rows) {
    Screen.scalex = Screen.scaley = r.from;
    ZoomOut();
    EXPECT_EQ(Screen.scalex, r.to) << r.from;
    EXPECT_EQ(Screen.scaley, r.to) << r.from;
    EXPECT_EQ(Screen.spritewidth, r.width) << r.from;
  }
}

TEST_F(ViewTest, ZoomingAllTheWayOutAndInKeepsTheInvariants) {
  int32_t last = Screen.scalex;
  for (int i = 0; i < 200; ++i) {
    ZoomOut();
    // Every step has to grow the scale strictly until the bound is reached; a step that stood
    // still earlier would trap the user at that zoom.
    ASSERT_TRUE(Screen.scalex > last || Screen.scalex == MAXSCALE) << i;
    ASSERT_LE(Screen.scalex, MAXSCALE);
    ASSERT_EQ(Screen.scalex, Screen.scaley);
    ASSERT_EQ(Screen.spritewidth, 300 / Screen.scalex);
    ASSERT_EQ(Screen.spriteheight, Screen.spritewidth);
    last = Screen.scalex;
  }
  EXPECT_EQ(Screen.scalex, MAXSCALE);
  for (int i = 0; i < 200; ++i) {
    ZoomIn();
    ASSERT_GE(Screen.scalex, 2);
    ASSERT_EQ(Screen.scalex, Screen.scaley);
    ASSERT_EQ(Screen.spritewidth, 300 / Screen.scalex);
  }
  EXPECT_EQ(Screen.scalex, 2);
  // Zoomed fully in, the view can be zoomed out again.
  ZoomOut();
  EXPECT_EQ(Screen.scalex, 3);
}

TEST_F(ViewTest, ZoomStepsOfAScaleWrittenFromOutsideStayDefined) {
  Screen.scalex = Screen.scaley = kMax;
  ZoomIn();
  // Multiplying kMax by 5 first would overflow. The result is still far above MAXSCALE, so zooming
  // in applies no upper bound, whereas ZoomOut below brings the same start value down to MAXSCALE.
  EXPECT_EQ(Screen.scalex, 1789569705);  // 5/6 of it, formed without overflow
  Screen.scalex = Screen.scaley = kMax;
  ZoomOut();
  EXPECT_EQ(Screen.scalex, MAXSCALE);
  Screen.scalex = Screen.scaley = kMin;
  ZoomOut();
  EXPECT_EQ(Screen.scalex, 2);
  EXPECT_EQ(Screen.spritewidth, 150);
}

TEST_F(ViewTest, CentreMapPutsThePointUnderThePointerInTheCentre) {
  struct Row {
    int32_t centre;
    int16_t mx, my;
    int32_t cx, cy;
  };
  // The new centre is the map point under the pointer, taken with the old centre. Pointer (0, 0)
  // around centre 0 gives -319 * 49 and -192 * 49. In the last row x wraps while y, on the centre
  // row, stays put.
  const Row rows[] = {
      {0, 319, 192, 0, 0},
      {5000, 319, 192, 5000, 5000},
      {0, 320, 193, 49, 49},
      {0, 0, 0, -319 * 49, -192 * 49},
      {0, -32768, 32767, (-32768 - 319) * 49, (32767 - 192) * 49},
      {kMax, 320, 192, kMin + 48, kMax},  // wraps past the end of the range
  };
  for (const Row& r : rows) {
    Screen.centrex = Screen.centrey = r.centre;
    CentreMap(r.mx, r.my);
    EXPECT_EQ(Screen.centrex, r.cx) << r.mx << "," << r.my;
    EXPECT_EQ(Screen.centrey, r.cy) << r.mx << "," << r.my;
  }
}

TEST_F(ViewTest, SetScaleClampsAndTheSpriteSizesFollow) {
  struct Row {
    int32_t asked, scale;
    int16_t width;
  };
  // The scale is held within 2..MAXSCALE before the sprite size is taken from it. At 300 the size
  // is 300 / 300 = 1, and from 301 on it is 0, so drawing code has to cope with a zero size.
  const Row rows[] = {
      {kMin, 2, 150}, {0, 2, 150}, {1, 2, 150}, {2, 2, 150}, {49, 49, 6}, {300, 300, 1},
      {301, 301, 0}, {MAXSCALE, MAXSCALE, 0}, {MAXSCALE + 1, MAXSCALE, 0}, {kMax, MAXSCALE, 0},
  };
  for (const Row& r : rows) {
    SetScale(r.asked);
    EXPECT_EQ(Screen.scalex, r.scale) << r.asked;
    EXPECT_EQ(Screen.scaley, r.scale) << r.asked;
    EXPECT_EQ(Screen.spritewidth, r.width) << r.asked;
    EXPECT_EQ(Screen.spriteheight, r.width) << r.asked;
  }
}

}  // namespace
