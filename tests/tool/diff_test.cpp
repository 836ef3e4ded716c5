// plantool diff as a process: its lines, its JSON, its exit codes and git's external diff form.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "map/mapbuild.h"
#include "support/support.h"

namespace {

constexpr int16_t TILE_LAMP = 40, TILE_CRATE = 41;
// The tests that expect names pass no --names option: the tool finds names.h beside the maps by
// itself.
const char* const NAMES = "// invented names\n#define LAMPPOST 40\n#define CRATE 41\n#define END 0\n";

// Two joined rooms and two sprites; the edit changes the new version.
Tmap* Level(void (*edit)(Tmap*) = nullptr) {
  Tmap* m = MapNew();
  // The rooms share the edge x 1024: wall 1 runs down it and wall 7 runs back up, which gives
  // MapLinkWalls a pair to join.
  const MapPoint a[] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}};
  const MapPoint b[] = {{1024, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}};
  MapAddSector(m, a, 4, 8192, 0);
  MapAddSector(m, b, 4, 8192, 0);
  MapLinkWalls(m);
  Tsprite s = MapSprite(TILE_LAMP, 300, 300);
  s.sectnum = 0;
  MapAddSprite(m, s);
  s = MapSprite(TILE_CRATE, 1500, 500);
  s.sectnum = 1;
  MapAddSprite(m, s);
  // The edit comes last, so it sees the finished level and can rely on sprite 0 being the lamp and
  // sprite 1 the crate.
  if (edit) edit(m);
  return m;
}

// Takes over the map and frees it, so a caller can pass a fresh Level() straight in and must not
// use it afterwards.
void Write(const std::string& path, Tmap* m) {
  WriteFile(path, MapBytes(m));
  MapFree(m);
}

// OLD is the plain level; NEW has the edit, with names beside it.
std::string Folder(void (*edit)(Tmap*)) {
  const std::string dir = ScratchDir();
  Write(dir + "/old.map", Level());
  Write(dir + "/new.map", Level(edit));
  WriteFile(dir + "/names.h", NAMES);
  return dir;
}

// Stops before the renumbered count, so that each case can add its own.
const char* const SAME_SUMMARY =
    "sectors: 0 added, 0 removed, 0 moved, 0 changed; walls: 0 added, 0 removed, 0 moved, 0 changed; "
    "sprites: 0 added, 0 removed, 0 moved, 0 changed; ";

// The edit is a plain function pointer, so the lambdas in the table cannot capture anything.
struct LineCase {
  const char* what;
  void (*edit)(Tmap*);
  int status;
  std::string out;
};

class DiffLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(DiffLines, PrintTheChangesAndTheSummary) {
  const LineCase& c = GetParam();
  const std::string dir = Folder(c.edit);
  const RunResult r = RunProgram("plantool", {"diff", "old.map", "new.map"}, dir);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, "");
}

// GoogleTest finds this by the argument's type and prints the case's name instead of its raw
// bytes. It has to stay in the namespace of LineCase.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

// Status 0 means no difference and 1 means some. Swapping the two sprites changes only their
// numbers, so it is reported as 2 renumbered and still ends with 0.
const LineCase kLines[] = {
    {"same", nullptr, 0, std::string(SAME_SUMMARY) + "0 renumbered\n"},
    {"sprites swapped", [](Tmap* m) { std::swap(m->sprite[0], m->sprite[1]); }, 0,
     std::string(SAME_SUMMARY) + "2 renumbered\n"},
    {"tile", [](Tmap* m) { m->sprite[1].picnum = TILE_LAMP; }, 1,
     "sprite changed 1 -> 1 at 1500,500: picnum 41 CRATE -> 40 LAMPPOST\n"
     "sectors: 0 added, 0 removed, 0 moved, 0 changed; walls: 0 added, 0 removed, 0 moved, 0 changed; "
     "sprites: 0 added, 0 removed, 0 moved, 1 changed; 0 renumbered\n"},
    {"moved, turned and tagged", [](Tmap* m) {
       // A new x together with a new angle makes the sprite "changed"; the last case, where only y
       // differs, makes it "moved".
       m->sprite[0].x = 400;
       m->sprite[0].ang = 512;
       // The largest 16-bit tag has to print as 65535 and not as -1.
       m->sprite[1].lotag = 65535;
       // A changed start adds a line before the records and a last part to the summary, which the
       // other cases do not have.
       m->playerstart.angle = 1024;
     }, 1,
     "start changed at 0,0: angle 0 -> 1024\n"
     "sprite changed 0 -> 0 at 400,300: x 300 -> 400, ang 0 -> 512\n"
     "sprite changed 1 -> 1 at 1500,500: lotag 0 -> 65535\n"
     "sectors: 0 added, 0 removed, 0 moved, 0 changed; walls: 0 added, 0 removed, 0 moved, "
     "0 changed; sprites: 0 added, 0 removed, 0 moved, 2 changed; 0 renumbered; start changed\n"},
    {"moved only", [](Tmap* m) { m->sprite[0].y = 900; }, 1,
     "sprite moved 0 -> 0 at 300,900: y 300 -> 900\n"
     "sectors: 0 added, 0 removed, 0 moved, 0 changed; walls: 0 added, 0 removed, 0 moved, 0 changed; "
     "sprites: 0 added, 0 removed, 1 moved, 0 changed; 0 renumbered\n"},
};

INSTANTIATE_TEST_SUITE_P(Diff, DiffLines, ::testing::ValuesIn(kLines));

TEST(DiffJson, OneObjectPerChangeUnderTheSummary) {
  const std::string dir = Folder([](Tmap* m) {
    m->sprite[1].picnum = TILE_LAMP;
    // The sector is edited after the sprite here, yet its change is expected first: the list goes
    // by kind of record, not by order of editing.
    m->sector[0].floorz = 4096;
  });
  const RunResult r = RunProgram("plantool", {"diff", "--json", "old.map", "new.map"}, dir);
  ASSERT_EQ(r.status, 1) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["summary"]["same"], false);
  EXPECT_EQ(j["summary"]["sector"]["changed"], 1);
  ASSERT_EQ(j["changes"].size(), 2u);
  const nlohmann::json& s = j["changes"][0];
  EXPECT_EQ(s["record"], "sector");
  EXPECT_EQ(s["change"], "changed");
  EXPECT_EQ(s["old"], 0);
  // Each field holds the old value and then the new one, as numbers; tile names stand apart under
  // "names", in the same order.
  EXPECT_EQ(s["fields"]["floorz"], nlohmann::json::array({8192, 4096}));
  const nlohmann::json& t = j["changes"][1];
  EXPECT_EQ(t["record"], "sprite");
  EXPECT_EQ(t["x"], 1500);
  EXPECT_EQ(t["fields"]["picnum"], nlohmann::json::array({41, 40}));
  EXPECT_EQ(t["names"]["picnum"], nlohmann::json::array({"CRATE", "LAMPPOST"}));
}

struct ExitCase {
  const char* what;
  std::vector<std::string> args;
  int status;
  const char* err;  // what standard error holds
};

class DiffExits : public ::testing::TestWithParam<ExitCase> {};

TEST_P(DiffExits, GiveTheirCode) {
  const ExitCase& c = GetParam();
  // Moving sprite 0 from x 300 to 0 makes the two maps differ, so a status of 0 below cannot come
  // from equal files.
  const std::string dir = Folder([](Tmap* m) { m->sprite[0].x = 0; });
  std::vector<std::string> args{"diff"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const RunResult r = RunProgram("plantool", args, dir);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
}

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.what; }

// Status 2 is for wrong arguments and 3 for a file that cannot be used. The --git form ends with 0
// even though the maps differ, where the plain form would end with 1; /dev/null is an error only
// in the plain form.
const ExitCase kExits[] = {
    {"one map", {"old.map"}, 2, "diff needs two maps"},
    {"unknown option", {"--xml", "old.map", "new.map"}, 2, "unknown option --xml"},
    {"git needs seven", {"--git", "a", "old.map", "new.map"}, 2, "seven arguments"},
    {"missing", {"old.map", "gone.map"}, 3, "gone.map: No such file or directory"},
    {"a folder", {".", "new.map"}, 3, "plantool: .: "},
    {"names unreadable", {"--names", "none.h", "old.map", "new.map"}, 3, "none.h"},
    {"empty null is a file here", {"/dev/null", "new.map"}, 3, "/dev/null"},
    {"git compared differing", {"--git", "lvl.map", "old.map", "1", "100644", "new.map", "2", "100644"}, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Diff, DiffExits, ::testing::ValuesIn(kExits));

TEST(DiffGit, DevNullIsAnEmptyLevelOnEitherSide) {
  // Without an edit both files hold the same level, so every change reported below comes from the
  // /dev/null side.
  const std::string dir = Folder(nullptr);
  const RunResult added =
      RunProgram("plantool", {"diff", "--git", "lvl.map", "/dev/null", ".", ".", "new.map", "abc", "100644"}, dir);
  EXPECT_EQ(added.status, 0) << added.err;
  // rfind with position 0 can match only at the start, so this asks that the output begins with
  // the path given by git.
  EXPECT_EQ(added.out.rfind("plantool diff lvl.map\n", 0), 0u) << added.out;
  // Against an empty level everything is new: 2 sectors, 2 x 4 = 8 walls and 2 sprites.
  EXPECT_NE(added.out.find("sectors: 2 added, 0 removed, 0 moved, 0 changed; walls: 8 added, 0 removed, "
                           "0 moved, 0 changed; sprites: 2 added,"),
            std::string::npos)
      << added.out;
  const RunResult removed =
      RunProgram("plantool", {"diff", "--git", "lvl.map", "old.map", "abc", "100644", "/dev/null", ".", "."}, dir);
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_NE(removed.out.find("sprite removed 1 at 1500,500\n"), std::string::npos) << removed.out;
}

}  // namespace
