// plantool check: a sound level passes, and every kind of broken relation gets its line.
#include "tool/check.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "map/mapbuild.h"
#include "support/support.h"
#include "tool/demo.h"

namespace {

// Sector 0 is walls 0..3 and sector 1 walls 4..7; wall 1 and wall 7 are the shared
// segment x = 1024 seen from either side. Sprite 0 stands in sector 0, sprite 1 in sector 1.
Tmap* TwoRooms() {
  Tmap* m = MapNew();
  MapPoint a[] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}};
  MapPoint b[] = {{1024, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}};
  MapAddSector(m, a, 4, 0, -8192);
  MapAddSector(m, b, 4, 0, -8192);
  MapLinkWalls(m);
  Tsprite s = MapSprite(21, 512, 512);
  s.sectnum = 0;
  MapAddSprite(m, s);
  s.x = 1500;
  s.sectnum = 1;
  MapAddSprite(m, s);
  return m;
}

RunResult Check(const std::string& bytes) {
  std::string dir = ScratchDir();
  WriteFile(dir + "/level.map", bytes);
  return RunProgram("plantool", {"check", "level.map"}, dir);
}

std::string Bytes(Tmap* m) {
  std::string b = MapBytes(m);
  MapFree(m);
  return b;
}

TEST(PlantoolCheck, SoundLevelsHaveNoProblems) {
  const struct {
    const char* name;
    std::function<Tmap*()> make;
  } cases[] = {
      {"two rooms", TwoRooms},
      {"demo level", BuildDemoLevel},
      {"empty level", MapNew},
      {"sector with no walls",
       [] {
         Tmap* m = TwoRooms();
         m->sector[1].wallnum = 0;
         m->sector[1].wallptr = 999;  // never followed
         m->wall[1].nextwall = m->wall[1].nextsector = -1;
         m->wall[7].nextwall = m->wall[7].nextsector = -1;
         return m;
       }},
      {"room with a pillar: two loops in one sector",
       [] {
         Tmap* m = MapNew();
         MapPoint outer[] = {{0, 0}, {4096, 0}, {4096, 4096}, {0, 4096}};
         MapPoint pillar[] = {{1024, 1024}, {1024, 2048}, {2048, 2048}, {2048, 1024}};
         MapAddSector(m, outer, 4, 0, -8192);
         MapAddSector(m, pillar, 4, 0, -8192);
         m->sector[0].wallnum = 8;
         m->numsectors = 1;
         return m;
       }},
  };
  for (const auto& c : cases) {
    RunResult r = Check(Bytes(c.make()));
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.out, "no problems\n") << c.name;
    EXPECT_EQ(r.err, "") << c.name;
  }
}

struct Fault {
  const char* name;
  std::function<void(Tmap*)> change;        // applied to the two rooms
  std::function<void(std::string&)> bytes;  // then to the file image, when set
  const char* lines;                        // every problem line, in order
};

TEST(PlantoolCheck, EachFaultGetsItsOwnLines) {
  const Fault faults[] = {
      {"point2 outside the array", [](Tmap* m) { m->wall[2].point2 = 900; }, nullptr,
       "wall 2 point2 900: outside the wall array (0..7)\n"},
      {"point2 negative", [](Tmap* m) { m->wall[6].point2 = -1; }, nullptr,
       "wall 6 point2 -1: outside the wall array (0..7)\n"},
      {"point2 into another sector", [](Tmap* m) { m->wall[1].point2 = 5; }, nullptr,
       "wall 1 point2 5: leaves the walls of sector 0 (0..3)\n"},
      {"two walls lead to one", [](Tmap* m) { m->wall[1].point2 = 3; }, nullptr,
       "wall 2 point2 3: wall 1 leads there already, so the loop of sector 0 does not close\n"},
      {"nextwall outside the array", [](Tmap* m) { m->wall[1].nextwall = 300; }, nullptr,
       "wall 1 nextwall 300: outside the wall array (0..7)\n"
       "wall 7 nextwall 1: wall 1's nextwall is 300, not 7\n"},
      {"nextwall to the wrong wall", [](Tmap* m) { m->wall[1].nextwall = 4; }, nullptr,
       "wall 1 nextwall 4: wall 4's nextwall is -1, not 1\n"
       "wall 7 nextwall 1: wall 1's nextwall is 4, not 7\n"},
      {"nextsector outside the array", [](Tmap* m) { m->wall[1].nextsector = 9; }, nullptr,
       "wall 1 nextsector 9: outside the sector array (0..1)\n"},
      {"nextsector -2", [](Tmap* m) { m->wall[7].nextsector = -2; }, nullptr,
       "wall 7 nextsector -2: outside the sector array (0..1)\n"},
      {"nextsector naming its own sector", [](Tmap* m) { m->wall[1].nextsector = 0; }, nullptr,
       "wall 1 nextsector 0: its nextwall 7 belongs to sector 1\n"},
      {"nextwall without nextsector", [](Tmap* m) { m->wall[1].nextsector = -1; }, nullptr,
       "wall 1 nextwall 7: set while nextsector is -1\n"},
      {"nextsector without nextwall", [](Tmap* m) { m->wall[7].nextwall = -1; }, nullptr,
       "wall 1 nextwall 7: wall 7's nextwall is -1, not 1\n"
       "wall 7 nextsector 0: set while nextwall is -1\n"},
      {"wallptr outside the array", [](Tmap* m) { m->sector[1].wallptr = 40; }, nullptr,
       "sector 1 wallptr 40: outside the wall array (0..7)\n"
       "wall 1 nextsector 1: its nextwall 7 belongs to no sector\n"},
      {"wallnum negative", [](Tmap* m) { m->sector[1].wallnum = -4; }, nullptr,
       "sector 1 wallnum -4: negative\n"
       "wall 1 nextsector 1: its nextwall 7 belongs to no sector\n"},
      {"wallnum past the end", [](Tmap* m) { m->sector[1].wallnum = 9; }, nullptr,
       "sector 1 wallnum 9: the walls 4..12 run past the wall array (0..7)\n"
       "wall 1 nextsector 1: its nextwall 7 belongs to no sector\n"},
      {"runs overlapping", [](Tmap* m) { m->sector[1].wallptr = 2; }, nullptr,
       "sector 1 wallptr 2: its walls 2..5 overlap those of sector 0 (0..3)\n"
       "wall 1 nextsector 1: its nextwall 7 belongs to no sector\n"},
      {"sprite without a sector", [](Tmap* m) { m->sprite[1].sectnum = -1; }, nullptr,
       "sprite 1 sectnum -1: outside the sector array (0..1)\n"},
      {"sprite past the sectors", [](Tmap* m) { m->sprite[0].sectnum = 2; }, nullptr,
       "sprite 0 sectnum 2: outside the sector array (0..1)\n"},
      {"file cut short", nullptr, [](std::string& b) { b.resize(b.size() - 10); },
       "file length 440: cut short, the counts need 450 bytes\n"},
      {"bytes after the last sprite", nullptr, [](std::string& b) { b += "extra"; },
       "file length 455: 5 trailing bytes after the last sprite\n"},
      {"sector with walls but no wall array",
       [](Tmap* m) {
         MapResize(m, 1, 0, 0);
         m->sector[0].wallnum = 1;
       },
       nullptr, "sector 0 wallptr 0: outside the wall array (empty)\n"},
      {"problems in file, sector, wall, sprite order",
       [](Tmap* m) {
         m->sprite[0].sectnum = 7;
         m->wall[6].point2 = 100;
         m->sector[1].wallnum = -1;
       },
       [](std::string& b) { b += "x"; },
       "file length 451: 1 trailing bytes after the last sprite\n"
       "sector 1 wallnum -1: negative\n"
       "wall 1 nextsector 1: its nextwall 7 belongs to no sector\n"
       "wall 6 point2 100: outside the wall array (0..7)\n"
       "sprite 0 sectnum 7: outside the sector array (0..1)\n"},
  };
  for (const auto& f : faults) {
    Tmap* m = TwoRooms();
    if (f.change) f.change(m);
    std::string bytes = Bytes(m);
    if (f.bytes) f.bytes(bytes);
    RunResult r = Check(bytes);
    std::string expected = f.lines;
    size_t n = 0;
    for (char c : expected) n += c == '\n';
    expected += std::to_string(n) + (n == 1 ? " problem\n" : " problems\n");
    EXPECT_EQ(r.status, 1) << f.name;
    EXPECT_EQ(r.out, expected) << f.name;
  }
}

TEST(PlantoolCheck, CountWithNoRecordsBehindItIsOneProblem) {
  // A sector count of 65535 and the file ending right after it: the missing records
  // (and the counts after them) read as zeros, which relate to nothing.
  std::string bytes(22, '\0');
  bytes[0] = 7;
  bytes[20] = bytes[21] = '\xff';
  RunResult r = Check(bytes);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "file length 22: cut short, the counts need 2621426 bytes\n1 problem\n");
}

TEST(PlantoolCheck, WhatIsNoMapFileIsAProblem) {
  // A directory reads as nothing and a device as an endless run of zeros: both would look
  // like an empty sound level.
  std::string dir = ScratchDir();
  ASSERT_EQ(mkdir((dir + "/folder.map").c_str(), 0755), 0);
  for (const char* path : {"folder.map", "/dev/zero"}) {
    RunResult r = RunProgram("plantool", {"check", path}, dir);
    EXPECT_EQ(r.status, 1) << path;
    EXPECT_EQ(r.out, std::string("file ") + path + ": not a regular file\n1 problem\n");
  }
}

TEST(PlantoolCheck, LargeBrokenLevelReportsEveryRecord) {
  // 32767 sectors of one wall each, walls pointing past the array: one line per record.
  Tmap* m = MapNew();
  MapResize(m, 32767, 32767, 0);
  for (int i = 0; i < 32767; ++i) {
    m->sector[i].wallptr = static_cast<int16_t>(i);
    m->sector[i].wallnum = 1;
    m->wall[i].point2 = -32768;
    m->wall[i].nextwall = -1;
    m->wall[i].nextsector = -1;
  }
  RunResult r = Check(Bytes(m));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("wall 32766 point2 -32768: outside the wall array (0..32766)\n"),
            std::string::npos);
  EXPECT_EQ(r.out.substr(r.out.size() - 15), "32767 problems\n");
}

TEST(CheckLevel, OverlapOfManyLongRunsIsReportedOncePerSector) {
  // Every sector claims nearly the whole wall array: reported, and the walk stays linear.
  Tmap* m = MapNew();
  MapResize(m, 3, 8, 0);
  for (int w = 0; w < 8; ++w) {
    m->wall[w].point2 = static_cast<int16_t>((w + 1) % 8);
    m->wall[w].nextwall = m->wall[w].nextsector = -1;
  }
  for (int s = 0; s < 3; ++s) {
    m->sector[s].wallptr = static_cast<int16_t>(s);
    m->sector[s].wallnum = static_cast<int16_t>(8 - s);
  }
  std::vector<std::string> got;
  for (const Problem& p : CheckLevel(m, -1)) got.push_back(p.message);
  MapFree(m);
  std::vector<std::string> expected = {
      "sector 1 wallptr 1: its walls 1..7 overlap those of sector 0 (0..7)",
      "sector 2 wallptr 2: its walls 2..7 overlap those of sector 0 (0..7)",
  };
  EXPECT_EQ(got, expected);
}

}  // namespace
