// The whole screen: frame, plan by either drawing method, centre mark, box, text form, both clear methods.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "map/mapbuild.h"
#include "platform/display.h"
#include "support/support.h"
#include "surface/graph.h"
#include "view/display.h"
#include "view/start.h"
#include "view/view.h"
#include "view/walls.h"

namespace {

constexpr uint8_t kBackdrop = 8;
constexpr uint16_t ONEWAY = 0x20;

// A level held in exactly sized arrays, so that a read past any of them is caught.
struct Level {
  std::vector<Tsector> sectors;
  std::vector<Twall> walls;
  std::vector<Tsprite> sprites;
  Tmap map{};
  const Tmap* Map() {
    map.version = 7;
    map.sector = sectors.data();
    map.numsectors = static_cast<uint16_t>(sectors.size());
    map.wall = walls.data();
    map.numwalls = static_cast<uint16_t>(walls.size());
    map.sprite = sprites.data();
    map.numsprites = static_cast<uint16_t>(sprites.size());
    return &map;
  }
};

class DisplayTest : public ::testing::Test {
 protected:
  // The viewer's start-up on a level with nothing in it, the start at the map origin; the
  // tests build their levels in that view and draw on a cleared screen.
  void SetUp() override {
    SetHeadless(true);
    Level none;
    testing::internal::CaptureStdout();
    StartView(none.Map());
    testing::internal::GetCapturedStdout();
    ClearVideo();
  }
  void TearDown() override {
    closegraph();
    ResetView();
  }

  static Twall Wall(int px, int py, int16_t point2, uint16_t cstat = 0, int16_t nextsector = -1,
                    int16_t nextwall = -1) {
    Twall w;
    std::memset(&w, 0, sizeof w);
    w.x = ScreenXMapX(px);
    w.y = ScreenYMapY(py);
    w.point2 = point2;
    w.nextsector = nextsector;
    w.nextwall = nextwall;
    w.cstat = FlagsOf<wallcstat>(cstat);
    return w;
  }
  static Tsector Sector(int16_t wallptr, int16_t wallnum) {
    Tsector s;
    std::memset(&s, 0, sizeof s);
    s.wallptr = wallptr;
    s.wallnum = wallnum;
    return s;
  }
  static Tsprite Sprite(int16_t picnum, int px, int py) {
    return MapSprite(picnum, ScreenXMapX(px), ScreenYMapY(py));
  }
  static void StartAt(Level& l, int px, int py) {
    l.map.playerstart.posx = ScreenXMapX(px);
    l.map.playerstart.posy = ScreenYMapY(py);
  }
  // A square room from (100, 100) to (200, 200) with a sprite in it, and the start elsewhere.
  static Level Room() {
    Level l;
    l.walls = {Wall(100, 100, 1), Wall(200, 100, 2), Wall(200, 200, 3), Wall(100, 200, 0)};
    l.sectors = {Sector(0, 4)};
    l.sprites = {Sprite(200, 150, 150)};
    StartAt(l, 450, 300);
    return l;
  }
  static void Backdrop() { std::memset(VideoRam[0], kBackdrop, VideoBytes()); }
  static std::vector<uint8_t> Snapshot() {
    return std::vector<uint8_t>(&VideoRam[0][0], &VideoRam[0][0] + VIDEO_W * VIDEO_H);
  }
  static bool FrameWhole() {
    return CountColour(7, 5, 5, 634, 5) == 630 && CountColour(7, 5, 379, 634, 379) == 630 &&
           CountColour(7, 5, 5, 5, 379) == 375 && CountColour(7, 634, 5, 634, 379) == 375;
  }
  static bool CentreMark() {
    return Pixel(324, 192) == 9 && Pixel(314, 192) == 9 && Pixel(319, 187) == 9 && Pixel(319, 197) == 9;
  }
};

TEST_F(DisplayTest, ScreenHasFramePlanCentreMarkAndBox) {
  Level l = Room();
  Cursprite = 0;
  DrawScreen(l.Map());
  EXPECT_TRUE(FrameWhole());
  EXPECT_TRUE(CentreMark());
  EXPECT_EQ(Pixel(319, 192), 0) << "the mark is a ring";
  EXPECT_EQ(CountColour(15, 101, 100, 199, 100), 99) << "walls";
  EXPECT_EQ(Pixel(150, 150), 11) << "sprite";
  EXPECT_EQ(Pixel(450, 300), 15) << "player start direction";
  EXPECT_GT(CountColour(5, 440, 290, 460, 310), 40) << "player start star";
  EXPECT_EQ(Pixel(156, 150), 12) << "selection box";
}

TEST_F(DisplayTest, SelectionBoxOnlyForAValidSelection) {
  struct Row {
    int16_t cursprite;
    bool box;
  };
  const Row rows[] = {{-1, false}, {0, true}, {1, true}, {2, false}, {32767, false}, {-32768, false}};
  for (const Row& r : rows) {
    Level l = Room();
    l.sprites.push_back(Sprite(200, 2, 400));  // outside the plan area: boxed all the same
    Cursprite = r.cursprite;
    ClearVideo();
    DrawScreen(l.Map());
    EXPECT_EQ(CountColour(12) > 0, r.box) << r.cursprite;
  }
}

TEST_F(DisplayTest, HighestLevelsShowOnlyFrameStartMarkAndBox) {
  Level l = Room();
  l.sprites.push_back(Sprite(1247, 300, 300));
  Screen.walllevel = 2;
  Screen.spritelevel = 0;
  Cursprite = 0;
  DrawScreen(l.Map());
  EXPECT_TRUE(FrameWhole());
  EXPECT_TRUE(CentreMark());
  EXPECT_EQ(CountLit(100, 100, 200, 100), 0);
  EXPECT_EQ(CountLit(147, 147, 153, 153), 0) << "no sprite inside its box";
  EXPECT_GT(CountColour(12), 0);
  EXPECT_EQ(CountLit(290, 290, 310, 310), 0);
  EXPECT_GT(CountColour(5), 0);
  for (int c : {1, 2, 3, 4, 6, 10, 11, 13, 14}) EXPECT_EQ(CountColour(c), 0) << c;
}

TEST_F(DisplayTest, DrawingMethodsWallsSectorsAndNone) {
  // Sector 0 lists three walls whose loop order is 0 -> 2 -> 1 -> 0; walking two steps
  // along point2 draws walls 0 and 2, where two consecutive records would be 0 and 1.
  // The top wall is the reverse of a one-way wall (wall 3), which the list leaves out.
  struct Row {
    const char* name;
    Tmethod method;
    int16_t walllevel, wallnum;
    bool top, slope, left;
  };
  const Row rows[] = {
      {"walls, level 0", WALLS, 0, 2, false, true, true},
      {"walls, level 2", WALLS, 2, 2, false, false, false},
      {"sectors, two steps", SECTORS, 0, 2, true, true, false},
      {"sectors, three steps", SECTORS, 0, 3, true, true, true},
      {"sectors ignore the level", SECTORS, 2, 3, true, true, true},
      {"sectors, no walls", SECTORS, 0, 0, false, false, false},
      {"sectors, negative count", SECTORS, 0, -4, false, false, false},
      {"other method", static_cast<Tmethod>(5), 0, 3, false, false, false},
  };
  for (const Row& r : rows) {
    Level l;
    // Corners (100, 100), (300, 100), (100, 300).
    l.walls = {Wall(100, 100, 2, 0, 1, 3), Wall(100, 300, 0), Wall(300, 100, 1),
               Wall(5000, 5000, 3, ONEWAY)};
    l.sectors = {Sector(0, r.wallnum)};
    l.sprites = {Sprite(200, 400, 250)};
    StartAt(l, 500, 300);
    Screen.drawmethod = r.method;
    Screen.walllevel = r.walllevel;
    ClearVideo();
    DrawScreen(l.Map());
    EXPECT_EQ(Pixel(200, 100) != 0, r.top) << r.name;
    EXPECT_EQ(Pixel(200, 200) != 0, r.slope) << r.name;
    EXPECT_EQ(Pixel(100, 200) != 0, r.left) << r.name;
    EXPECT_EQ(Pixel(400, 250), 11) << r.name << ": sprites whatever the method";
    EXPECT_EQ(Pixel(500, 300), 15) << r.name << ": player start whatever the method";
  }
}

// Walking a loop more often than it has walls: the last wall walked lies on top, as if every
// step had been drawn, however large the count.
TEST_F(DisplayTest, SectorWalkRoundALoopLeavesTheLastWallOnTop) {
  struct Row {
    int16_t wallnum;
    uint8_t on_top;  // colour of the shared segment
  };
  const Row rows[] = {{1, 15}, {2, 4}, {3, 15}, {4, 4}, {32766, 4}, {32767, 15}};
  for (const Row& r : rows) {
    Level l;
    // Wall 0 is the one-sided (white) way from (100, 100) to (300, 100), wall 1 the
    // two-sided (red) way back along the same segment: a loop of two.
    l.walls = {Wall(100, 100, 1), Wall(300, 100, 0, 0, 0)};
    l.sectors = {Sector(0, r.wallnum)};
    StartAt(l, 500, 300);
    Screen.drawmethod = SECTORS;
    ClearVideo();
    DrawScreen(l.Map());
    EXPECT_EQ(Pixel(200, 100), r.on_top) << r.wallnum;
  }
}

// A level whose indices point anywhere still draws its good parts and reads nothing outside.
TEST_F(DisplayTest, BadIndicesAreNeverFollowed) {
  Level l = Room();
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int16_t>(seed >> 8);
  };
  for (int i = 0; i < 200; ++i) {
    Twall w = Wall(4000, 4000, next(), static_cast<uint16_t>(next()), next(), next());
    if (i % 3 == 0) w.point2 = static_cast<int16_t>(l.walls.size() + 1 + (i % 7));  // just past
    l.walls.push_back(w);
    l.sectors.push_back(Sector(next(), next()));
    Tsprite s = Sprite(next(), 4000, 4000);
    s.sectnum = next();
    l.sprites.push_back(s);
  }
  l.sectors.push_back(Sector(static_cast<int16_t>(l.walls.size() - 2), 30000));  // runs off the end
  l.walls.back().point2 = static_cast<int16_t>(l.walls.size());                  // one past the end
  for (Tmethod method : {WALLS, SECTORS}) {
    for (int16_t clear : {0, 1}) {
      Screen.drawmethod = method;
      Screen.clearmethod = clear;
      Cursprite = 0;
      ClearVideo();
      DrawScreen(l.Map());
      EXPECT_EQ(CountColour(15, 101, 100, 199, 100), 99) << method;
      EXPECT_EQ(Pixel(150, 150), 11) << method;
      ClearScreen(l.Map());
      EXPECT_EQ(Pixel(150, 100), 0) << method;
    }
  }
}

TEST_F(DisplayTest, TextFormListsTheWallsAndDrawsNothing) {
  closegraph();
  Screen.Usinggraph = 0;
  Level l = Room();
  l.walls[2].point2 = -7;
  Backdrop();
  testing::internal::CaptureStdout();
  DisplayMap(l.Map());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "Wall 0 -> wall 1\nWall 0's Wall 1 -> wall 2\nWall 1's Wall 2 -> wall -7\nWall 2's "
            "Wall 3 -> wall 0\nWall 3's ");
  EXPECT_EQ(CountColour(kBackdrop), VIDEO_W * VIDEO_H);
  // Clearing does nothing either.
  ClearScreen(l.Map());
  EXPECT_EQ(CountColour(kBackdrop), VIDEO_W * VIDEO_H);
}

TEST_F(DisplayTest, ClearingTheWholeScreen) {
  Level l = Room();
  Cursprite = 0;
  DrawScreen(l.Map());
  outtextxy(0, 0, "Sprite level 3");
  ASSERT_GT(CountLit(), 1000);
  Screen.clearmethod = 0;
  ClearScreen(l.Map());
  EXPECT_EQ(CountLit(), 0);
}

// Erasing by redrawing in black: the plan's pixels turn black, everything else stays,
// including the frame, the centre mark, the box and any text.
TEST_F(DisplayTest, ClearingByRedrawingLeavesFrameMarkAndBox) {
  Level l = Room();
  l.walls.push_back(Wall(400, 50, 5, ONEWAY | 0x40, 0, 0));
  l.walls.push_back(Wall(600, 350, 4));
  l.sprites.push_back(Sprite(60, 500, 100));
  l.sprites.push_back(Sprite(1247, 550, 300));
  Cursprite = 0;
  Screen.clearmethod = 1;

  // What the plan alone draws, and what the fixed parts alone draw.
  ClearVideo();
  DisplayMap(l.Map());
  const std::vector<uint8_t> plan = Snapshot();
  Level fixed = l;
  fixed.walls.clear();
  Screen.spritelevel = 0;
  StartAt(fixed, 3000, 3000);
  Backdrop();
  DrawScreen(fixed.Map());
  const std::vector<uint8_t> parts = Snapshot();
  Screen.spritelevel = 5;

  Backdrop();
  setcolor(7);
  outtextxy(8, 400, "Sprite level 3");
  DrawScreen(l.Map());
  ClearScreen(l.Map());
  int wrong = 0;
  for (int y = 0; y < VIDEO_H; ++y)
    for (int x = 0; x < VIDEO_W; ++x) {
      const size_t i = static_cast<size_t>(y) * VIDEO_W + x;
      if (y >= 400 && y < 408) continue;  // the text row
      const uint8_t want = plan[i] ? 0 : parts[i];
      if (VideoRam[y][x] != want) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(FrameWhole());
  EXPECT_TRUE(CentreMark());
  EXPECT_GT(CountColour(12), 0);
  EXPECT_GT(CountColour(7, 8, 400, 200, 407), 20) << "the text stays";
}

TEST_F(DisplayTest, RedrawAtTheExtremesOfTheView) {
  Level l = Room();
  const int32_t kMax = 2147483647, kMin = -kMax - 1;
  for (Twall& w : l.walls) w.x = w.y = kMin;
  l.walls[1].x = kMax;
  l.sprites.push_back(MapSprite(1, kMax, kMin));
  l.sprites.back().lotag = 7;
  for (int32_t scale : {2, 49, MAXSCALE}) {
    for (int32_t c : {kMin, -1, 0, kMax}) {
      for (int16_t clear : {0, 1}) {
        SetScale(scale);
        Screen.centrex = Screen.centrey = c;
        Screen.clearmethod = clear;
        l.map.playerstart.posx = kMax;
        l.map.playerstart.posy = kMin;
        Cursprite = 1;
        DrawScreen(l.Map());
        ClearScreen(l.Map());
        // The start and the box have no visibility test, so at these ends their erase may
        // cross the frame; only the whole-screen clear has a fixed outcome.
        if (clear == 0) {
          EXPECT_EQ(CountLit(), 0) << scale << " " << c;
        }
      }
    }
  }
}

// The sectors method draws from a shortened list of its walls' visits; drawn in that order they
// leave exactly the pixels and the drawing state that every visit, sector by sector, leaves.
// Walls crowd one small square at random two-sidedness, so that which visit comes last shows.
TEST_F(DisplayTest, TheSectorsMethodsShortListDrawsWhatEveryVisitDraws) {
  struct Case {
    const char* what;
    int walls;
    std::vector<std::pair<int, int>> sectors;  // wallptr, wallnum
    std::vector<std::pair<int, int>> links;    // point2 changes: wall, point2
    size_t most;                               // visits the list may hold at the most (0: any)
  };
  std::vector<Case> cases;
  auto many = [](int n, const std::function<std::pair<int, int>(int)>& f) {
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < n; ++i) v.push_back(f(i));
    return v;
  };
  cases.push_back({"one run listed by many sectors", 40,
                   many(300, [](int i) { return std::pair{0, i % 5 == 0 ? 40 + i : 40}; }), {}, 200});
  cases.push_back({"overlapping parts of one loop", 200,
                   many(300, [](int i) { return std::pair{i * 3 % 200, 50 + i % 17}; }), {}, 400});
  cases.push_back({"nested parts", 200, many(100, [](int i) { return std::pair{i, 200 - 2 * i}; }), {}, 400});
  cases.push_back({"a walk into a loop that leaves its start out", 12,
                   {{0, 32767}, {2, 1000}, {7, 33}, {0, 32766}, {11, 5}}, {{9, 5}}, 60});
  cases.push_back({"links that break off", 60,
                   {{0, 60}, {-5, 10}, {30000, 4}, {10, -3}, {15, 100}, {58, 7}, {0, 25}},
                   {{20, 500}, {40, -2}}, 0});
  uint32_t seed = 99;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  for (int k = 0; k < 6; ++k) {
    Case c{"random links and runs", 50, {}, {}, 0};
    for (int i = 0; i < 80; ++i) c.sectors.emplace_back(next(56) - 3, next(k < 3 ? 120 : 3000) - 10);
    for (int i = 0; i < 50; ++i) c.links.emplace_back(i, next(k % 2 ? 53 : 50));
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    Level l;
    for (int i = 0; i < c.walls; ++i)
      l.walls.push_back(Wall(100 + next(60), 100 + next(60), static_cast<int16_t>((i + 1) % c.walls), 0,
                             static_cast<int16_t>(next(2) - 1)));
    for (const auto& [w, p2] : c.links) l.walls[static_cast<size_t>(w)].point2 = static_cast<int16_t>(p2);
    for (const auto& [ptr, num] : c.sectors)
      l.sectors.push_back(Sector(static_cast<int16_t>(ptr), static_cast<int16_t>(num)));
    const Tmap* m = l.Map();
    ClearVideo();
    setcolor(3);
    WalkEverySectorWall(m, [m](int32_t w, int32_t n) { ShowWall(&m->wall[w], &m->wall[n], WALL_DRAW); });
    const std::vector<uint8_t> every = Snapshot();
    const DrawingState after_every = GetDrawingState();
    ClearVideo();
    setcolor(3);
    const std::vector<WallVisit> list = SectorWallsToDraw(m);
    for (const WallVisit& v : list) ShowWall(&m->wall[v.wall], &m->wall[v.next], WALL_DRAW);
    EXPECT_EQ(Snapshot(), every) << c.what;
    const DrawingState after_list = GetDrawingState();
    EXPECT_EQ(std::tie(after_list.color, after_list.line_style, after_list.line_pattern, after_list.thickness,
                       after_list.cur_x, after_list.cur_y),
              std::tie(after_every.color, after_every.line_style, after_every.line_pattern, after_every.thickness,
                       after_every.cur_x, after_every.cur_y))
        << c.what;
    if (c.most) {
      EXPECT_LE(list.size(), c.most) << c.what;
    }
  }
}

}  // namespace
