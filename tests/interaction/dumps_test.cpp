// Sector and wall text dumps: exact labels, order and number conversions.
#include "interaction/dumps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Pins the exact text that the sector, wall and sprite dumps print to standard output. Each test
// fills a record, runs the dump inside a capture and checks the returned string, either whole or
// by a telling piece. The sector and wall samples are shared and the expected texts lean on their
// values, so changing one sample field can break several tests. GoogleTest allows one stdout
// capture at a time, so captures must follow one another and never nest.
std::string Captured(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// A sector with a different value in every field, so a swapped or missing field shows.
Tsector SampleSector() {
  Tsector s;
  // Zeroing first gives every field not assigned below a defined value, so the dump cannot vary
  // from run to run.
  std::memset(&s, 0, sizeof s);
  s.wallptr = 12;
  s.wallnum = 4;
  s.ceilingz = -81920;
  s.floorz = 3000000;
  s.ceilingstat = FlagsOf<sectorcstat>(0x0003);
  // The top bit is set, so the dump has to show the signed reading: 0x8002 is 32770, and 32770 -
  // 65536 = -32766.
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

// No two fields share a value here either, so swapped fields change the text. The flags are
// expected in decimal: 0x0031 prints as 49.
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
  // The match is exact down to punctuation: ceilingshade through floorshade have no colon, and the
  // trailing space counts. The text steps from floorxpanning straight to visibility, so a 99 in
  // the output would mean floorypanning had been added.
  EXPECT_EQ(Captured([&] { ShowSectorTxt(&s); }),
            "wallptr: 12 wallnum: 4 ceilingz: -81920 floorz: 3000000 ceilingstat: 3 "
            "floorstat: -32766 ceilingpicnum: 340 ceilingheinum: -1200 ceilingshade -8 "
            "ceilingpal 2 ceilingxpanning 3 ceilingypanning 4 floorpicnum 341 floorheinum 7 "
            "floorshade 9 floorpal: 10 floorxpanning: 11 visibility: 13 filler:  5 "
            "lotag: 15 hitag: 16 extra: 17 ");
}

TEST(Dumps, WallFieldsInOrderWithTheirLabels) {
  Twall w = SampleWall();
  // Three label styles occur and must stay as they are: "nextwall: -1", "point2 :6" and "xrepeat
  // 8". x and y share one label and are parted by a comma alone.
  EXPECT_EQ(Captured([&] { ShowWallTxt(&w); }),
            "x,y :-1024,2147483647 point2 :6 nextwall: -1 nextsector: 3 cstat :49 picnum :22 "
            "overpicnum :560 shade :-3 pal :4 xrepeat 8 yrepeat 9 xpanning 10 ypanning 11 "
            "lotag: 12 hitag :13 extra :14 ");
}

// Tags and flags hold unsigned bit patterns but print as signed 16-bit numbers: 40000 - 65536 =
// -25536. A wall's xrepeat is a signed byte, so 200 becomes 200 - 256 = -56. The filler number is
// padded to two columns, which is why 5 has an extra space before it and -5 does not.
TEST(Dumps, SixteenBitFieldsAreSignedAndBytesWidenWithTheirSign) {
  struct Case {
    const char* what;
    std::function<void(Tsector&, Twall&)> set;
    // Chooses the dump to read; set receives both records either way, and a change to the other
    // one has no effect on the result.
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
  // Both samples are rebuilt for each case, so one case's change cannot leak into the next, and
  // neighbouring values such as "hitag: 16" stay as expected.
  for (const auto& c : cases) {
    Tsector s = SampleSector();
    Twall w = SampleWall();
    c.set(s, w);
    std::string out = Captured([&] { c.wall ? ShowWallTxt(&w) : ShowSectorTxt(&s); });
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.what << ": " << out;
  }
}

// Neither dump ends its line, so callers that print several get one long line. Comparing with the
// separately captured pieces also shows that a dump keeps no state between calls.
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
  // The seam itself: the space that ends the sector text is all that separates it from the wall
  // text.
  EXPECT_NE(both.find("extra: 17 x,y :-1024,"), std::string::npos);
}

// Sprite dump: every field in file order, 16-bit fields signed, signed bytes with their
// sign, the unsigned size factors 0..255.
TEST(Dumps, SpriteFieldsInFileOrder) {
  struct Case {
    const char* what;
    // Held by value, so the table copies the record when it is built. Fields must be set before
    // that; a later change would not reach the case.
    Tsprite sprite;
    std::string expected;
  };
  Tsprite counted;  // each field its place in the file, so a swap or a gap shows
  std::memset(&counted, 0, sizeof counted);
  counted.x = 1;
  counted.y = 2;
  counted.z = 3;
  counted.cstat = FlagsOf<spritecstat>(4);
  counted.picnum = 5;
  counted.shade = 6;
  counted.pal = 7;
  counted.clipdist = 8;
  counted.filler = 9;
  counted.xrepeat = 10;
  counted.yrepeat = 11;
  counted.xoffset = 12;
  counted.yoffset = 13;
  counted.sectnum = 14;
  counted.statnum = 15;
  counted.ang = 16;
  counted.owner = 17;
  counted.xvel = 18;
  counted.yvel = 19;
  counted.zvel = 20;
  counted.lotag = 21;
  counted.hitag = 22;
  counted.extra = 23;
  // Limits of the field types, where a wrong width or sign in the conversion would show.
  Tsprite extreme;
  std::memset(&extreme, 0, sizeof extreme);
  extreme.x = INT32_MIN;
  extreme.y = INT32_MAX;
  extreme.z = -1;
  extreme.cstat = FlagsOf<spritecstat>(0x8000);
  extreme.picnum = 32767;
  extreme.shade = -128;
  extreme.pal = 127;
  extreme.clipdist = -1;
  extreme.filler = 0;
  // Sprite repeats are unsigned, so 255 stays 255, unlike a wall's xrepeat, which would print as
  // -1 for the same byte.
  extreme.xrepeat = 255;
  extreme.yrepeat = 128;
  extreme.xoffset = -128;
  extreme.yoffset = 127;
  extreme.sectnum = -1;
  extreme.statnum = -32768;
  extreme.ang = 2047;
  extreme.owner = -1;
  extreme.xvel = 32767;
  extreme.yvel = -2;
  extreme.zvel = 3;
  // The tags wrap as in the sector and wall dumps: 65535 prints as -1 and 32768 as -32768.
  extreme.lotag = 65535;
  extreme.hitag = 32768;
  extreme.extra = 32767;
  const Case cases[] = {
      {"counted", counted,
       "x: 1 y: 2 z: 3 cstat: 4 picnum: 5 shade: 6 pal: 7 clipdist: 8 filler: 9 xrepeat: 10 "
       "yrepeat: 11 xoffset: 12 yoffset: 13 sectnum: 14 statnum: 15 ang: 16 owner: 17 xvel: 18 "
       "yvel: 19 zvel: 20 lotag: 21 hitag: 22 extra: 23 "},
      {"extreme", extreme,
       "x: -2147483648 y: 2147483647 z: -1 cstat: -32768 picnum: 32767 shade: -128 pal: 127 "
       "clipdist: -1 filler: 0 xrepeat: 255 yrepeat: 128 xoffset: -128 yoffset: 127 sectnum: -1 "
       "statnum: -32768 ang: 2047 owner: -1 xvel: 32767 yvel: -2 zvel: 3 lotag: -1 "
       "hitag: -32768 extra: 32767 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Captured([&] { ShowSpriteTxt(&c.sprite); }), c.expected) << c.what;
  }
}

TEST(Dumps, SpriteDumpRunsOnAfterAWallDump) {
  Twall w = SampleWall();
  Tsprite s;
  // With every byte 0xFF, each signed field reads -1 whatever its width, while the unsigned
  // repeats read 255. One fill thus checks both kinds.
  std::memset(&s, 0xFF, sizeof s);
  const std::string out = Captured([&] {
    ShowWallTxt(&w);
    ShowSpriteTxt(&s);
  });
  EXPECT_EQ(out.find('\n'), std::string::npos);
  EXPECT_NE(out.find("extra :14 x: -1 y: -1 z: -1 cstat: -1 picnum: -1 "), std::string::npos)
      << out;
  EXPECT_NE(out.find(" xrepeat: 255 yrepeat: 255 "), std::string::npos) << out;
}

}  // namespace
