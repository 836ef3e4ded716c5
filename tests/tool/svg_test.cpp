// plantool svg, read back with an XML parser: the drawn records, the frame, hostile levels and names, labels, marks, outputs.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "interaction/inspect.h"
#include "map/geometry.h"
#include "map/mapbuild.h"
#include "names/nameh.h"
#include "platform/display.h"
#include "support/support.h"
#include "tool/demo.h"
#include "tool/svg.h"
#include "view/view.h"

namespace {

// A parsed picture with XPath over it ("s:" is the SVG namespace).
struct Svg {
  // Malformed text leaves doc_ null and then ctx_ null too, so All() finds nothing and
  // WellFormed() tells the tests why. The options forbid network access, lift the parser's
  // built-in size limits for big levels and keep its messages off the test's output.
  explicit Svg(const std::string& text) {
    doc_ = xmlReadMemory(text.data(), static_cast<int>(text.size()), "level.svg", nullptr,
                         XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
    if (!doc_) return;
    ctx_ = xmlXPathNewContext(doc_);
    xmlXPathRegisterNs(ctx_, BAD_CAST "s", BAD_CAST "http://www.w3.org/2000/svg");
  }
  // The XPath context points into the document, so it goes first. Either may be null after a
  // failed parse.
  ~Svg() {
    if (ctx_) xmlXPathFreeContext(ctx_);
    if (doc_) xmlFreeDoc(doc_);
  }
  // A copy would hold the same two pointers and its destructor would free them a second time.
  Svg(const Svg&) = delete;
  Svg& operator=(const Svg&) = delete;
  bool WellFormed() const { return doc_ != nullptr; }
  // The nodes belong to doc_, so they are valid only as long as this Svg lives. An expression that
  // fails to evaluate gives an empty list, the same as one that matches nothing; a mistyped XPath
  // therefore passes any test that expects no elements.
  std::vector<xmlNodePtr> All(const std::string& xpath) const {
    std::vector<xmlNodePtr> nodes;
    if (!ctx_) return nodes;
    xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx_);
    if (r && r->nodesetval)
      for (int i = 0; i < r->nodesetval->nodeNr; ++i) nodes.push_back(r->nodesetval->nodeTab[i]);
    if (r) xmlXPathFreeObject(r);
    return nodes;
  }
  // The element with this id, or null.
  xmlNodePtr Id(const std::string& id) const {
    // A duplicated id gives null as well, so a test that asserts a node is there also asserts that
    // its id is unique.
    const auto n = All("//*[@id='" + id + "']");
    return n.size() == 1 ? n[0] : nullptr;
  }

  xmlDocPtr doc_ = nullptr;
  xmlXPathContextPtr ctx_ = nullptr;
};

// Tells a missing element ("<missing>") from a missing attribute (""). The tests below rely on
// this: an expected dash or width of "" means the element was found and carries no such attribute.
std::string Attr(xmlNodePtr n, const char* name) {
  if (!n) return "<missing>";
  xmlChar* v = xmlGetProp(n, BAD_CAST name);
  if (!v) return "";
  std::string s(reinterpret_cast<char*>(v));
  xmlFree(v);
  return s;
}

// The text of the element and everything inside it, with entities already decoded. For a sprite's
// group it begins with the title, which is why the tests can compare the start of it.
std::string Content(xmlNodePtr n) {
  xmlChar* v = xmlNodeGetContent(n);
  std::string s(v ? reinterpret_cast<char*>(v) : "");
  xmlFree(v);
  return s;
}

// The ids of the elements an XPath finds.
std::set<std::string> Ids(const Svg& svg, const std::string& xpath) {
  // Strings are copied out of the tree, so the result outlives a temporary Svg passed in. An
  // element without an id adds "" to the set and so breaks a comparison with the expected ids.
  std::set<std::string> ids;
  for (xmlNodePtr n : svg.All(xpath)) ids.insert(Attr(n, "id"));
  return ids;
}

// 64 bits, because map coordinates span the whole int32_t range and a relative step between two of
// them can need 33 bits.
struct Point64 {
  int64_t x, y;
};
// The points of path data made of M, m, L and l steps, made absolute.
std::vector<Point64> PathPoints(const std::string& d) {
  // Expects one letter and exactly two integers per step, separated by a space or by the minus
  // sign of the second. For example "M10 20l5-3" gives (10, 20) and then (15, 17): the small
  // letter adds to the previous point, the capital replaces it.
  std::vector<Point64> pts;
  Point64 at{0, 0};
  size_t i = 0;
  while (i < d.size()) {
    const char c = d[i++];
    char* end = nullptr;
    const int64_t x = std::strtoll(d.c_str() + i, &end, 10);
    // Goes on from where the first number stopped; end then marks the next step's letter.
    const int64_t y = std::strtoll(end, &end, 10);
    i = static_cast<size_t>(end - d.c_str());
    at = std::islower(static_cast<unsigned char>(c)) ? Point64{at.x + x, at.y + y} : Point64{x, y};
    pts.push_back(at);
  }
  return pts;
}

struct ViewBox {
  int64_t x, y, w, h;
};
// Needs a picture that parsed and has an svg root, since the first match is used unchecked.
ViewBox ViewBoxOf(const Svg& svg) {
  const std::string v = Attr(svg.All("/s:svg")[0], "viewBox");
  ViewBox b{};
  std::sscanf(v.c_str(), "%ld %ld %ld %ld", &b.x, &b.y, &b.w, &b.h);
  return b;
}

// The picture drawn in this process with the viewer's colours and the tile names of the run.
std::string SvgOf(const Tmap* m, const SvgSettings& st = {}) {
  // The drawing works on the viewer's global state, so the view is reset and set up for this map
  // on each call; otherwise settings from an earlier picture could carry over. The names are
  // loaded only when there are none yet and then stay for later calls in the process.
  ResetView();
  Screen.Usinggraph = 0;
  InitScreen(&m->playerstart);
  if (!element) element = LoadNameHText("", 0);
  return LevelSvg(m, st);
}

// Rooms in a row, each 1024 square, neighbours sharing a wall (linked both ways).
Tmap* RoomRow(int rooms) {
  // Each room's walls start at its four corners in the order listed: top, right, bottom, left. In
  // a row of two, room 0's right wall and room 1's left wall cover the same edge from x 1024, in
  // opposite directions. The caller frees the map.
  Tmap* m = MapNew();
  for (int r = 0; r < rooms; ++r) {
    const int32_t x = r * 1024;
    MapPoint p[] = {{x, 0}, {x + 1024, 0}, {x + 1024, 1024}, {x, 1024}};
    MapAddSector(m, p, 4, 0, -8192);
  }
  // Linking pairs up walls of different sectors, so it has to wait until all the rooms are in.
  MapLinkWalls(m);
  m->playerstart.posx = 512;
  m->playerstart.posy = 512;
  return m;
}

// The wall of sector 0 that sector 1 lies behind.
int SharedWall(const Tmap* m) {
  // Looks among the four walls of room 0 by their link, and gives -1 for a row of one room, so
  // callers need at least two.
  for (int i = 0; i < 4; ++i)
    if (m->wall[i].nextsector == 1) return i;
  return -1;
}

// ---- what is drawn ----

TEST(SvgWalls, EachDrawnWallIsOneElementWithItsKindColourAndDash) {
  // One wall is changed by set, and the remaining fields are what its element must then carry. An
  // empty dash or width means the attribute is absent.
  struct Case {
    const char* name;
    bool shared;  // the wall between the rooms, else an outer wall of room 0
    std::function<void(Twall&)> set;
    const char* cls;
    const char* colour;
    const char* dash;
    const char* width;
  };
  // Where several properties meet, the cases fix which one wins. 0x11 has both the blocking bit
  // 0x01 and the masked bit 0x10, and masked decides class and colour. 0x60 is the one-way bit
  // 0x20 with 0x40 added: colour and dots stay those of a one-way wall, and the width of 3 comes
  // on top.
  const Case cases[] = {
      {"one-sided", false, [](Twall&) {}, "wall one-sided", "#fff", "", ""},
      {"one-sided beats masked and mirror", false,
       [](Twall& w) {
         w.cstat = FlagsOf<wallcstat>(0x10);
         w.overpicnum = 560;
       },
       "wall one-sided", "#fff", "", ""},
      {"two-sided", true, [](Twall&) {}, "wall two-sided", "#a00", "", ""},
      {"blocking", true, [](Twall& w) { w.cstat = FlagsOf<wallcstat>(0x01); }, "wall two-sided blocking", "#f5f", "", ""},
      {"masked beats blocking", true, [](Twall& w) { w.cstat = FlagsOf<wallcstat>(0x11); }, "wall two-sided masked",
       "#55f", "", ""},
      {"mirror", true, [](Twall& w) { w.overpicnum = 560; }, "wall two-sided mirror", "#5f5", "", ""},
      {"one-way, dotted", true, [](Twall& w) { w.cstat = FlagsOf<wallcstat>(0x20); }, "wall two-sided one-way",
       "#ff5", "2 2", ""},
      {"hitscan one-way, dotted and thick", true, [](Twall& w) { w.cstat = FlagsOf<wallcstat>(0x60); },
       "wall two-sided one-way hitscan", "#ff5", "2 2", "3"},
  };
  for (const Case& c : cases) {
    Tmap* m = RoomRow(2);
    // Wall 3 is the left edge of room 0, at x 0, where no room adjoins.
    const int i = c.shared ? SharedWall(m) : 3;
    c.set(m->wall[i]);
    Svg svg(SvgOf(m));
    ASSERT_TRUE(svg.WellFormed()) << c.name;
    xmlNodePtr e = svg.Id("wall-" + std::to_string(i));
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(Attr(e, "class"), c.cls) << c.name;
    EXPECT_EQ(Attr(e, "stroke"), c.colour) << c.name;
    EXPECT_EQ(Attr(e, "stroke-dasharray"), c.dash) << c.name;
    EXPECT_EQ(Attr(e, "stroke-width"), c.width) << c.name;
    const std::vector<Point64> pts = PathPoints(Attr(e, "d"));
    const Twall& w = m->wall[i];
    const Twall& end = m->wall[w.point2];
    // A wall runs from its own point to the point of the wall named by point2, so the path must
    // have exactly these two points, in this direction.
    ASSERT_EQ(pts.size(), 2u) << c.name;
    EXPECT_EQ(pts[0].x, w.x);
    EXPECT_EQ(pts[0].y, w.y);
    EXPECT_EQ(pts[1].x, end.x);
    EXPECT_EQ(pts[1].y, end.y);
    // The title is the wall's information lines.
    EXPECT_EQ(Content(e).rfind("Wall " + std::to_string(i), 0), 0u) << c.name << ": " << Content(e);
    MapFree(m);
  }
}

// A title has no strip's columns to keep to: the fields the strip leaves out are there whole.
TEST(SvgWalls, TitlesHoldTheInformationLinesWhole) {
  Tmap* m = RoomRow(2);
  m->wall[0].x = m->wall[0].y = INT32_MIN;
  m->wall[1].x = m->wall[1].y = INT32_MAX;
  m->wall[0].cstat = FlagsOf<wallcstat>(0x03ff);
  Svg svg(SvgOf(m));
  ASSERT_TRUE(svg.WellFormed());
  xmlNodePtr e = svg.Id("wall-0");
  ASSERT_NE(e, nullptr);
  const std::string title = Content(e);
  EXPECT_NE(title.find("(2147483647,2147483647)  length 6074000998\n"), std::string::npos) << title;
  EXPECT_NE(title.find(" hitscan translucent y-flip translucent2\n"), std::string::npos) << title;
  MapFree(m);
}

// Checks the choice of walls by level and by the one-way flag, with room 1 moved far away. The
// shift brings its x to at most 2000002048, which still fits an int32_t, and the links stay in
// force because they are wall numbers and not positions.
TEST(SvgWalls, LevelsAndTheOneWayRuleChooseTheWallsWhereverTheyLie) {
  Tmap* m = RoomRow(2);
  const int shared = SharedWall(m);
  const int reverse = m->wall[shared].nextwall;
  m->wall[shared].cstat = FlagsOf<wallcstat>(0x20);  // its reverse side is never drawn
  // Far beyond any screen: the picture has no frame to leave it out.
  for (int i = 4; i < 8; ++i) m->wall[i].x += 2000000000;
  // The expected sets come from the map's own links, so they don't depend on how the walls happen
  // to be numbered.
  std::set<std::string> all, one_sided;
  for (int i = 0; i < m->numwalls; ++i) {
    if (i == reverse) continue;
    all.insert("wall-" + std::to_string(i));
    if (m->wall[i].nextsector == -1) one_sided.insert("wall-" + std::to_string(i));
  }
  // Level 0 draws both kinds of wall, level 1 only the one-sided ones and level 2 none.
  const std::pair<int16_t, std::set<std::string>> levels[] = {{0, all}, {1, one_sided}, {2, {}}};
  for (const auto& [level, expected] : levels) {
    SvgSettings st;
    st.walllevel = level;
    Svg svg(SvgOf(m, st));
    EXPECT_EQ(Ids(svg, "//s:g[@id='walls']/*"), expected) << "wall level " << level;
  }
  MapFree(m);
}

// A level of one room and the given sprites, at a scale without arrows unless given.
Tmap* RoomWith(const std::vector<Tsprite>& sprites) {
  Tmap* m = RoomRow(1);
  for (const Tsprite& s : sprites) MapAddSprite(m, s);
  return m;
}

// Puts the sprite at the centre of room 0 and assigns it to that sector. Sprites made here share
// one position, so tests tell them apart by number.
Tsprite Sprite(int16_t tile, uint16_t cstat = 0, int8_t pal = 0, uint16_t lotag = 0) {
  Tsprite s = MapSprite(tile, 512, 512);
  s.cstat = FlagsOf<spritecstat>(cstat);
  s.pal = pal;
  s.lotag = lotag;
  s.sectnum = 0;
  return s;
}

TEST(SvgSprites, EachDrawnSpriteIsOneGroupWithItsClassColourAndFigure) {
  struct Case {
    Tsprite sprite;
    const char* cls;
    const char* figure;  // the figure's element
    const char* colour;  // its stroke (a bar: its fill)
  };
  const Case cases[] = {
      {Sprite(21), "sprite item", "path", "#5f5"},
      {Sprite(1680), "sprite enemy", "path", "#f55"},
      // dark blue, which hardly shows on black, is drawn a brighter blue
      {Sprite(1680, 0, 1), "sprite netgame", "path", "#28f"},
      {Sprite(1405), "sprite start-point", "path", "#55f"},
      {Sprite(700, 0x10), "sprite wall-flat", "path", "#aaa"},
      {Sprite(700, 0x11), "sprite blocking", "path", "#f5f"},
      {Sprite(60, 0, 21), "sprite keycard", "rect", "#a00"},
      {Sprite(1247), "sprite special-effect", "path", "#a50"},
  };
  for (const Case& c : cases) {
    Tmap* m = RoomWith({c.sprite});
    SvgSettings st;
    st.scale = 40;
    Svg svg(SvgOf(m, st));
    xmlNodePtr g = svg.Id("sprite-0");
    ASSERT_NE(g, nullptr) << c.cls;
    EXPECT_EQ(Attr(g, "class"), c.cls);
    const auto figure = svg.All("//*[@id='sprite-0']/s:" + std::string(c.figure));
    ASSERT_EQ(figure.size(), 1u) << c.cls;
    EXPECT_EQ(Attr(figure[0], std::string(c.figure) == "rect" ? "fill" : "stroke"), c.colour) << c.cls;
    EXPECT_EQ(Content(g).rfind("Sprite number 0   Tile number " + std::to_string(c.sprite.picnum), 0), 0u)
        << Content(g);
    MapFree(m);
  }
}

TEST(SvgSprites, TeleporterCircleArrowsBelowScale30AndTheSpriteLevel) {
  Tmap* m = RoomWith({Sprite(1, 0, 0, 7), Sprite(1680), Sprite(1267)});
  SvgSettings st;
  st.scale = 10;  // sprite width 30: the circle's radius, 300 map units
  {
    Svg svg(SvgOf(m, st));
    const auto circle = svg.All("//*[@id='sprite-0']/s:circle");
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_EQ(Attr(circle[0], "r"), "300");
    EXPECT_EQ(Attr(circle[0], "stroke"), "#5ff");
    EXPECT_EQ(svg.All("//s:g[@id='sprites']//s:use").size(), 3u);  // an arrow on every sprite
  }
  // The boundary itself: 30 is the first scale without arrows.
  st.scale = 30;
  EXPECT_TRUE(Svg(SvgOf(m, st)).All("//s:g[@id='sprites']//s:use").empty());
  // Level 2 shows the enemy but neither the effect (level 5) nor the rat (level 4).
  st.spritelevel = 2;
  EXPECT_EQ(Ids(Svg(SvgOf(m, st)), "//s:g[@id='sprites']/s:g"), std::set<std::string>{"sprite-1"});
  st.spritelevel = 0;
  EXPECT_TRUE(Ids(Svg(SvgOf(m, st)), "//s:g[@id='sprites']/s:g").empty());
  MapFree(m);
}

// The cross of a real-centred sprite sets no line style of its own but takes what was drawn last,
// so its look depends on drawing order: walls first, then sprites by number. Anyone who reorders
// the drawing or sets a style for the cross will change these results.
TEST(SvgSprites, RealCentredSpriteTakesTheLineStyleLeftInForce) {
  struct Case {
    const char* name;
    int32_t scale;
    bool oneway_wall;
    std::vector<Tsprite> before;  // drawn ahead of the real-centred sprite
    const char* dash;
    const char* width;
  };
  // Bit 0x80 makes a sprite real-centred and 0x100 makes it thick. In the third case 0x180 does
  // both, and its dotted base line leaves "2 2" and width 3 behind. In the last, scale 20 adds an
  // arrow to the first sprite, which clears both the wall's dots and the sprite's thickness.
  const Case cases[] = {
      {"after a one-way wall", 40, true, {}, "2 2", ""},
      {"after a thick sprite", 40, false, {Sprite(700, 0x100)}, "", "3"},
      {"after another real-centred thick sprite's base line", 40, true, {Sprite(700, 0x180)}, "2 2", "3"},
      {"after an arrow, thin and solid", 20, true, {Sprite(700, 0x100)}, "", ""},
  };
  for (const Case& c : cases) {
    std::vector<Tsprite> sprites = c.before;
    sprites.push_back(Sprite(700, 0x80));
    Tmap* m = RoomWith(sprites);
    if (c.oneway_wall) m->wall[3].cstat = FlagsOf<wallcstat>(0x20);
    SvgSettings st;
    st.scale = c.scale;
    Svg svg(SvgOf(m, st));
    // The sprite under test was added last, after those that set the style.
    const std::string id = "sprite-" + std::to_string(sprites.size() - 1);
    const auto paths = svg.All("//*[@id='" + id + "']/s:path");
    ASSERT_EQ(paths.size(), 2u) << c.name;  // the cross and the base line
    EXPECT_EQ(Attr(paths[0], "stroke-dasharray"), c.dash) << c.name;
    EXPECT_EQ(Attr(paths[0], "stroke-width"), c.width) << c.name;
    // The base line is dotted in every case, whatever style the cross took.
    EXPECT_EQ(Attr(paths[1], "stroke-dasharray"), "2 2") << c.name;
    MapFree(m);
  }
}

TEST(SvgSprites, SpritesPastTheInformationLinesNumbersKeepTheirOwnNumberInTheTitle) {
  Tmap* m = MapNew();
  // 32769 sprites give a highest number of 32768, one more than an int16_t holds; narrowed to that
  // type it would read -32768. The number before it, 32767, is the last that fits, so both sides
  // of the limit are checked.
  MapResize(m, 0, 0, 32769);
  for (int i = 0; i < 32769; ++i) m->sprite[i] = Sprite(1680);
  Svg svg(SvgOf(m));
  EXPECT_EQ(Content(svg.Id("sprite-32768")).rfind("Sprite number 32768   Tile number 1680", 0), 0u);
  EXPECT_EQ(Content(svg.Id("sprite-32767")).rfind("Sprite number 32767   Tile number 1680", 0), 0u);
  MapFree(m);
}

// ---- the frame ----

TEST(SvgFrame, ViewBoxHoldsEveryWallPointSpriteAndTheStartAtTheScale) {
  Tmap* m = RoomRow(2);
  m->wall[2].x = 900000;  // a long wall
  MapAddSprite(m, MapSprite(21, -700000, 300000));
  m->playerstart.posy = -250000;
  Svg svg(SvgOf(m));
  const ViewBox b = ViewBoxOf(svg);
  auto inside = [&](int64_t x, int64_t y) { return x > b.x && x < b.x + b.w && y > b.y && y < b.y + b.h; };
  for (int i = 0; i < m->numwalls; ++i) EXPECT_TRUE(inside(m->wall[i].x, m->wall[i].y)) << "wall " << i;
  EXPECT_TRUE(inside(-700000, 300000));
  EXPECT_TRUE(inside(512, -250000));
  // The default scale is the smallest at which the 1600000 units across fit 4096 pixels.
  const int64_t scale = (1600000 + 4095) / 4096;
  EXPECT_EQ(SvgFitScale(m), scale);
  // Without a scale asked for, the picture has no size of its own, so a browser fits it to the
  // window; asked for, its pixels at that scale.
  EXPECT_EQ(Attr(svg.All("/s:svg")[0], "width"), "");
  EXPECT_EQ(Attr(svg.All("/s:svg")[0], "height"), "");
  SvgSettings st;
  st.scale = static_cast<int32_t>(scale);
  Svg sized(SvgOf(m, st));
  const ViewBox sb = ViewBoxOf(sized);
  EXPECT_EQ(sb.x, b.x);
  EXPECT_EQ(sb.y, b.y);
  EXPECT_EQ(std::stoll(Attr(sized.All("/s:svg")[0], "width")) * scale, sb.w);
  EXPECT_EQ(std::stoll(Attr(sized.All("/s:svg")[0], "height")) * scale, sb.h);
  // Thin walls a pixel and a half wide where the picture is fitted to a window, one at a scale.
  EXPECT_EQ(Attr(svg.Id("walls"), "stroke-width"), "1.5");
  EXPECT_EQ(Attr(sized.Id("walls"), "stroke-width"), "1");
  MapFree(m);
}

// ---- hostile input ----

TEST(SvgHostile, DamagedLevelGivesAWellFormedPictureOfWhatThePlanWouldDraw) {
  Tmap* m = MapNew();
  MapResize(m, 3, 6, 3);
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  // Walls 0 to 3 form a closed loop through the corners of the coordinate range. Wall 0 goes from
  // x lo to x hi, a length of 4294967295 that overflows 32 bits.
  const int32_t xs[6] = {lo, hi, hi, lo, 0, 5};
  for (int i = 0; i < 6; ++i) {
    m->wall[i].x = xs[i];
    m->wall[i].y = xs[(i + 1) % 6];
    m->wall[i].point2 = static_cast<int16_t>((i + 1) % 4);
    m->wall[i].nextwall = -1;
    m->wall[i].nextsector = -1;
  }
  m->wall[4].point2 = 30000;    // no end point: not drawn
  m->wall[5].nextwall = -5;     // no such neighbour: not drawn
  m->sector[0] = {};
  m->sector[0].wallnum = 4;
  m->sector[1].wallptr = 2;     // overlaps sector 0's walls
  m->sector[1].wallnum = 32767;  // and runs past the array
  // A range that lies wholly before the wall array, at -40 to -38.
  m->sector[2].wallptr = -40;
  m->sector[2].wallnum = 3;
  for (int i = 0; i < 3; ++i) m->sprite[i] = MapSprite(21, i == 0 ? lo : hi, i == 1 ? lo : hi);
  // No such sector: the level has three.
  m->sprite[1].sectnum = 999;
  m->playerstart.posx = hi;
  std::string dir = ScratchDir();
  std::string bytes = MapBytes(m);
  // Cut short: the last sprite reads as zeros.
  WriteFile(dir + "/level.map", bytes.substr(0, bytes.size() - 20));
  MapFree(m);
  // All four kinds of label are asked for, so placing labels has to cope with the damaged records
  // too.
  RunResult r = RunProgram("plantool", {"svg", "level.map", "-o", "-", "--labels", "sectors,walls,sprites,tags"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  Svg svg(r.out);
  ASSERT_TRUE(svg.WellFormed());
  // Walls 4 and 5 drop out, but all three sprites and all three sectors keep their element, even
  // the sprite read as zeros and the sector without one valid wall.
  EXPECT_EQ(Ids(svg, "//s:g[@id='walls']/*"), (std::set<std::string>{"wall-0", "wall-1", "wall-2", "wall-3"}));
  EXPECT_EQ(Ids(svg, "//s:g[@id='sprites']/s:g"), (std::set<std::string>{"sprite-0", "sprite-1", "sprite-2"}));
  EXPECT_EQ(Ids(svg, "//s:g[@id='sectors']/s:path"), (std::set<std::string>{"sector-0", "sector-1", "sector-2"}));
  const ViewBox b = ViewBoxOf(svg);
  // The box must reach beyond both ends of the int32_t range, so its edges have to be worked out
  // in 64 bits.
  EXPECT_LT(b.x, int64_t{lo});
  EXPECT_GT(b.x + b.w, int64_t{hi});
}

TEST(SvgHostile, TileNamesOfAnyBytesStayWellFormedText) {
  Tmap* m = RoomWith({Sprite(61)});
  std::string dir = ScratchDir();
  WriteFile(dir + "/level.map", MapBytes(m));
  MapFree(m);
  // The name: markup characters, quotes, a control byte, a stray byte and a valid two-byte letter.
  WriteFile(dir + "/names.h", "// names\n#define A<&\"'\x01\xff\xc3\xa9 61\n#define LAST 62\n");
  // Without --names the run takes names.h from the level's directory.
  RunResult r = RunProgram("plantool", {"svg", "level.map", "-o", "-"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  Svg svg(r.out);
  ASSERT_TRUE(svg.WellFormed());
  // The parser has undone the escapes, so the markup characters compare as themselves. The control
  // byte and the stray byte have each become a question mark, and the two-byte letter is kept.
  EXPECT_NE(Content(svg.Id("sprite-0")).find("Name: A<&\"'??\xc3\xa9\n"), std::string::npos)
      << Content(svg.Id("sprite-0"));
}

// ---- labels ----

TEST(SvgLabels, NumbersSitInsideTheirRecordsAndTagsShowWhereNotZero) {
  // A U-shaped room: the middle of its box lies in the notch, outside the room.
  Tmap* m = MapNew();
  // The box is 3000 square with its middle at (1500, 1500), inside the notch from x 1000 to 2000
  // and y 1000 down. Wall 1 is the right side from (3000, 0) to (3000, 3000), so its label belongs
  // at (3000, 1500).
  MapPoint u[] = {{0, 0}, {3000, 0}, {3000, 3000}, {2000, 3000}, {2000, 1000}, {1000, 1000}, {1000, 3000}, {0, 3000}};
  MapAddSector(m, u, 8, 0, -8192);
  m->sector[0].lotag = 12;
  m->sector[0].hitag = 3;
  m->wall[1].hitag = 9;
  Tsprite s = MapSprite(21, 500, 500);
  s.lotag = 4;
  MapAddSprite(m, s);
  SvgSettings st;
  ASSERT_TRUE(ParseSvgLabels("sectors,walls,sprites,tags", &st));
  Svg svg(SvgOf(m, st));
  xmlNodePtr sector = svg.Id("label-sector-0");
  ASSERT_NE(sector, nullptr);
  EXPECT_EQ(Content(sector), "0 L12 H3");
  const PlanPoint at{std::stoi(Attr(sector, "x")), std::stoi(Attr(sector, "y"))};
  // Any point inside the room will do; the test doesn't tie the label to one position.
  EXPECT_TRUE(SectorContains(m, 0, at)) << at.x << "," << at.y;
  xmlNodePtr wall = svg.Id("label-wall-1");
  // The low tag is zero and left out, which leaves the number and the high tag.
  EXPECT_EQ(Content(wall), "1 H9");
  EXPECT_EQ(Attr(wall, "x"), "3000");
  EXPECT_EQ(Attr(wall, "y"), "1500");
  EXPECT_EQ(Content(svg.Id("label-sprite-0")), "0 L4");
  // Tags alone label only the records that have one.
  SvgSettings tags;
  ASSERT_TRUE(ParseSvgLabels("tags", &tags));
  EXPECT_EQ(Ids(Svg(SvgOf(m, tags)), "//s:g[@id='labels']/s:text"),
            (std::set<std::string>{"label-sector-0", "label-wall-1", "label-sprite-0"}));
  // One unknown word refuses the whole list even after a good one, and an empty list is refused
  // too.
  EXPECT_FALSE(ParseSvgLabels("sectors,floors", &tags));
  EXPECT_FALSE(ParseSvgLabels("", &tags));
  MapFree(m);
}

TEST(SvgLabels, APairsWallsAreLabelledOnceAndCrowdedLabelsGiveWay) {
  Tmap* m = RoomRow(2);
  const int a = SharedWall(m), b = m->wall[a].nextwall;
  const int lo = std::min(a, b), hi = std::max(a, b);
  SvgSettings st;
  ASSERT_TRUE(ParseSvgLabels("walls,tags", &st));
  {
    Svg svg(SvgOf(m, st));
    EXPECT_EQ(Content(svg.Id("label-wall-" + std::to_string(lo))), std::to_string(lo) + "/" + std::to_string(hi));
    EXPECT_EQ(svg.Id("label-wall-" + std::to_string(hi)), nullptr);
  }
  // Sides whose tags differ keep a label each.
  m->wall[hi].lotag = 5;
  {
    Svg svg(SvgOf(m, st));
    EXPECT_EQ(Content(svg.Id("label-wall-" + std::to_string(lo))), std::to_string(lo));
    EXPECT_EQ(Content(svg.Id("label-wall-" + std::to_string(hi))), std::to_string(hi) + " L5");
  }
  MapFree(m);
  // Rooms a few pixels wide: their numbers cannot all stand where they belong.
  Tmap* row = RoomRow(60);
  SvgSettings crowd;
  crowd.scale = 300;
  ASSERT_TRUE(ParseSvgLabels("sectors,walls", &crowd));
  Svg svg(SvgOf(row, crowd));
  const auto texts = svg.All("//s:g[@id='labels']/s:text");
  const int64_t font = std::stoll(Attr(svg.Id("labels"), "font-size"));
  struct Box {
    int64_t l, t, r, b;
  };
  std::vector<Box> boxes;
  for (xmlNodePtr n : texts) {
    // A monospace glyph is at most three fifths of the font size wide.
    const int64_t x = std::stoll(Attr(n, "x")), y = std::stoll(Attr(n, "y"));
    const int64_t w = static_cast<int64_t>(Content(n).size()) * font * 3 / 5;
    const int64_t left = Attr(n, "text-anchor") == "middle" ? x - w / 2 : x;
    // (less a pixel each side: the picture's points are whole pixels)
    boxes.push_back({left + crowd.scale, y - font / 2 + crowd.scale, left + w - crowd.scale, y + font / 2 - crowd.scale});
  }
  EXPECT_GT(boxes.size(), 10u);
  EXPECT_LT(boxes.size(), 60u + 240u);  // some were left out
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      EXPECT_FALSE(boxes[i].l < boxes[j].r && boxes[j].l < boxes[i].r && boxes[i].t < boxes[j].b &&
                   boxes[j].t < boxes[i].b)
          << Content(texts[i]) << " over " << Content(texts[j]);
  MapFree(row);
}

// ---- themes and the legend ----

struct Rgb {
  double r, g, b;
};
Rgb RgbOf(const std::string& c) {
  auto hex = [](char h) { return std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : std::tolower(h) - 'a' + 10; };
  if (c.size() == 4) return {hex(c[1]) * 17 / 255.0, hex(c[2]) * 17 / 255.0, hex(c[3]) * 17 / 255.0};
  return {(hex(c[1]) * 16 + hex(c[2])) / 255.0, (hex(c[3]) * 16 + hex(c[4])) / 255.0, (hex(c[5]) * 16 + hex(c[6])) / 255.0};
}
// The contrast of two colours as readability guides measure it: 1 (the same) to 21.
double Contrast(const std::string& a, const std::string& b) {
  auto lum = [](const Rgb& c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
  };
  const double la = lum(RgbOf(a)), lb = lum(RgbOf(b));
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(SvgThemes, EveryColourStandsOutFromThePaperAndTheLegendNamesIt) {
  std::string dir = ScratchDir();
  Tmap* m = BuildDemoLevel();
  WriteFile(dir + "/level.map", MapBytes(m));
  MapFree(m);
  const struct {
    const char* theme;
    const char* paper;
  } themes[] = {{"dark", "#000"}, {"light", "#fff"}};
  for (const auto& t : themes) {
    RunResult r = RunProgram("plantool", {"svg", "level.map", "-o", "-", "--theme", t.theme, "--labels",
                                          "sectors,walls,sprites,tags", "--links", "sprite:13", "--find", "tag 1"},
                             dir);
    ASSERT_EQ(r.status, 0) << r.err;
    Svg svg(r.out);
    ASSERT_TRUE(svg.WellFormed());
    EXPECT_EQ(Attr(svg.Id("background"), "fill"), t.paper) << t.theme;
    // What the plan, the marks and the labels draw, and what the legend shows.
    std::set<std::string> colours, dashes, legend_colours, legend_dashes;
    for (xmlNodePtr n : svg.All("//s:defs//* | //s:g[@id='walls' or @id='sprites' or @id='marks' or @id='labels' or "
                                "@id='start']/descendant-or-self::*")) {
      for (const char* a : {"stroke", "fill"})
        if (!Attr(n, a).empty() && Attr(n, a) != "none") colours.insert(Attr(n, a));
      if (!Attr(n, "stroke-dasharray").empty()) dashes.insert(Attr(n, "stroke-dasharray"));
    }
    for (xmlNodePtr e : svg.All("//s:g[@id='legend']/s:g")) {
      xmlNodePtr first = xmlFirstElementChild(e);  // the stroke, or the sample label
      legend_colours.insert(Attr(first, std::string(reinterpret_cast<const char*>(first->name)) == "text" ? "fill" : "stroke"));
      if (!Attr(first, "stroke-dasharray").empty()) legend_dashes.insert(Attr(first, "stroke-dasharray"));
      EXPECT_FALSE(Content(e).empty());
    }
    ASSERT_FALSE(colours.empty());
    for (const std::string& c : colours) {
      EXPECT_GE(Contrast(c, t.paper), 2.5) << t.theme << ": " << c;
      EXPECT_TRUE(legend_colours.count(c)) << t.theme << ": the legend does not name " << c;
    }
    for (const std::string& d : dashes) EXPECT_TRUE(legend_dashes.count(d)) << t.theme << ": dash " << d;
    // Links, matches and sector labels are told apart.
    const auto links = svg.All("//s:g[@id='marks']/*[contains(@class,'link')]");
    const auto matches = svg.All("//s:g[@id='marks']/*[contains(@class,'match')]");
    ASSERT_FALSE(links.empty() || matches.empty()) << t.theme;
    const std::string link = Attr(links[0], "stroke"), match = Attr(matches[0], "stroke");
    const std::string sector = Attr(svg.Id("label-sector-0"), "fill");
    EXPECT_EQ((std::set<std::string>{link, match, sector}).size(), 3u) << link << " " << match << " " << sector;
  }
}

// ---- marks ----

TEST(SvgMarks, LinksAndFindMarkWhatTheWindowMarks) {
  Tmap* m = RoomRow(2);
  Tsprite s = Sprite(21, 0, 0, 12);
  MapAddSprite(m, s);
  m->wall[5].lotag = 12;
  m->sector[1].hitag = 12;
  std::string dir = ScratchDir();
  WriteFile(dir + "/level.map", MapBytes(m));
  MapFree(m);
  RunResult r = RunProgram("plantool", {"svg", "level.map", "-o", "-", "--links", "sprite:0"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  Svg links(r.out);
  auto marks = [](const Svg& svg, const std::string& role) {
    std::set<std::string> found;
    for (xmlNodePtr n : svg.All("//s:g[@id='marks']/*[contains(@class,'" + role + "')]"))
      found.insert(Attr(n, "class") + " " + Attr(n, "data-index") + " " + Attr(n, "stroke"));
    return found;
  };
  EXPECT_EQ(marks(links, "link"), (std::set<std::string>{"mark link wall 5 #0a0", "mark link sector 1 #0a0"}));
  EXPECT_EQ(marks(links, "pick"), (std::set<std::string>{"mark pick sprite 0 #f55", "mark pick sector 0 #5f5"}));
  r = RunProgram("plantool", {"svg", "level.map", "-o", "-", "--find", "tag 12"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  // Matches in a colour of their own, apart from the links' green.
  EXPECT_EQ(marks(Svg(r.out), "match"),
            (std::set<std::string>{"mark match sprite 0 #f80", "mark match wall 5 #f80", "mark match sector 1 #f80"}));
}

// Segments of a mark's path ("Mx y Lx y" pairs) as "x1 y1 x2 y2" texts.
std::vector<std::string> MarkSegments(xmlNodePtr n) {
  std::vector<std::string> out;
  std::vector<std::string> nums;
  std::string cur;
  for (char c : Attr(n, "d") + " ") {
    if (c == '-' || (c >= '0' && c <= '9')) {
      cur.push_back(c);
    } else if (!cur.empty()) {
      nums.push_back(cur);
      cur.clear();
    }
  }
  for (size_t i = 0; i + 3 < nums.size(); i += 4)
    out.push_back(nums[i] + " " + nums[i + 1] + " " + nums[i + 2] + " " + nums[i + 3]);
  return out;
}

// Sectors that list the same walls: each wall is drawn by the first mark of a row of one colour
// and width that holds it, once, and every wall any of them holds is drawn; a mark of another
// style between them starts a new row, so what comes after it is drawn over it again.
TEST(SvgMarks, WallsManyMarksHoldAreDrawnOnceARow) {
  Tmap* m = RoomRow(3);
  const std::vector<Tsector> rooms(m->sector, m->sector + m->numsectors);
  const std::vector<Twall> walls(m->wall, m->wall + m->numwalls);
  MapResize(m, 6, static_cast<uint16_t>(walls.size()), 0);
  std::copy(rooms.begin(), rooms.end(), m->sector);
  std::copy(walls.begin(), walls.end(), m->wall);
  m->sector[3] = m->sector[0];
  m->sector[3].wallnum = 12;  // all three rooms' walls
  m->sector[4] = m->sector[3];
  m->sector[5] = m->sector[1];
  SvgSettings st;
  for (int32_t s : {0, 3, 4, 1}) st.marks.push_back({{RECORD_SECTOR, s}, MARK_COLOUR, "match"});
  st.marks.push_back({{RECORD_WALL, 2}, MARK_COLOUR, "match"});
  st.marks.push_back({{RECORD_SECTOR, 2}, 10, "pick", false});
  st.marks.push_back({{RECORD_SECTOR, 5}, MARK_COLOUR, "match"});
  Svg svg(SvgOf(m, st));
  const std::vector<xmlNodePtr> nodes = svg.All("//s:g[@id='marks']/*");
  ASSERT_EQ(nodes.size(), st.marks.size());  // one element a mark, as before
  std::set<std::string> row;
  size_t drawn = 0;
  for (size_t k = 0; k < 5; ++k) {
    for (const std::string& g : MarkSegments(nodes[k])) row.insert(g), ++drawn;
  }
  std::set<std::string> want;
  for (int32_t w = 0; w < 12; ++w) {
    const Twall& a = m->wall[w];
    const Twall& b = m->wall[a.point2];
    want.insert(std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " +
                std::to_string(b.y));
  }
  EXPECT_EQ(row, want);
  EXPECT_EQ(drawn, want.size());  // each wall once
  EXPECT_EQ(MarkSegments(nodes[5]).size(), 4u);  // the pick's own row
  EXPECT_EQ(MarkSegments(nodes[6]).size(), 4u);  // after it: sector 1's walls drawn again on top
  MapFree(m);
}

// A sector whose walls are no run of the array (here more sectors than walls) is marked with
// an empty path, as the window marks nothing for it; the marks around it are drawn.
TEST(SvgMarks, ASectorWithoutARunMarksNothingAndLooksUpNoWall) {
  Tmap* m = RoomRow(1);
  const Tsector room = m->sector[0];
  const std::vector<Twall> walls(m->wall, m->wall + m->numwalls);
  MapResize(m, 300, static_cast<uint16_t>(walls.size()), 0);
  std::copy(walls.begin(), walls.end(), m->wall);
  m->sector[0] = room;
  SvgSettings st;
  for (int32_t s : {299, 0, 150}) st.marks.push_back({{RECORD_SECTOR, s}, MARK_COLOUR, "match"});
  Svg svg(SvgOf(m, st));
  const std::vector<xmlNodePtr> nodes = svg.All("//s:g[@id='marks']/*");
  ASSERT_EQ(nodes.size(), st.marks.size());
  EXPECT_TRUE(MarkSegments(nodes[0]).empty());
  EXPECT_EQ(MarkSegments(nodes[1]).size(), walls.size());
  EXPECT_TRUE(MarkSegments(nodes[2]).empty());
  MapFree(m);
}

// ---- the command ----

TEST(SvgCommand, SameBytesEveryRunToAFileOrStandardOutput) {
  std::string dir = ScratchDir();
  Tmap* m = BuildDemoLevel();
  WriteFile(dir + "/level.map", MapBytes(m));
  MapFree(m);
  WriteFile(dir + "/names.h", ReadFile(std::string(PLANVIEW_SOURCE_DIR) + "/examples/names.h"));
  const std::vector<std::string> args = {"svg", "level.map", "-o", "a.svg", "--labels", "sectors,sprites,tags"};
  ASSERT_EQ(RunProgram("plantool", args, dir).status, 0);
  RunResult again = RunProgram("plantool", {"svg", "level.map", "-o", "-", "--labels", "sectors,sprites,tags"}, dir);
  ASSERT_EQ(again.status, 0);
  EXPECT_EQ(again.out, ReadFile(dir + "/a.svg"));
  EXPECT_TRUE(Svg(again.out).WellFormed());
  // This run writes over the file of the first one, which must be replaced and not added to.
  EXPECT_EQ(RunProgram("plantool", args, dir).status, 0);
  EXPECT_EQ(again.out, ReadFile(dir + "/a.svg"));
}

TEST(SvgCommand, ExitCodesFollowTheTable) {
  std::string dir = ScratchDir();
  Tmap* m = RoomRow(2);
  WriteFile(dir + "/level.map", MapBytes(m));
  WriteFile(dir + "/names.h", "// names\n#define A 1\n#define END 0\n");
  MapFree(m);
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"svg", "level.map", "-o", "x.svg", "--scale", "0"}, 2},
      {{"svg", "level.map", "-o", "x.svg", "--scale", "32768"}, 2},
      {{"svg", "level.map", "-o", "x.svg", "--labels", "floors"}, 2},
      {{"svg", "level.map"}, 2},
      {{"svg", "level.map", "-o", "x.svg", "--links", "wall:8"}, 2},
      {{"svg", "level.map", "-o", "x.svg", "--links", "floor:1"}, 2},
      {{"svg", "level.map", "-o", "x.svg", "--find", "colour red"}, 2},
      {{"svg", "level.map", "-o", "x.svg", "--find", "sector 2"}, 2},
      {{"svg", "missing.map", "-o", "x.svg"}, 3},
      {{"svg", "level.map", "-o", "x.svg", "--names", "missing.h"}, 3},
      {{"svg", "level.map", "-o", "."}, 4},
      {{"svg", "level.map", "-o", "x.svg", "--scale", "1", "--links", "wall:7"}, 0},
  };
  for (const auto& [args, code] : cases) {
    RunResult r = RunProgram("plantool", args, dir);
    EXPECT_EQ(r.status, code) << args.back() << ": " << r.err;
    EXPECT_EQ(r.err.empty(), code == 0) << r.err;
  }
}


// ---- --diff ----

// The palette colour as the picture writes it: #rgb, each of the palette's bytes a doubled digit.
std::string Hex(int colour) {
  const uint32_t v = VgaPalette[colour];
  char b[8];
  std::snprintf(b, sizeof b, "#%x%x%x", (v >> 20) & 15u, (v >> 12) & 15u, (v >> 4) & 15u);
  return b;
}

TEST(SvgDiff, ClassesColoursTitlesAndTheRemovedLayer) {
  Tmap* old = RoomRow(2);
  Tsprite s = MapSprite(40, 300, 300);
  s.sectnum = 0;
  MapAddSprite(old, s);
  s = MapSprite(41, 1500, 500);
  s.sectnum = 1;
  MapAddSprite(old, s);
  MapAddSprite(old, MapSprite(42, 9000, 9000));  // far outside NEW: the picture still holds it
  Tmap* now = RoomRow(3);  // a room added
  s = MapSprite(40, 600, 300);  // the first sprite moved, the second deleted
  s.sectnum = 0;
  MapAddSprite(now, s);
  const std::string dir = ScratchDir();
  WriteFile(dir + "/old.map", MapBytes(old));
  WriteFile(dir + "/new.map", MapBytes(now));
  MapFree(old);
  MapFree(now);
  const RunResult r = RunProgram("plantool", {"svg", "new.map", "--diff", "old.map", "-o", "-"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const Svg svg(r.out);
  ASSERT_TRUE(svg.WellFormed());
  // Room 0's top wall is the same; room 2's walls are added.
  EXPECT_EQ(Attr(svg.Id("wall-0"), "class"), "wall one-sided same");
  EXPECT_EQ(Attr(svg.Id("wall-0"), "stroke"), Hex(8));
  const auto added = svg.All("//s:g[@id='walls']/s:path[contains(@class,' added')]");
  EXPECT_EQ(added.size(), 4u);
  for (xmlNodePtr n : added) EXPECT_EQ(Attr(n, "stroke"), Hex(10));
  xmlNodePtr moved = svg.Id("sprite-0");
  EXPECT_NE(Attr(moved, "class").find(" moved"), std::string::npos) << Attr(moved, "class");
  EXPECT_EQ(Attr(svg.All("//*[@id='sprite-0']/s:path")[0], "stroke"), Hex(14));
  EXPECT_NE(Content(svg.All("//*[@id='sprite-0']/s:title")[0]).find("x 300 -> 600"), std::string::npos);
  EXPECT_EQ(Ids(svg, "//s:g[@id='removed']/*"), (std::set<std::string>{"removed-sprite-1", "removed-sprite-2"}));
  const ViewBox box = ViewBoxOf(svg);
  EXPECT_GT(box.x + box.w, 9000);
  EXPECT_GT(box.y + box.h, 9000);
  EXPECT_EQ(Attr(svg.All("//*[@id='removed-sprite-1']/s:path")[0], "stroke"), Hex(12));
  EXPECT_EQ(svg.All("//s:g[@id='legend']//s:text[.='removed (at the old place)']").size(), 1u);
}

}  // namespace
