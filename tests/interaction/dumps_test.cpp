// Sector and wall text dumps: exact labels, order and number conversions.
#include "interaction/dumps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace {

std::string Captured(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// A sector with a different value in every field, so a swapped or missing field shows.
Tsector SampleSector() {
  Tsector s;
  std::memset(&s, 0, sizeof s);
  s.wallptr = 12;
  s.wallnum = 4;
  s.ceilingz = -81920;
  s.floorz = 3000000;
  s.ceilingstat = FlagsOf<sectorcstat>(0x0003);
  s.floorstat = FlagsOf<sectorcstat>(0x8002);
  s.ceilingpicnum = 340;
  s.ceilingheinum = -1200;
  s.ceilingshade = -8;
  s.ceilingpal = 2;
  s.ceilingxpanning = 3;
  s.ceilingypanning = 4;
  s.floorpicnum = 341;
  s.floorheinum = 7;
  s.floorshade = 9;
  s.floorpal = 10;
  s.floorxpanning = 11;
  s.floorypanning = 99;  // never written
  s.visibility = 13;
  s.filler = 5;
  s.lotag = 15;
  s.hitag = 16;
  s.extra = 17;
  return s;
}

Twall SampleWall() {
  Twall w;
  std::memset(&w, 0, sizeof w);
  w.x = -1024;
  w.y = 2147483647;
  w.point2 = 6;
  w.nextwall = -1;
  w.nextsector = 3;
  w.cstat = FlagsOf<wallcstat>(0x0031);
  w.picnum = 22;
  w.overpicnum = 560;
  w.shade = -3;
  w.pal = 4;
  w.xrepeat = 8;
  w.yrepeat = 9;
  w.xpanning = 10;
  w.ypanning = 11;
  w.lotag = 12;
  w.hitag = 13;
  w.extra = 14;
  return w;
}

TEST(Dumps, SectorFieldsInOrderWithTheirLabels) {
  Tsector s = SampleSector();
  EXPECT_EQ(Captured([&] { ShowSectorTxt(&s); }),
            "wallptr: 12 wallnum: 4 ceilingz: -81920 floorz: 3000000 ceilingstat: 3 "
            "floorstat: -32766 ceilingpicnum: 340 ceilingheinum: -1200 ceilingshade -8 "
            "ceilingpal 2 ceilingxpanning 3 ceilingypanning 4 floorpicnum 341 floorheinum 7 "
            "floorshade 9 floorpal: 10 floorxpanning: 11 visibility: 13 filler:  5 "
            "lotag: 15 hitag: 16 extra: 17 ");
}

TEST(Dumps, WallFieldsInOrderWithTheirLabels) {
  Twall w = SampleWall();
  EXPECT_EQ(Captured([&] { ShowWallTxt(&w); }),
            "x,y :-1024,2147483647 point2 :6 nextwall: -1 nextsector: 3 cstat :49 picnum :22 "
            "overpicnum :560 shade :-3 pal :4 xrepeat 8 yrepeat 9 xpanning 10 ypanning 11 "
            "lotag: 12 hitag :13 extra :14 ");
}

TEST(Dumps, SixteenBitFieldsAreSignedAndBytesWidenWithTheirSign) {
  struct Case {
    const char* what;
    std::function<void(Tsector&, Twall&)> set;
    bool wall;
    std::string expected;  // a piece of the dump
  } cases[] = {
      {"sector lotag 65535", [](Tsector& s, Twall&) { s.lotag = 65535; }, false,
       " lotag: -1 hitag: 16 "},
      {"sector hitag 32768", [](Tsector& s, Twall&) { s.hitag = 32768; }, false,
       " hitag: -32768 extra"},
      {"sector extra 40000", [](Tsector& s, Twall&) { s.extra = 40000; }, false, " extra: -25536 "},
      {"filler 5", [](Tsector& s, Twall&) { s.filler = 5; }, false, " filler:  5 lotag"},
      {"filler 0", [](Tsector& s, Twall&) { s.filler = 0; }, false, " filler:  0 lotag"},
      {"filler -5", [](Tsector& s, Twall&) { s.filler = -5; }, false, " filler: -5 lotag"},
      {"ceilingshade -128", [](Tsector& s, Twall&) { s.ceilingshade = -128; }, false,
       "ceilingshade -128 "},
      {"ceilingstat 0xFFFF",
       [](Tsector& s, Twall&) { s.ceilingstat = FlagsOf<sectorcstat>(0xFFFF); }, false,
       "ceilingstat: -1 "},
      {"wall xrepeat 200", [](Tsector&, Twall& w) { w.xrepeat = static_cast<int8_t>(200); }, true,
       " xrepeat -56 yrepeat"},
      {"wall lotag 65535", [](Tsector&, Twall& w) { w.lotag = 65535; }, true,
       " lotag: -1 hitag :13 "},
      {"wall extra 32768", [](Tsector&, Twall& w) { w.extra = 32768; }, true, " extra :-32768 "},
      {"wall cstat 0x8000", [](Tsector&, Twall& w) { w.cstat = FlagsOf<wallcstat>(0x8000); }, true,
       "cstat :-32768 "},
      {"wall x most negative", [](Tsector&, Twall& w) { w.x = INT32_MIN; }, true,
       "x,y :-2147483648,"},
  };
  for (const auto& c : cases) {
    Tsector s = SampleSector();
    Twall w = SampleWall();
    c.set(s, w);
    std::string out = Captured([&] { c.wall ? ShowWallTxt(&w) : ShowSectorTxt(&s); });
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.what << ": " << out;
  }
}

TEST(Dumps, ConsecutiveDumpsRunOnInOneLine) {
  Tsector s = SampleSector();
  Twall w = SampleWall();
  std::string sector = Captured([&] { ShowSectorTxt(&s); });
  std::string wall = Captured([&] { ShowWallTxt(&w); });
  std::string both = Captured([&] {
    ShowSectorTxt(&s);
    ShowWallTxt(&w);
    ShowWallTxt(&w);
  });
  EXPECT_EQ(both, sector + wall + wall);
  EXPECT_EQ(both.find('\n'), std::string::npos);
  EXPECT_NE(both.find("extra: 17 x,y :-1024,"), std::string::npos);
}

}  // namespace
