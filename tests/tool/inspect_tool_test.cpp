// plantool info wall|sector, links and find: known answers and exit codes, and render's --pick,
// --links and --find drawing exactly what the window's keys leave on the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "interaction/inspect.h"
#include "interaction/navigate.h"
#include "interaction/mainloop.h"
#include "interaction/mouseu.h"
#include "map/mapbuild.h"
#include "names/nameh.h"
#include "platform/display.h"
#include "platform/script.h"
#include "support/pngread.h"
#include "support/support.h"
#include "surface/graph.h"
#include "view/start.h"
#include "view/view.h"

namespace {

// Two rooms side by side sharing one wall, three sprites, tags to link and find.
//   sector 0: (0,0)-(2000,2000), walls 0..3; sector 1: (2000,0)-(4000,2000), walls 4..7
//   sprite 0: tile 1700 at (1000,1000), lotag 5; sprite 1: tile 40 at (3000,1000), hitag 5
//   sprite 2: tile 1405 at (500,500); wall 5 (sector 1's right wall): lotag 9 hitag 5
//   sector 1: lotag 9, floor tile 40
Tmap* Level() {
  Tmap* m = MapNew();
  const MapPoint a[4] = {{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}};
  const MapPoint b[4] = {{2000, 0}, {4000, 0}, {4000, 2000}, {2000, 2000}};
  MapAddSector(m, a, 4, 0, -8192);
  MapAddSector(m, b, 4, 0, -8192);
  // Joins walls 1 and 7, the two sides of x 2000. The info case for wall 1 expects that as
  // nextwall 7 and nextsector 1.
  MapLinkWalls(m);
  Tsprite s0 = MapSprite(1700, 1000, 1000);
  s0.lotag = 5;
  s0.sectnum = 0;
  Tsprite s1 = MapSprite(40, 3000, 1000);
  s1.hitag = 5;
  s1.sectnum = 1;
  Tsprite s2 = MapSprite(1405, 500, 500);
  s2.sectnum = 0;
  // The order of this list sets the sprite numbers 0, 1 and 2 that the expected outputs use.
  for (const Tsprite& s : {s0, s1, s2}) MapAddSprite(m, s);
  m->wall[5].lotag = 9;
  // Hitag 5 ties this wall to sprite 0's lotag and sprite 1's hitag, while its lotag 9 ties it to
  // sector 1. One wall thus tests both tags.
  m->wall[5].hitag = 5;
  m->sector[1].lotag = 9;
  m->sector[1].floorpicnum = 40;
  // The start lies on the shared wall. The window's view is centred here, so the pointer positions
  // in the render test depend on it.
  m->playerstart.posx = 2000;
  m->playerstart.posy = 1000;
  return m;
}

// Tile 40 is both sprite 1 and the floor of sector 1, so a search for its name finds two kinds of
// record. The query "med" shows that letter case does not matter.
constexpr const char* NAMES =
    "// invented names\n#define Crawler 1700\n#define Medkit 40\n#define Start 1405\n#define end 1\n";

class Tool : public testing::Test {
 protected:
  void SetUp() override {
    dir = ScratchDir();
    map = Level();
    // The file and the map in memory start out equal. A test that changes the map has to write the
    // file again before it runs the tool.
    WriteFile(dir + "/level.map", MapBytes(map));
    WriteFile(dir + "/names.h", NAMES);
  }
  void TearDown() override { MapFree(map); }
  // Runs in the scratch folder, so level.map and names.h can be given without a path.
  RunResult Tool_(const std::vector<std::string>& args) { return RunProgram("plantool", args, dir); }
  std::string dir;
  Tmap* map = nullptr;
};

TEST_F(Tool, FindAndLinksKnownAnswersAndExitCodes) {
  // Status 0 means something was found, 1 a good query without a match, 2 a wrong query or a
  // record outside the level, such as wall 8 where walls are 0..7. Matches come as sprites, walls,
  // then sectors. A wall's place is its middle: wall 5 from (4000,0) to (4000,2000) is at
  // 4000,1000. Tag 0 links nothing, so sprite 2 ends with 1 although many records have tag 0.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err = "";  // what standard error's first line says, when it matters
  } cases[] = {
      {{"find", "level.map", "name", "med"},
       0,
       "sprite 1  at 3000,1000  sector 1  tile 40 Medkit  lotag 0  hitag 5\n"
       "sector 1  at 3000,1000  sector 1  tile 40 Medkit  lotag 9  hitag 0\n"},
      {{"find", "level.map", "tag", "9"},
       0,
       "wall 5  at 4000,1000  sector 1  tile 0  lotag 9  hitag 5\n"
       "sector 1  at 3000,1000  sector 1  tile 40 Medkit  lotag 9  hitag 0\n"},
      {{"find", "level.map", "class", "enemy"}, 0,
       "sprite 0  at 1000,1000  sector 0  tile 1700 Crawler  lotag 5  hitag 0\n"},
      {{"find", "level.map", "hitag", "77"}, 1, ""},
      {{"find", "level.map", "wall", "8"}, 2, ""},
      {{"find", "level.map", "sector", "65534"}, 2, ""},
      {{"find", "level.map", "sprite", "-1"}, 2, ""},
      {{"find", "level.map", "tile", "x"}, 2, ""},
      {{"find", "level.map"}, 2, ""},
      // Several conditions: every one holds for each record listed.
      {{"find", "level.map", "tile", "40", "lotag", "9"},
       0,
       "sector 1  at 3000,1000  sector 1  tile 40 Medkit  lotag 9  hitag 0\n"},
      {{"find", "level.map", "name", "med", "hitag", "5"},
       0,
       "sprite 1  at 3000,1000  sector 1  tile 40 Medkit  lotag 0  hitag 5\n"},
      {{"find", "level.map", "class", "enemy", "tag", "9"}, 1, ""},
      {{"find", "level.map", "tile", "40", "lotag", "x"}, 2, "",
       "plantool: bad query: lotag takes a number 0..65535, not x"},
      {{"find", "level.map", "tile", "lotag", "9"}, 2, "",
       "plantool: bad query: tile takes a number -32768..32767, not lotag"},
      {{"links", "level.map", "sprite", "0"},
       0,
       "sprite 1  hitag  at 3000,1000  sector 1  tile 40 Medkit  lotag 0  hitag 5\n"
       "wall 5  hitag  at 4000,1000  sector 1  tile 0  lotag 9  hitag 5\n"},
      {{"links", "level.map", "wall", "5"},
       0,
       "sprite 0  lotag  at 1000,1000  sector 0  tile 1700 Crawler  lotag 5  hitag 0\n"
       "sprite 1  hitag  at 3000,1000  sector 1  tile 40 Medkit  lotag 0  hitag 5\n"
       "sector 1  lotag  at 3000,1000  sector 1  tile 40 Medkit  lotag 9  hitag 0\n"},
      // Narrowed: wall 5's lotag 9 against lotags only, its hitag 5 against hitags only.
      {{"links", "--tag", "lo", "level.map", "wall", "5"},
       0,
       "sector 1  lotag  at 3000,1000  sector 1  tile 40 Medkit  lotag 9  hitag 0\n"},
      {{"links", "--tag=hi", "level.map", "wall", "5"},
       0,
       "sprite 1  hitag  at 3000,1000  sector 1  tile 40 Medkit  lotag 0  hitag 5\n"},
      {{"links", "--tag", "both", "level.map", "sprite", "1"},
       0,
       "sprite 0  lotag  at 1000,1000  sector 0  tile 1700 Crawler  lotag 5  hitag 0\n"
       "wall 5  hitag  at 4000,1000  sector 1  tile 0  lotag 9  hitag 5\n"},
      {{"links", "--tag", "lo", "level.map", "sprite", "1"}, 1, ""},
      {{"links", "--tag", "lotag", "level.map", "wall", "5"}, 2, "",
       "plantool: --tag takes lo, hi or both, not lotag"},
      {{"links", "level.map", "sprite", "2"}, 1, ""},
      {{"links", "level.map", "sector", "2"}, 2, ""},
      {{"links", "level.map", "door", "2"}, 2, ""},
      {{"info", "level.map", "wall", "1"},
       0,
       "Wall 1  (2000,0) -> (2000,2000)  length 2000\n"
       "point2 2  nextwall 7  nextsector 1  lotag 0  hitag 0\n"
       "shade 0  pal 0  repeat 8,8  flags 0x0000\n"
       "tile 0\n"},
      {{"info", "level.map", "sector", "1"},
       0,
       "Sector 1  walls 4..7 (4)  lotag 9  hitag 0  sprites 1\n"
       "floor z 0  ceiling z -8192  height 8192\n"
       "floor tile 40 Medkit\n"
       "ceiling tile 0\n"},
      {{"info", "level.map", "wall", "8"}, 2, ""},
      {{"info", "level.map", "0"}, 0,
       "Sprite number 0   Tile number 1700  Hitag: 0  Lotag: 5   Name: Crawler\n"
       "Sector number: 0\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = Tool_(c.args);
    std::string what;
    for (const auto& a : c.args) what += a + " ";
    EXPECT_EQ(r.status, c.status) << what << r.err;
    EXPECT_EQ(r.out, c.out) << what;
    // A usage error must also show how the command is used, whatever its own message says.
    if (c.status == 2) {
      EXPECT_NE(r.err.find("usage: plantool"), std::string::npos) << what;
    }
    if (!c.err.empty()) {
      // Only the first line is compared, because the usage text follows it.
      EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err) << what;
    }
  }
}

// Sectors whose runs overlap (as a hostile level's all do): each sector placed at the middle of
// its own run's box and each wall given the lowest sector whose run holds it.
TEST_F(Tool, FindPlacesSectorsWithOverlappingRuns) {
  // The records are copied out first and put back after MapResize, so the test does not depend on
  // what the resize keeps.
  const std::vector<Tsector> rooms(map->sector, map->sector + map->numsectors);
  const std::vector<Twall> walls(map->wall, map->wall + map->numwalls);
  const std::vector<Tsprite> sprites(map->sprite, map->sprite + map->numsprites);
  MapResize(map, 4, static_cast<uint16_t>(walls.size()), static_cast<uint16_t>(sprites.size()));
  std::copy(rooms.begin(), rooms.end(), map->sector);
  std::copy(walls.begin(), walls.end(), map->wall);
  std::copy(sprites.begin(), sprites.end(), map->sprite);
  // Its run is now walls 4..7, with x from 2000 to 4000, so its place moves to 3000,1000.
  map->sector[0].wallptr = 4;  // sector 0 now lists sector 1's room
  // The first points of walls 2..5 span x 0..4000 and y 0..2000, so the middle is 2000,1000.
  map->sector[1].wallptr = 2;  // walls 2..5: the left room's top and left, the right room's
  map->sector[2] = rooms[0];   // the left room
  map->sector[3] = rooms[0];
  map->sector[3].wallnum = 8;  // both rooms
  for (int s = 0; s < 4; ++s) map->sector[s].lotag = 9;
  // Wall 5 has lotag 9 from Level already. Wall 2 lies in the runs of sectors 1, 2 and 3 and must
  // be given sector 1; wall 5 lies in those of 0, 1 and 3 and must be given sector 0.
  map->wall[2].lotag = 9;
  WriteFile(dir + "/level.map", MapBytes(map));
  const RunResult r = Tool_({"find", "level.map", "lotag", "9"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "wall 2  at 1000,2000  sector 1  tile 0  lotag 9  hitag 0\n"
            "wall 5  at 4000,1000  sector 0  tile 0  lotag 9  hitag 5\n"
            "sector 0  at 3000,1000  sector 0  tile 0  lotag 9  hitag 0\n"
            "sector 1  at 2000,1000  sector 1  tile 40 Medkit  lotag 9  hitag 0\n"
            "sector 2  at 1000,1000  sector 2  tile 0  lotag 9  hitag 0\n"
            "sector 3  at 2000,1000  sector 3  tile 0  lotag 9  hitag 0\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(Tool, JsonLinesCarryEveryField) {
  RunResult r = Tool_({"find", "--json", "level.map", "tile", "40"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<nlohmann::json> lines;
  size_t at = 0;
  // Each object ends with a newline and is parsed alone, since the output as a whole is not one
  // JSON value.
  for (size_t nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(nlohmann::json::parse(r.out.substr(at, nl - at)));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"record":"sprite","index":1,"x":3000,"y":1000,
      "sector":1,"tile":40,"name":"Medkit","lotag":0,"hitag":5})"));
  EXPECT_EQ(lines[1]["record"], "sector");

  r = Tool_({"links", "--json", "level.map", "sector", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the first line is taken, because parse throws when more text follows the object.
  const auto link = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
  EXPECT_EQ(link["record"], "wall");
  EXPECT_EQ(link["index"], 5);
  // The field is the one on the record found: wall 5 carries the 9 in its lotag.
  EXPECT_EQ(link["field"], "lotag");

  r = Tool_({"info", "--json", "level.map", "sector", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Unlike find and links, info gives one object, so the whole output is parsed at once.
  const auto info = nlohmann::json::parse(r.out);
  EXPECT_EQ(info["record"], "sector");
  EXPECT_EQ(info["lines"].size(), 4u);
  // The lines are the same texts the plain output prints; "fields" gives the values behind them
  // one by one.
  EXPECT_EQ(info["lines"][2], "floor tile 40 Medkit");
  EXPECT_EQ(info["sector"]["lotag"], 9);
  EXPECT_EQ(info["fields"], nlohmann::json::parse(R"({"first_wall":4,"last_wall":7,"walls":4,
      "outside_the_walls":false,"lotag":9,"hitag":0,"sprites":1,"floor_z":0,"ceiling_z":-8192,
      "height":8192,"floor_tile":40,"floor_name":"Medkit","ceiling_tile":0,"ceiling_name":""})"));
}

// A wall whose numbers and names do not fit the strip's columns: the lines leave out whole
// fields, the text output prints those lines whole after them, the JSON gives every field.
TEST_F(Tool, InfoGivesWhatTheLinesLeaveOutWhole) {
  // The tile line keeps 59 letters of the name and marks the cut with ~: 10 + 59 + 1 + 8 = 78
  // characters. The first wall line would have 79 with its length, so the length is left out
  // there.
  const std::string longname(90, 'Q');
  WriteFile(dir + "/names.h", "// invented names\n#define " + longname + " 1700\n#define end 1\n");
  // The ends are 4294967295 apart on both axes, more than a signed 32-bit number holds. The length
  // is about 6074000998.54 and is given without its fraction.
  map->wall[0].x = map->wall[0].y = INT32_MIN;
  map->wall[1].x = map->wall[1].y = INT32_MAX;
  // All 16 flag bits are set. Ten of them have names and the other six print as ?, which is why
  // the JSON below lists 16 flag names.
  map->wall[0].cstat = FlagsOf<wallcstat>(0xffff);
  map->wall[0].picnum = 1700;
  WriteFile(dir + "/level.map", MapBytes(map));
  const std::string line1 = "Wall 0  (-2147483648,-2147483648) -> (2147483647,2147483647)";
  const std::string line3 = "shade 0  pal 0  repeat 8,8  flags 0xffff";
  const std::string flags =
      " blocking two-textures align-bottom x-flip masked one-way hitscan translucent y-flip"
      " translucent2 ? ? ? ? ? ?";
  RunResult r = Tool_({"info", "level.map", "wall", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, line1 + "\npoint2 1  one-sided  lotag 0  hitag 0\n" + line3 +
                       " blocking two-textures align-bottom\n" + "tile 1700 " +
                       longname.substr(0, 59) + "~  over 0\n" + "line 1 in full: " + line1 +
                       "  length 6074000998\nline 3 in full: " + line3 + flags +
                       "\nline 4 in full: tile 1700 " + longname + "  over 0\n");
  r = Tool_({"info", "--json", "level.map", "wall", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto info = nlohmann::json::parse(r.out);
  // The JSON keeps the shortened line here; the length it lacks is found under "fields".
  EXPECT_EQ(info["lines"][0], line1);
  const nlohmann::json& f = info["fields"];
  EXPECT_EQ(f["x"], INT32_MIN);
  EXPECT_EQ(f["end_y"], INT32_MAX);
  EXPECT_EQ(f["length"], 6074000998);
  EXPECT_EQ(f["flags"], 65535);
  EXPECT_EQ(f["flag_names"].size(), 16u);
  EXPECT_EQ(f["flag_names"][9], "translucent2");
  EXPECT_EQ(f["name"], longname);
  EXPECT_EQ(f["over"], 0);
  EXPECT_EQ(f["over_name"], "");
}


// The screen the main loop leaves after the keys and pointer readings, with the names file.
std::vector<uint8_t> WindowAfter(Tmap* m, const std::string& names,
                                 const std::vector<ScriptStep>& steps) {
  SetHeadless(true);
  // Input, script, names and view are global, so each run clears what an earlier one may have
  // left.
  ResetInput();
  ScriptSet({});
  // The names are loaded before the view starts, so they are there from the first drawing on.
  element = LoadNameHFrom(names.c_str());
  testing::internal::CaptureStdout();
  StartView(m, ViewSettings{});
  InitMouse();
  ShowMouse();
  // The steps are given only now, after start-up has run with an empty script, so that MainLoop
  // gets them from the first one on.
  ScriptSet(steps);
  MainLoop(m);
  testing::internal::GetCapturedStdout();
  // The screen is copied out before closegraph and the resets, which come too early for anything
  // that still needs the picture.
  std::vector<uint8_t> screen(&VideoRam[0][0], &VideoRam[0][0] + VIDEO_W * VIDEO_H);
  FreeNamedTiles(element);
  // The list has just been freed, so the global pointer must not go on pointing to it.
  element = nullptr;
  closegraph();
  // Puts zoom, marks and picks back, so the next case begins at the start-up view its pointer
  // positions assume.
  ResetView();
  ResetInput();
  ResetInspect();
  ResetNavigate();
  ScriptSet({});
  return screen;
}

std::vector<int> Typed(const std::string& s) {
  std::vector<int> k;
  // Going through unsigned char keeps a byte above 127 from becoming a negative key code.
  for (unsigned char c : s) k.push_back(c);
  return k;
}

TEST_F(Tool, RenderPickLinksAndFindAreTheWindowsScreen) {
  // At the start-up view (centre (2000,1000), scale 49) the shared wall x 2000 (walls 1 and 7)
  // is pixel column 319, the right wall x 4000 (wall 5) column 359, rows 172..212; sprite 0 at
  // (1000,1000) is near pixel (299,192); (340,180) is inside sector 1.
  std::vector<int> find = {'f'};
  for (int k : Typed("tag 5")) find.push_back(k);
  find.push_back(13);
  // The 13 ends the query at its first match, and n then goes on to the second, which is what
  // --match 2 asks for.
  find.push_back('n');
  std::vector<int> both = {'f'};
  for (int k : Typed("tile 40 lotag 9")) both.push_back(k);
  both.push_back(13);
  // Each case gives the render options and the pointer readings and keys that should leave the
  // same picture. Code 9 changes what the pointer picks: without it a sprite, after one a wall,
  // after two a sector. That is why the sector case sends it twice.
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::vector<ScriptStep> steps;
  } cases[] = {
      {"pick_wall", {"--pick", "wall:1"}, {{320, 190, 0, 0, {9}}, {320, 190, 0, 0, {}}}},
      // (each reading's keys take a pass each, so the hover needs a reading of its own after them)
      {"pick_sector",
       {"--pick", "sector:1"},
       {{340, 180, 0, 0, {9, 9}}, {340, 180, 0, 0, {}}, {340, 180, 0, 0, {}}}},
      {"links_sprite", {"--links", "sprite:0"}, {{298, 192, 0, 0, {}}, {298, 192, 0, 0, {'l'}}}},
      {"links_wall",
       {"--links", "wall:5"},
       {{360, 190, 0, 0, {9}}, {360, 190, 0, 0, {}}, {360, 190, 0, 0, {'l'}}}},
      {"find_second_match", {"--find", "tag 5", "--match", "2"}, {{600, 370, 0, 0, find}}},
      {"find_two_conditions", {"--find", "tile 40 lotag 9"}, {{600, 370, 0, 0, both}}},
      {"fit", {"--fit"}, {{600, 370, 0, 0, {'+', '+', 0, 71}}}},
      // zoomed in until the rooms' walls cross the frame, which only the cut plan draws
      {"clip",
       {"--clip", "--zoom", "10"},
       {{600, 370, 0, 0, {'+', '+', '+', '+', '+', '+', '+', '+', '+', '+', 'x'}}}},
      {"status", {"--status", "100,120"}, {{100, 120, 0, 0, {'c'}}}},
      {"help", {"--help-screen"}, {{600, 370, 0, 0, {0, 59}}}},
      {"labels", {"--labels", "walls"}, {{600, 370, 0, 0, {'t', 't'}}}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"render", "level.map", "-o", "out.png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult r = Tool_(args);
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    // The window draws the map in memory and the tool draws level.map. The comparison holds
    // because this test does not change the map after SetUp wrote it.
    const std::vector<uint8_t> window = WindowAfter(map, dir + "/names.h", c.steps);
    const std::vector<uint8_t> png = PaletteIndices(ReadPngFile(dir + "/out.png"));
    ASSERT_EQ(png.size(), window.size()) << c.name;
    size_t differ = 0, first = 0;
    // The counter goes up for each differing pixel, but the position is kept only for the first,
    // when the old count is still 0. The message turns it into a column by the remainder and a row
    // by the quotient.
    for (size_t i = 0; i < png.size(); ++i)
      if (png[i] != window[i] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0u) << c.name << ": first at (" << first % VIDEO_W << ", " << first / VIDEO_W
                          << ")";
    // Something of the extra is on the screen: the pick's colour, or the marks' green.
    const std::string name = c.name;
    // pick_sector is tested before the "pick" prefix because it begins with it too and would
    // otherwise get the wall's colour. The links and find cases fall through to MARK_COLOUR.
    const uint8_t want = name == "pick_sector"              ? 10
                         : name.rfind("pick", 0) == 0        ? 12
                         : name == "fit" || name == "clip"   ? 15
                         : name == "status" || name == "help" ? 7
                         : name == "labels"                   ? 10
                                                              : MARK_COLOUR;
    // Two equal pictures would also result if both the option and the keys did nothing, so the
    // colour has to be there as well.
    EXPECT_NE(std::count(png.begin(), png.end(), want), 0) << c.name;
    if (name == "clip") {  // and the cut walls are what the classic plan leaves out
      // The same zoom without --clip, so the cut walls are the one thing that can make the
      // pictures differ.
      ASSERT_EQ(Tool_({"render", "level.map", "-o", "plain.png", "--zoom", "10"}).status, 0);
      EXPECT_NE(PaletteIndices(ReadPngFile(dir + "/plain.png")), png);
    }
    if (name == "labels") {  // the labels of t once are not those of t twice
      ASSERT_EQ(Tool_({"render", "level.map", "-o", "sectors.png", "--labels", "sectors"}).status, 0);
      EXPECT_NE(PaletteIndices(ReadPngFile(dir + "/sectors.png")), png);
    }
  }
}

TEST_F(Tool, RenderRefusesRecordsOutsideTheLevelAndBadQueries) {
  // Walls are 0..7, so wall:8 is the first number outside. Tag 5 is on sprites 0 and 1 and on wall
  // 5, three matches, so --match 4 goes too far; --match without --find has nothing to count. In
  // "tag 5 lotag" the last condition has no number.
  const std::vector<std::vector<std::string>> bad = {
      {"--pick", "wall:8"},      {"--pick", "door:1"},       {"--pick", "wall"},
      {"--links", "sector:-1"},  {"--find", "colour red"},   {"--match", "2"},
      {"--find", "tag 5", "--match", "4"},                  {"--pick", "wall:1", "--select", "0"},
      {"--find", "tag 5 lotag"},
      {"--labels", "tags"},
  };
  for (const auto& opts : bad) {
    std::vector<std::string> args = {"render", "level.map", "-o", "bad.png"};
    args.insert(args.end(), opts.begin(), opts.end());
    const RunResult r = Tool_(args);
    EXPECT_EQ(r.status, 2) << opts[0] << " " << opts[1];
    EXPECT_NE(r.err.find("usage: plantool render"), std::string::npos) << opts[0];
  }
  // Every case names the same output file, so one look after the loop covers them all.
  EXPECT_NE(access((dir + "/bad.png").c_str(), F_OK), 0);  // nothing written
}

}  // namespace
