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
  // The rows of the tests below rely on these exact indices: eight walls, two sectors and two
  // sprites make the ranges (0..7) and (0..1) in the expected messages. Adding a wall or a sprite
  // here changes those lines and the 450-byte file length too.
  Tmap* m = MapNew();
  MapPoint a[] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}};
  MapPoint b[] = {{1024, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}};
  MapAddSector(m, a, 4, 0, -8192);
  MapAddSector(m, b, 4, 0, -8192);
  // Linking has to wait until both rooms are in, since it pairs walls of different sectors. It
  // leaves wall 1 with nextwall 7 and nextsector 1, and wall 7 with nextwall 1 and nextsector 0,
  // which the broken rows then overwrite one field at a time.
  MapLinkWalls(m);
  Tsprite s = MapSprite(21, 512, 512);
  s.sectnum = 0;
  MapAddSprite(m, s);
  // Only x and sectnum change for the second sprite, so y stays 512 and it stands at (1500,512),
  // between x = 1024 and x = 2048.
  s.x = 1500;
  s.sectnum = 1;
  MapAddSprite(m, s);
  return m;
}

// A hall with a pillar in it (one sector of two loops), a room east of it, a room south of it
// and a corridor east of the room, every shared wall split where the rooms meet and joined
// both ways. One sprite stands in each room, one on the wall the hall shares with the east
// room, one on a corner of the corridor; the start stands in the hall, beside the pillar.
Tmap* LinkedRooms() {
  Tmap* m = MapNew();
  // The extra corner at (4096,2048) splits the hall's east side, so that wall 1,
  // (4096,0)-(4096,2048), is the exact reverse of the east room's last wall. Without it the two
  // would not share both ends.
  MapPoint hall[] = {{0, 0}, {4096, 0}, {4096, 2048}, {4096, 4096}, {0, 4096}};
  // The pillar's corners run the opposite way round from the hall's, as an inner loop cut out of
  // the room.
  MapPoint pillar[] = {{1024, 1024}, {1024, 2048}, {2048, 2048}, {2048, 1024}};
  MapPoint east[] = {{4096, 0}, {6144, 0}, {6144, 2048}, {4096, 2048}};
  MapPoint south[] = {{0, 4096}, {4096, 4096}, {4096, 6144}, {0, 6144}};
  MapPoint corridor[] = {{6144, 0}, {8192, 0}, {8192, 2048}, {6144, 2048}};
  MapAddSector(m, hall, 5, 0, -8192);
  MapAddSector(m, pillar, 4, 0, -8192);
  // The hall has walls 0..4 and the pillar 5..8, side by side in the array, so a count of 9 covers
  // both loops. This must happen before the next sector is added: lowering numsectors to 1 drops
  // the pillar's own record, and the east room then becomes sector 1, the south room 2 and the
  // corridor 3.
  m->sector[0].wallnum = 9;  // the pillar's loop belongs to the hall
  m->numsectors = 1;
  MapAddSector(m, east, 4, 0, -8192);
  MapAddSector(m, south, 4, 0, -8192);
  MapAddSector(m, corridor, 4, 0, -8192);
  MapLinkWalls(m);
  // The sprite at (4096,1000) touches the hall as well as the east room, and the one at
  // (6144,2048) touches the east room as well as the corridor. Each names just one of the two, and
  // no warning is expected, so a point on a boundary must count as inside the sector it names.
  const struct {
    int32_t x, y;
    int16_t sector;
  } sprites[] = {{512, 512, 0},   {5000, 1000, 1}, {2000, 5000, 2},
                 {7000, 1000, 3}, {4096, 1000, 1}, {6144, 2048, 3}};
  for (const auto& p : sprites) {
    Tsprite s = MapSprite(21, p.x, p.y);
    s.sectnum = p.sector;
    MapAddSprite(m, s);
  }
  m->playerstart.posx = 3000;
  m->playerstart.posy = 1500;
  return m;
}

// Runs the program itself on a file image in a scratch directory, so a test sees the exit status
// and both output streams as a user would. Taking bytes rather than a map lets a test cut or
// extend the image first.
RunResult Check(const std::string& bytes) {
  std::string dir = ScratchDir();
  WriteFile(dir + "/level.map", bytes);
  return RunProgram("plantool", {"check", "level.map"}, dir);
}

// Takes ownership of the map: it is freed once its image is made, so the caller must not touch the
// pointer afterwards.
std::string Bytes(Tmap* m) {
  std::string b = MapBytes(m);
  MapFree(m);
  return b;
}

// Builders are stored rather than built maps, so each level is made only when its turn comes and
// Bytes can free it. The empty level has no sector for its start to stand in and must still pass.
TEST(PlantoolCheck, SoundLevelsHaveNoProblems) {
  const struct {
    const char* name;
    std::function<Tmap*()> make;
  } cases[] = {
      {"two rooms", TwoRooms},
      {"demo level", BuildDemoLevel},
      {"empty level", MapNew},
      {"linked rooms, things on walls and corners", LinkedRooms},
      {"room with a pillar: two loops in one sector",
       [] {
         Tmap* m = MapNew();
         MapPoint outer[] = {{0, 0}, {4096, 0}, {4096, 4096}, {0, 4096}};
         MapPoint pillar[] = {{1024, 1024}, {1024, 2048}, {2048, 2048}, {2048, 1024}};
         MapAddSector(m, outer, 4, 0, -8192);
         MapAddSector(m, pillar, 4, 0, -8192);
         // Same joining as in LinkedRooms: 4 outer walls and 4 pillar walls make one run of 8, and
         // the second sector record is dropped.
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

// One way of breaking TwoRooms, with what must come of it. Either function may be null and is then
// skipped. The text in lines leaves out the closing count, which the test works out itself, and
// kinds is a single string with one space between entries.
struct Fault {
  const char* name;
  std::function<void(Tmap*)> change;        // applied to the two rooms
  std::function<void(std::string&)> bytes;  // then to the file image, when set
  const char* lines;                        // every problem line, in order
  const char* kinds;                        // the kind of each line, in order
};

// Checks each row twice: the kinds and severities through CheckLevel in this process, and the
// printed text and exit status through the program. Every row has to produce errors only, because
// the test expects status 1 and the short form of the closing count.
TEST(PlantoolCheck, EachFaultGetsItsOwnLines) {
  // One changed field may show at two records. With wall 1's nextwall at 300, wall 7 still names
  // wall 1 and reports the mismatch from its side. A sector with an unusable run owns no walls at
  // all: with wallnum 9 the run 4..12 would take in wall 7, yet wall 7 is said to belong to no
  // sector. The full length is 22 + 2*40 + 2 + 8*32 + 2 + 2*44 = 450 bytes, so dropping 10 gives
  // 440.
  const Fault faults[] = {
      {"point2 outside the array", [](Tmap* m) { m->wall[2].point2 = 900; }, nullptr,
       "wall 2 point2 900: outside the wall array (0..7)\n", "wall_point2_range"},
      {"point2 negative", [](Tmap* m) { m->wall[6].point2 = -1; }, nullptr,
       "wall 6 point2 -1: outside the wall array (0..7)\n", "wall_point2_range"},
      {"point2 into another sector", [](Tmap* m) { m->wall[1].point2 = 5; }, nullptr,
       "wall 1 point2 5: leaves the walls of sector 0 (0..3)\n", "wall_point2_leaves_sector"},
      {"two walls lead to one", [](Tmap* m) { m->wall[1].point2 = 3; }, nullptr,
       "wall 2 point2 3: wall 1 leads there already, so the loop of sector 0 does not close\n",
       "wall_point2_shared"},
      {"nextwall outside the array", [](Tmap* m) { m->wall[1].nextwall = 300; }, nullptr,
       "wall 1 nextwall 300: outside the wall array (0..7)\n"
       "wall 7 nextwall 1: wall 1's nextwall is 300, not 7\n",
       "wall_nextwall_range wall_nextwall_mismatch"},
      {"nextwall to the wrong wall", [](Tmap* m) { m->wall[1].nextwall = 4; }, nullptr,
       "wall 1 nextwall 4: wall 4's nextwall is -1, not 1\n"
       "wall 7 nextwall 1: wall 1's nextwall is 4, not 7\n",
       "wall_nextwall_mismatch wall_nextwall_mismatch"},
      {"nextsector outside the array", [](Tmap* m) { m->wall[1].nextsector = 9; }, nullptr,
       "wall 1 nextsector 9: outside the sector array (0..1)\n", "wall_nextsector_range"},
      {"nextsector -2", [](Tmap* m) { m->wall[7].nextsector = -2; }, nullptr,
       "wall 7 nextsector -2: outside the sector array (0..1)\n", "wall_nextsector_range"},
      {"nextsector naming its own sector", [](Tmap* m) { m->wall[1].nextsector = 0; }, nullptr,
       "wall 1 nextsector 0: its nextwall 7 belongs to sector 1\n", "wall_nextsector_mismatch"},
      {"nextwall without nextsector", [](Tmap* m) { m->wall[1].nextsector = -1; }, nullptr,
       "wall 1 nextwall 7: set while nextsector is -1\n", "wall_nextwall_without_nextsector"},
      {"nextsector without nextwall", [](Tmap* m) { m->wall[7].nextwall = -1; }, nullptr,
       "wall 1 nextwall 7: wall 7's nextwall is -1, not 1\n"
       "wall 7 nextsector 0: set while nextwall is -1\n",
       "wall_nextwall_mismatch wall_nextsector_without_nextwall"},
      {"wallptr outside the array", [](Tmap* m) { m->sector[1].wallptr = 40; }, nullptr,
       "sector 1 wallptr 40: outside the wall array (0..7)\n"
       "wall 1 nextsector 1: its nextwall 7 belongs to no sector\n",
       "sector_wallptr_range wall_nextsector_no_owner"},
      {"wallnum negative", [](Tmap* m) { m->sector[1].wallnum = -4; }, nullptr,
       "sector 1 wallnum -4: negative\n"
       "wall 1 nextsector 1: its nextwall 7 belongs to no sector\n",
       "sector_wallnum_negative wall_nextsector_no_owner"},
      {"wallnum past the end", [](Tmap* m) { m->sector[1].wallnum = 9; }, nullptr,
       "sector 1 wallnum 9: the walls 4..12 run past the wall array (0..7)\n"
       "wall 1 nextsector 1: its nextwall 7 belongs to no sector\n",
       "sector_walls_past_end wall_nextsector_no_owner"},
      {"runs overlapping", [](Tmap* m) { m->sector[1].wallptr = 2; }, nullptr,
       "sector 1 wallptr 2: its walls 2..5 overlap those of sector 0 (0..3)\n"
       "wall 1 nextsector 1: its nextwall 7 belongs to no sector\n",
       "sector_walls_overlap wall_nextsector_no_owner"},
      {"runs sharing only their end wall", [](Tmap* m) { m->sector[1].wallptr = 3; }, nullptr,
       "sector 1 wallptr 3: its walls 3..6 overlap those of sector 0 (0..3)\n"
       "wall 1 nextsector 1: its nextwall 7 belongs to no sector\n",
       "sector_walls_overlap wall_nextsector_no_owner"},
      {"sprite without a sector", [](Tmap* m) { m->sprite[1].sectnum = -1; }, nullptr,
       "sprite 1 sectnum -1: outside the sector array (0..1)\n", "sprite_sectnum_range"},
      {"sprite past the sectors", [](Tmap* m) { m->sprite[0].sectnum = 2; }, nullptr,
       "sprite 0 sectnum 2: outside the sector array (0..1)\n", "sprite_sectnum_range"},
      {"version other than 7", [](Tmap* m) { m->version = -1; }, nullptr,
       "file version -1: not a version-7 level\n", "file_version"},
      {"file cut short", nullptr, [](std::string& b) { b.resize(b.size() - 10); },
       "file length 440: cut short, the counts need 450 bytes\n", "file_cut_short"},
      {"bytes after the last sprite", nullptr, [](std::string& b) { b += "extra"; },
       "file length 455: 5 trailing bytes after the last sprite\n", "file_trailing_bytes"},
      {"sector with walls but no wall array",
       [](Tmap* m) {
         // Leaves one sector, no walls and no sprites. The count of 1 set next is needed to have
         // wallptr looked at, since a sector with wallnum 0 gets its line without its wallptr
         // being followed.
         MapResize(m, 1, 0, 0);
         m->sector[0].wallnum = 1;
       },
       nullptr, "sector 0 wallptr 0: outside the wall array (empty)\n", "sector_wallptr_range"},
      {"problems in file, sector, wall, sprite order",
       [](Tmap* m) {
         // The edits go from sprite to wall to sector, the reverse of the expected lines, so the
         // order of the report cannot come from the order of the changes. Wall 6 still gets its
         // range line although sector 1, which held it, has lost its run.
         m->sprite[0].sectnum = 7;
         m->wall[6].point2 = 100;
         m->sector[1].wallnum = -1;
       },
       [](std::string& b) { b += "x"; },
       "file length 451: 1 trailing bytes after the last sprite\n"
       "sector 1 wallnum -1: negative\n"
       "wall 1 nextsector 1: its nextwall 7 belongs to no sector\n"
       "wall 6 point2 100: outside the wall array (0..7)\n"
       "sprite 0 sectnum 7: outside the sector array (0..1)\n",
       "file_trailing_bytes sector_wallnum_negative wall_nextsector_no_owner wall_point2_range "
       "sprite_sectnum_range"},
  };
  for (const auto& f : faults) {
    // A fresh level for every row keeps one row's damage out of the next.
    Tmap* m = TwoRooms();
    if (f.change) f.change(m);
    // The image is made after the map is changed and before the bytes are, so a byte change works
    // on the finished file. It is a separate string and outlives the map freed below.
    std::string bytes = MapBytes(m);
    if (f.bytes) f.bytes(bytes);
    std::string kinds;
    // The length passed is that of the changed image, while the map in memory stays whole. For the
    // cut file CheckLevel therefore learns of the cut from 440 against 450 alone, whereas the
    // program below really reads the short file.
    for (const Problem& p : CheckLevel(m, static_cast<int64_t>(bytes.size()))) {
      kinds += (kinds.empty() ? "" : " ") + p.kind;
      EXPECT_EQ(p.severity, Severity::ERROR) << f.name << ": " << p.message;
    }
    MapFree(m);
    EXPECT_EQ(kinds, f.kinds) << f.name;
    RunResult r = Check(bytes);
    std::string expected = f.lines;
    // Each problem is one line, so counting newlines gives the number in the closing line: two
    // lines end in \"2 problems\", one line in \"1 problem\".
    size_t n = 0;
    for (char c : expected) n += c == '\n';
    expected += std::to_string(n) + (n == 1 ? " problem\n" : " problems\n");
    EXPECT_EQ(r.status, 1) << f.name;
    EXPECT_EQ(r.out, expected) << f.name;
  }
}

// Sets the count of records against the length of the file: 22 bytes of header, 65535 sectors of
// 40 bytes and two further counts of 2 bytes each make the 2621426 in the message.
TEST(PlantoolCheck, CountWithNoRecordsBehindItIsOneProblem) {
  // A sector count of 65535 and the file ending right after it: the missing records
  // (and the counts after them) read as zeros, which relate to nothing.
  std::string bytes(22, '\0');
  // Numbers are stored low byte first, so this byte alone makes the version 7. Bytes 20 and 21 are
  // the sector count; both at 0xff must read as 65535 and not as -1.
  bytes[0] = 7;
  bytes[20] = bytes[21] = '\xff';
  RunResult r = Check(bytes);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "file length 22: cut short, the counts need 2621426 bytes\n1 problem\n");
}

TEST(PlantoolCheck, WhatIsNoMapFileIsRefusedAsAnInput) {
  // A directory reads as nothing and a device as an endless run of zeros: both would look
  // like an empty sound level, so neither is checked.
  std::string dir = ScratchDir();
  // Asserted, because without the directory the first row would meet a missing file and test a
  // different refusal.
  ASSERT_EQ(mkdir((dir + "/folder.map").c_str(), 0755), 0);
  const std::pair<const char*, const char*> cases[] = {
      {"folder.map", "Is a directory"}, {"/dev/zero", "not a regular file"}};
  // Status 3 marks an input that could not be taken, as opposed to 1 for a level with errors. The
  // reason goes to the error stream and nothing to the output. The device has an absolute path, so
  // the working directory does not matter to it.
  for (const auto& [path, reason] : cases) {
    RunResult r = RunProgram("plantool", {"check", path}, dir);
    EXPECT_EQ(r.status, 3) << path;
    EXPECT_EQ(r.out, "") << path;
    EXPECT_EQ(r.err, std::string("plantool: ") + path + ": " + reason + "\n");
  }
}

TEST(PlantoolCheck, LargeBrokenLevelReportsEveryRecord) {
  // 32767 sectors of one wall each, walls pointing past the array: one line per record.
  Tmap* m = MapNew();
  // 32767 is the largest value a signed 16-bit index can hold, so the last sector's wallptr,
  // 32766, still fits in the cast below.
  MapResize(m, 32767, 32767, 0);
  for (int i = 0; i < 32767; ++i) {
    m->sector[i].wallptr = static_cast<int16_t>(i);
    m->sector[i].wallnum = 1;
    // The lowest 16-bit value, to show that it is printed with its sign and not wrapped into a
    // valid index.
    m->wall[i].point2 = -32768;
    m->wall[i].nextwall = -1;
    m->wall[i].nextsector = -1;
  }
  RunResult r = Check(Bytes(m));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("wall 32766 point2 -32768: outside the wall array (0..32766)\n"),
            std::string::npos);
  // Each sector of one wall is also too small to be a room: two lines per sector and wall.
  EXPECT_NE(r.out.find("sector 32766 wallnum 1: fewer than 3 walls\n"), std::string::npos);
  // The tail is 15 characters long with its newline. Two lines for each of the 32767 sectors and
  // their walls give 65534, and since no warning count follows, the walls, which all sit at one
  // point, add no zero-length lines while point2 is out of range.
  EXPECT_EQ(r.out.substr(r.out.size() - 15), "65534 problems\n");
}

TEST(CheckLevel, OverlapOfManyLongRunsIsReportedOncePerSector) {
  // Every sector claims nearly the whole wall array: reported, and the walk stays linear.
  Tmap* m = MapNew();
  MapResize(m, 3, 8, 0);
  for (int w = 0; w < 8; ++w) {
    // The eight walls form one closed ring, 7 leading back to 0, so no point2 is out of range and
    // the overlaps are the only errors left.
    m->wall[w].point2 = static_cast<int16_t>((w + 1) % 8);
    m->wall[w].nextwall = m->wall[w].nextsector = -1;
  }
  for (int s = 0; s < 3; ++s) {
    // Sector s claims walls s to 7: 0..7, 1..7 and 2..7. Sector 2 overlaps both others but is
    // reported once, against sector 0.
    m->sector[s].wallptr = static_cast<int16_t>(s);
    m->sector[s].wallnum = static_cast<int16_t>(8 - s);
  }
  std::vector<std::string> got;
  // A length of -1 means that the file length is not known, so no line about the file is expected.
  for (const Problem& p : CheckLevel(m, -1))
    if (p.severity == Severity::ERROR) got.push_back(p.message);  // every wall sits at (0,0)
  MapFree(m);
  std::vector<std::string> expected = {
      "sector 1 wallptr 1: its walls 1..7 overlap those of sector 0 (0..7)",
      "sector 2 wallptr 2: its walls 2..7 overlap those of sector 0 (0..7)",
  };
  EXPECT_EQ(got, expected);
}

// ---- the problems of rooms that cannot be rooms, and of things placed outside them ----

constexpr Severity E = Severity::ERROR, W = Severity::WARNING;

// The expected form of one Problem, field by field. The index is -1 for the file and the start,
// which have no number of their own.
struct Want {
  Severity severity;
  const char* kind;
  const char* record;
  int64_t index;
  const char* message;
};

// Turns a problem into one string, so that whole lists can be compared at once and a failure shows
// readable text. A warning about wall 8 becomes \"warning wall_zero_length wall 8: wall 8: zero
// length at (0,2048)\".
std::string Describe(Severity severity, const std::string& kind, const std::string& record,
                     int64_t index, const std::string& message) {
  return std::string(severity == E ? "error " : "warning ") + kind + " " + record + " " +
         std::to_string(index) + ": " + message;
}

// A single closed loop with the start on its first corner, as a level of one room.
Tmap* Room(std::vector<MapPoint> points) {
  // Needs at least one point, since the start is taken from points[0]. A start on a corner counts
  // as inside, which keeps a start_in_no_sector warning out of the cases built on this.
  Tmap* m = MapNew();
  MapAddSector(m, points.data(), static_cast<int>(points.size()), 0, -8192);
  m->playerstart.posx = points[0].x;
  m->playerstart.posy = points[0].y;
  return m;
}

// Two loops made one sector: the second loop's sector record is dropped.
Tmap* TwoLoops(std::vector<MapPoint> first, std::vector<MapPoint> second) {
  Tmap* m = Room(first);
  MapAddSector(m, second.data(), static_cast<int>(second.size()), 0, -8192);
  // The second loop's walls follow the first's directly, so the sum of both sizes is one unbroken
  // run: 4 and 1 points give walls 0..4, with wall 4 a loop of its own.
  m->sector[0].wallnum = static_cast<int16_t>(first.size() + second.size());
  m->numsectors = 1;
  return m;
}

// Compares the complete list for each level, so an additional, missing or reordered problem fails
// the case as much as a wrong text.
TEST(CheckLevel, EachNewProblemHasItsSeverityKindRecordAndIndex) {
  const struct {
    const char* name;
    std::function<Tmap*()> make;
    // Added only to the length handed to CheckLevel; no bytes are appended anywhere.
    int64_t extra_bytes;  // after the level's image
    std::vector<Want> want;
  } cases[] = {
      {"sector with no walls",
       [] {
         Tmap* m = TwoRooms();
         m->sector[1].wallnum = 0;
         m->sector[1].wallptr = 999;  // never followed
         // The shared walls are unlinked because sector 1 no longer owns wall 7. Left joined, wall
         // 1 would add a wall_nextsector_no_owner line.
         m->wall[1].nextwall = m->wall[1].nextsector = -1;
         m->wall[7].nextwall = m->wall[7].nextsector = -1;
         return m;  // sprite 1 stood in sector 1: a broken sector leaves placement unjudged
       },
       0,
       {{E, "sector_wallnum_zero", "sector", 1, "sector 1 wallnum 0: no walls"}}},
      {"sector of two walls",
       [] {
         Tmap* m = TwoRooms();
         // Walls 8 and 9 run out and back between the same two points, so both have length and the
         // loop closes; only the number of walls is wrong.
         MapPoint p[] = {{0, 2048}, {1024, 2048}};
         MapAddSector(m, p, 2, 0, -8192);
         return m;
       },
       0,
       {{E, "sector_too_few_walls", "sector", 2, "sector 2 wallnum 2: fewer than 3 walls"}}},
      {"sector of one wall, which leads to itself",
       [] {
         Tmap* m = TwoRooms();
         // With a single point the wall ends where it starts, which is why a zero-length warning
         // comes with the error.
         MapPoint p[] = {{0, 2048}};
         MapAddSector(m, p, 1, 0, -8192);
         return m;
       },
       0,
       {{E, "sector_too_few_walls", "sector", 2, "sector 2 wallnum 1: fewer than 3 walls"},
        {W, "wall_zero_length", "wall", 8, "wall 8: zero length at (0,2048)"}}},
      {"sector of two two-wall loops",
       [] {
         // Four walls satisfy the count of at least 3 for the sector, so only following each loop
         // shows that both have 2. A loop is named by its lowest wall, here 0 and 2.
         return TwoLoops({{0, 0}, {100, 0}}, {{0, 50}, {100, 50}});
       },
       0,
       {{E, "sector_loop_too_short", "sector", 0,
         "sector 0 wallnum 4: the wall loop through wall 0 has 2 walls, fewer than 3"},
        {E, "sector_loop_too_short", "sector", 0,
         "sector 0 wallnum 4: the wall loop through wall 2 has 2 walls, fewer than 3"}}},
      {"room with a one-wall loop in it",
       [] {
         return TwoLoops({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{50, 50}});
       },
       0,
       {{E, "sector_loop_too_short", "sector", 0,
         "sector 0 wallnum 5: the wall loop through wall 4 has 1 wall, fewer than 3"},
        {W, "wall_zero_length", "wall", 4, "wall 4: zero length at (50,50)"}}},
      {"shared wall whose other side ends elsewhere",
       [] {
         Tmap* m = TwoRooms();
         // A wall ends where its point2 starts, so moving the start of wall 4 also moves the end
         // of wall 7. Wall 7 now runs to (1024,-100) while wall 1 still starts at (1024,0), and
         // each side reports the other.
         m->wall[4].y = -100;  // the east room's corner moves; the west room's stays
         return m;
       },
       0,
       {{E, "wall_nextwall_not_reversed", "wall", 1,
         "wall 1 nextwall 7: wall 7 runs (1024,1024)-(1024,-100), not the reverse of "
         "(1024,0)-(1024,1024)"},
        {E, "wall_nextwall_not_reversed", "wall", 7,
         "wall 7 nextwall 1: wall 1 runs (1024,0)-(1024,1024), not the reverse of "
         "(1024,1024)-(1024,-100)"}}},
      {"shared wall linked to a parallel wall",
       [] {
         Tmap* m = TwoRooms();
         // Wall 3 (west edge, (0,1024) to (0,0)) and wall 5 (east edge) name each other.
         m->wall[3].nextwall = 5;
         // The two walls name each other and each other's true sectors, so the index checks find
         // nothing and only the comparison of the end points can tell that they do not meet.
         m->wall[3].nextsector = 1;
         m->wall[5].nextwall = 3;
         m->wall[5].nextsector = 0;
         return m;
       },
       0,
       {{E, "wall_nextwall_not_reversed", "wall", 3,
         "wall 3 nextwall 5: wall 5 runs (2048,0)-(2048,1024), not the reverse of "
         "(0,1024)-(0,0)"},
        {E, "wall_nextwall_not_reversed", "wall", 5,
         "wall 5 nextwall 3: wall 3 runs (0,1024)-(0,0), not the reverse of "
         "(2048,0)-(2048,1024)"}}},
      {"wall of no length",
       [] {
         // The repeated point makes wall 1 start and end at (1024,0) and moves the shared side to
         // wall 2, which links to the east room as usual. The room remains closed, so this is a
         // warning only.
         Tmap* m = Room({{0, 0}, {1024, 0}, {1024, 0}, {1024, 1024}, {0, 1024}});
         MapPoint east[] = {{1024, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}};
         MapAddSector(m, east, 4, 0, -8192);
         MapLinkWalls(m);
         return m;
       },
       0,
       {{W, "wall_zero_length", "wall", 1, "wall 1: zero length at (1024,0)"}}},
      {"sprite in the other room than its sectnum says",
       [] {
         Tmap* m = TwoRooms();
         // The sprite itself does not move: it stays at (512,512) in sector 0, and the message
         // names that sector as the one found.
         m->sprite[0].sectnum = 1;
         return m;
       },
       0,
       {{W, "sprite_not_in_sectnum", "sprite", 0,
         "sprite 0 sectnum 1: sector 1 does not contain (512,512); sector 0 does"}}},
      {"sprite outside every room",
       [] {
         Tmap* m = TwoRooms();
         m->sprite[1].x = 5000;
         return m;
       },
       0,
       {{W, "sprite_in_no_sector", "sprite", 1, "sprite 1: (5000,512) inside no sector"}}},
      {"sprite outside every room, with no sector either",
       [] {
         Tmap* m = TwoRooms();
         // One unit past the east room's edge at x = 2048, which would still count as inside. The
         // bad sectnum does not stop the search for a room, so both lines are expected.
         m->sprite[1].x = 2049;
         m->sprite[1].sectnum = -1;
         return m;
       },
       0,
       {{E, "sprite_sectnum_range", "sprite", 1,
         "sprite 1 sectnum -1: outside the sector array (0..1)"},
        {W, "sprite_in_no_sector", "sprite", 1, "sprite 1: (2049,512) inside no sector"}}},
      {"sprite with no sector, standing in a room",
       [] {
         Tmap* m = TwoRooms();
         // Its position, (1500,512), is still in sector 1. A bad sectnum gives its error, but no
         // warning follows for a sprite that stands in some room.
         m->sprite[1].sectnum = 2;
         return m;
       },
       0,
       {{E, "sprite_sectnum_range", "sprite", 1,
         "sprite 1 sectnum 2: outside the sector array (0..1)"}}},
      {"start outside every room",
       [] {
         Tmap* m = TwoRooms();
         m->playerstart.posx = -1;
         m->playerstart.posy = 20;
         return m;
       },
       0,
       {{W, "start_in_no_sector", "start", -1, "start: (-1,20) inside no sector"}}},
      {"placement waits while a loop is broken",
       [] {
         Tmap* m = TwoRooms();
         // In a sound level this sprite and this start would each get a warning. With wall 6
         // broken, the extent of sector 1 is unknown, so nothing can be said to lie in no sector.
         m->sprite[1].x = 5000;
         m->playerstart.posx = -1;
         m->wall[6].point2 = 100;
         return m;
       },
       0,
       {{E, "wall_point2_range", "wall", 6, "wall 6 point2 100: outside the wall array (0..7)"}}},
      {"a sprite's own sector is not judged while broken, others still are",
       [] {
         // Neither sprite gets a line. Sprite 0 names a sector that cannot be tested, and sprite
         // 1, though outside the sector it names, may stand in the broken one.
         Tmap* m = TwoRooms();
         m->sprite[0].sectnum = 1;  // stands in sound sector 0, names broken sector 1
         m->sprite[1].sectnum = 0;  // stands in broken sector 1, names sound sector 0
         m->wall[6].point2 = 100;
         return m;
       },
       0,
       {{E, "wall_point2_range", "wall", 6, "wall 6 point2 100: outside the wall array (0..7)"}}},
      {"every group, in order",
       [] {
         Tmap* m = TwoRooms();
         MapPoint p[] = {{0, 2048}, {1024, 2048}};
         // The added sector is too small, but its two walls close, so placement is still judged
         // and the sprite and start warnings appear. The image is 554 bytes, 450 plus one sector
         // of 40 and two walls of 32, and the 3 extra make 557.
         MapAddSector(m, p, 2, 0, -8192);
         m->wall[4].y = -100;
         m->sprite[0].sectnum = 1;
         m->sprite[1].x = 5000;
         m->playerstart.posy = -1;
         return m;
       },
       3,
       {{E, "file_trailing_bytes", "file", -1,
         "file length 557: 3 trailing bytes after the last sprite"},
        {E, "sector_too_few_walls", "sector", 2, "sector 2 wallnum 2: fewer than 3 walls"},
        {E, "wall_nextwall_not_reversed", "wall", 1,
         "wall 1 nextwall 7: wall 7 runs (1024,1024)-(1024,-100), not the reverse of "
         "(1024,0)-(1024,1024)"},
        {E, "wall_nextwall_not_reversed", "wall", 7,
         "wall 7 nextwall 1: wall 1 runs (1024,0)-(1024,1024), not the reverse of "
         "(1024,1024)-(1024,-100)"},
        {W, "sprite_not_in_sectnum", "sprite", 0,
         "sprite 0 sectnum 1: sector 1 does not contain (512,512); sector 0 does"},
        {W, "sprite_in_no_sector", "sprite", 1, "sprite 1: (5000,512) inside no sector"},
        {W, "start_in_no_sector", "start", -1, "start: (0,-1) inside no sector"}}},
  };
  for (const auto& c : cases) {
    Tmap* m = c.make();
    // The length comes from the level's own image, so without extra bytes it agrees with the
    // counts and no line about the file appears.
    const int64_t length = static_cast<int64_t>(MapBytes(m).size()) + c.extra_bytes;
    std::vector<std::string> got, want;
    for (const Problem& p : CheckLevel(m, length))
      got.push_back(Describe(p.severity, p.kind, p.record, p.index, p.message));
    for (const Want& w : c.want)
      want.push_back(Describe(w.severity, w.kind, w.record, w.index, w.message));
    EXPECT_EQ(got, want) << c.name;
    MapFree(m);
  }
}

// Warnings do not change the exit status. They are printed with a prefix, and the closing line
// then splits the total into errors and warnings, unlike the plain count of a report that has
// errors only.
TEST(PlantoolCheck, WarningsAloneLeaveTheLevelPassing) {
  Tmap* m = TwoRooms();
  m->sprite[1].x = 5000;
  RunResult r = Check(Bytes(m));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "warning: sprite 1: (5000,512) inside no sector\n"
            "1 problem (0 errors, 1 warning)\n");
}

TEST(CheckLevel, StackedRoomsLeaveTheRestUnplacedWithOneLine) {
  // 8000 sound triangles stacked on one another and 2000 sprites in the corner of their common
  // box that none of them covers: asking every triangle about every sprite would take the
  // better part of a minute under the sanitizers, so the placement stops at its budget and
  // says where.
  constexpr int kRooms = 8000, kSprites = 2000;
  Tmap* m = MapNew();
  // 8000 triangles need 24000 walls, and the last wallptr is 23997, within the signed 16-bit range
  // of the cast below.
  MapResize(m, kRooms, 3 * kRooms, kSprites);
  for (int s = 0; s < kRooms; ++s) {
    m->sector[s].wallptr = static_cast<int16_t>(3 * s);
    m->sector[s].wallnum = 3;
    // A point is inside when x + y is at most 1 << 20, the long side running between the last two
    // corners.
    const MapPoint corner[] = {{0, 0}, {1 << 20, 0}, {0, 1 << 20}};
    for (int k = 0; k < 3; ++k) {
      Twall& w = m->wall[3 * s + k];
      w.x = corner[k].x;
      w.y = corner[k].y;
      w.point2 = static_cast<int16_t>(3 * s + (k + 1) % 3);
      w.nextwall = w.nextsector = -1;
    }
  }
  for (int i = 0; i < kSprites; ++i) {
    // For sprite i, x + y is 2097150 - i, far above 1048576 even at i = 1999, so it is outside the
    // long side. Both coordinates remain below 1 << 20, so a test against the bounding box alone
    // cannot rule the triangles out.
    m->sprite[i] = MapSprite(21, (1 << 20) - 1 - i, (1 << 20) - 1);
    m->sprite[i].sectnum = static_cast<int16_t>(i % kRooms);
  }
  const std::vector<Problem> problems = CheckLevel(m, -1);
  // Freed before the assertion below, which would leave the function early on an empty list.
  MapFree(m);
  ASSERT_FALSE(problems.empty());
  const Problem& first = problems.front();
  EXPECT_EQ(first.severity, W);
  EXPECT_EQ(first.kind, "file_placement_unchecked");
  EXPECT_EQ(first.record, "file");
  EXPECT_EQ(first.index, -1);
  // Every sprite before the first one it names was placed (and is outside every room).
  const size_t placed = problems.size() - 1;
  // The exact number is left open, as it depends on the budget: some sprites must be placed before
  // it runs out, and not all of them.
  EXPECT_GT(placed, 0u);
  EXPECT_LT(placed, static_cast<size_t>(kSprites));
  // Sprites count from 0, so the number placed is also the index of the first one left out.
  EXPECT_EQ(first.message,
            "file: sprites " + std::to_string(placed) +
                "..1999 and the player "
                "start not checked for their sector: the sectors overlap too much to "
                "test quickly");
  // Problem i belongs to sprite i - 1, which shows that the sprites were taken in order with none
  // skipped.
  for (size_t i = 1; i < problems.size(); ++i) {
    EXPECT_EQ(problems[i].kind, "sprite_in_no_sector");
    EXPECT_EQ(problems[i].index, static_cast<int64_t>(i - 1));
  }
}

TEST(CheckLevel, CutShortRecordsGetNoLineOfTheirOwn) {
  // Sector 1 without walls, as a record the file never held reads: the cut is the one
  // problem then, and the sector's own line comes once its record is there.
  Tmap* m = TwoRooms();
  m->sector[1].wallnum = 0;
  // Unlinked for the same reason as in the case of a sector with no walls: otherwise wall 1 would
  // report a neighbour without an owner.
  m->wall[1].nextwall = m->wall[1].nextsector = m->wall[7].nextwall = m->wall[7].nextsector = -1;
  const int64_t whole = static_cast<int64_t>(MapBytes(m).size());
  const std::string cut = ": cut short, the counts need " + std::to_string(whole) + " bytes";
  const std::string none = "sector 1 wallnum 0: no walls";
  // Sector records start at byte 22 and take 40 bytes each, so sector 1 fills bytes 62 to 101. A
  // length of 101 lacks its last byte and gives the cut alone; 102 holds the record whole, and its
  // own line joins the cut.
  const struct {
    int64_t length;
    std::vector<std::string> lines;
  } cases[] = {
      {22 + 40, {"file length 62" + cut}},         // sector 1's record missing
      {22 + 79, {"file length 101" + cut}},        // cut inside it
      {22 + 80, {"file length 102" + cut, none}},  // there, the walls missing
      {whole, {none}},
      {-1, {none}},  // length not known
  };
  // One map serves every row, since only the length differs; it is freed after the last.
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const Problem& p : CheckLevel(m, c.length)) got.push_back(p.message);
    EXPECT_EQ(got, c.lines) << c.length;
  }
  MapFree(m);
}

}  // namespace
