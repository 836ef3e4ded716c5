// The SVG writer: the whole level as one SVG picture drawn by the plan's rules, with ids, titles and labels.
#include "tool/svg.h"


#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "interaction/difftext.h"
#include "interaction/info.h"
#include "interaction/info.h"
#include "interaction/query.h"
#include "map/geometry.h"
#include "map/tiles.h"
#include "names/nameh.h"
#include "platform/display.h"
#include "tool/json.h"
#include "view/kinds.h"
#include "view/labels.h"
#include "view/portable.h"
#include "view/view.h"

namespace {

// The fixed colours of the player start and the direction arrows, as the plan draws them.
constexpr int START_STAR = 5, START_DIRECTION = 15, DIRECTION_ARROW = 15;
// Pixels of black around the level's box and its figures.
constexpr int64_t MARGIN_PIXELS = 8;
// The label text's height in pixels.
constexpr int64_t LABEL_PIXELS = 10;

// Every shape keeps its stroke width and dashes in screen pixels at any zoom: set once for
// every shape in the picture's style sheet (the property is not inherited, and an attribute on
// each of a large level's shapes would be a fifth of the file).
constexpr std::string_view STYLE =
    "<style>path,line,circle,rect{vector-effect:non-scaling-stroke}</style>\n";

void Int(std::string* o, int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  o->append(buf, r.ptr);
}

// The colours a theme writes for the palette's 16 and the find matches' own (SVG_MATCH_COLOUR);
// null: the palette's colour as the screen shows it.
struct Theme {
  const char* colour[SVG_COLOURS];  // [0] is the paper's
};

// On black: the screen's palette, except dark blue, which hardly shows on black: a brighter
// blue, apart from the light blue of masked walls and start points.
constexpr Theme DARK = {{nullptr, "#28f", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "#f80"}};
// On white, for paper: white lines turn black and the light colours darker, each keeping its
// hue, so that every rule's colour stays apart from the others and from the paper.
constexpr Theme LIGHT = {{"#fff", "#00a", "#080", "#088", "#a00", "#a0a", "#840", "#777", "#555", "#33d", "#1a1",
                          "#09a", "#d22", "#c2c", "#a80", "#000", "#d60"}};

// The theme of the picture being written: LevelSvg sets it before anything is written, so
// that every colour attribute takes it without each writer passing it on.
const Theme* Current = &DARK;

// A colour as the theme writes it; the palette's as "#rgb": each of its components is 00,
// 55, AA or FF, a doubled digit, so the short form is exact.
void Colour(std::string* o, int colour) {
  const int c = colour >= 0 && colour < SVG_COLOURS ? colour : colour & 15;
  if (Current->colour[c]) {
    o->append(Current->colour[c]);
    return;
  }
  static const char hex[] = "0123456789abcdef";
  const uint32_t rgb = VgaPalette[c & 15];
  o->push_back('#');
  for (int shift = 20; shift >= 0; shift -= 8) o->push_back(hex[(rgb >> shift) & 15]);
}

void Attr(std::string* o, std::string_view name, int64_t v) {
  o->push_back(' ');
  o->append(name);
  o->append("=\"");
  Int(o, v);
  o->push_back('"');
}

void ColourAttr(std::string* o, std::string_view name, int colour) {
  o->push_back(' ');
  o->append(name);
  o->append("=\"");
  Colour(o, colour);
  o->push_back('"');
}

// Text from the level (tile names) or of the program, as XML character data: the byte rule
// first, then the markup characters escaped.
void Text(std::string* o, std::string_view bytes) {
  // Printable ASCII and line ends, most text, pass the byte rule as they are.
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c >= 0x20 && c < 0x7f) || c == '\n'; });
  const std::string clean = ascii ? std::string() : CleanText(bytes);
  const std::string_view t = ascii ? bytes : std::string_view(clean);
  size_t done = 0;  // bytes of t written so far
  for (size_t i = 0; i < t.size(); ++i) {
    const char* entity = t[i] == '<' ? "&lt;" : t[i] == '>' ? "&gt;" : t[i] == '&' ? "&amp;" : t[i] == '"' ? "&quot;" : nullptr;
    if (!entity) continue;
    o->append(t.substr(done, i - done));
    o->append(entity);
    done = i + 1;
  }
  o->append(t.substr(done));
}

void Title(std::string* o, std::string_view text) {
  o->append("<title>");
  Text(o, text);
  o->append("</title>");
}

// A point of a path: " X Y" after its command letter.
void PathPoint(std::string* o, char command, int64_t x, int64_t y) {
  o->push_back(command);
  Int(o, x);
  o->push_back(' ');
  Int(o, y);
}

// ---- line styles ----

// What the surface's line settings hold: its dash pattern (only dotted or solid here, the
// star's own pattern is set and left by the star alone) and its thickness.
struct LineState {
  bool dotted = false;
  bool thick = false;
};

// The dash and width attributes of a line drawn in this state: the dotted pattern of two
// pixels on and two off (lines have flat ends, so the dashes keep their length).
void StyleAttrs(std::string* o, const LineState& s) {
  if (s.dotted) o->append(" stroke-dasharray=\"2 2\"");
  if (s.thick) o->append(" stroke-width=\"3\"");
}

// The line settings of a wall as the plan draws it: one-way walls dotted, hitscan walls thick.
LineState WallLine(const Twall& w) { return {w.cstat.oneway != 0, w.cstat.hitscan != 0}; }


// ---- sizes in pixels, as the plan works them out at a scale ----

// 300 map units in pixels at the scale, as the view's sprite width and height hold it
// (the view keeps scales from 2; the picture also takes 1, where it is 300).
int64_t SpriteWidthAt(int32_t scale) { return static_cast<int16_t>(300 / scale); }

// A sprite figure's half width and half height: the repeats times the sprite width,
// hundredths dropped, as the sprite drawing sizes them.
int64_t FigureHalf(uint8_t repeat, int64_t spritewidth) { return repeat * spritewidth / 100; }

// The player start's star half size and the selection box's half sizes: the viewer's own, in
// its extended precision (view/portable.h).
int64_t StarHalf(int64_t spritewidth) { return ::StarHalf(static_cast<int16_t>(spritewidth)); }
int64_t BoxHalf(uint8_t repeat, int64_t spritewidth) {
  return ::BoxHalf(static_cast<int16_t>(spritewidth), repeat);
}

bool ArrowsAt(int32_t scale) { return scale < 30; }  // the plan's direction arrows, scale below 30

// ---- the picture's frame ----

struct Frame {
  int32_t scale;
  int64_t spritewidth;
  int64_t minx, miny;     // the viewBox's top left, map units
  int64_t width, height;  // in pixels; the viewBox is scale times as large
  int64_t legendtop;      // pixels from the top where the legend starts, under the level
  int64_t legendcolumns;
  // Pixels of the picture per pixel of text (labels, the legend): 1 at a scale asked for; at
  // the default, as many as make the text readable when a browser fits the picture into a
  // window of SVG_VIEW_PIXELS.
  int64_t textscale;
};

constexpr int64_t SVG_VIEW_PIXELS = 1024;

// ---- a diff ----

// Where each record of one version has its change, and the paint a record is drawn in.
struct DiffIndex {
  std::vector<int32_t> sectors, walls, sprites;  // the change of NEW's record, -1 none
};
DiffIndex IndexOf(const Tmap* map, const LevelDiff& d) {
  DiffIndex x{std::vector<int32_t>(map->numsectors, -1), std::vector<int32_t>(map->numwalls, -1),
              std::vector<int32_t>(map->numsprites, -1)};
  for (size_t k = 0; k < d.changes.size(); ++k) {
    const DiffEntry& e = d.changes[k];
    if (e.newindex < 0) continue;
    std::vector<int32_t>& v = e.record == DIFF_SECTOR ? x.sectors : e.record == DIFF_WALL ? x.walls : x.sprites;
    if (e.record != DIFF_START) v[static_cast<size_t>(e.newindex)] = static_cast<int32_t>(k);
  }
  return x;
}
const DiffIndex* Changes = nullptr;  // while a diff's picture is written

// Every colour of the table the mark's, so the plan's rules draw in it.
void Paint(const SvgSettings& st, uint8_t mark) {
  if (!st.diff) return;
  const int c = DiffMarkColour(static_cast<DiffMark>(mark));
  std::memset(&Colors, c, sizeof Colors);
  PlanPaint = static_cast<int16_t>(c);
}

// " same", " added", " moved", " changed" (a record of NEW), and its change's fields for the title.
void DiffClass(const SvgSettings& st, const std::vector<int32_t>& changes, size_t i, std::string* o) {
  if (!st.diff) return;
  const int32_t k = changes[i];
  if (k < 0) {
    o->append(" same");
    return;
  }
  o->push_back(' ');
  o->append(DiffChangeWord(st.diff->diff->changes[static_cast<size_t>(k)].change));
}
std::string DiffTitle(const SvgSettings& st, const std::vector<int32_t>& changes, size_t i) {
  if (!st.diff || changes[i] < 0) return "";
  const DiffEntry& e = st.diff->diff->changes[static_cast<size_t>(changes[i])];
  std::string t = "\n" + DiffHeadText(e);
  for (const DiffField& f : e.fields) t += "\n" + DiffFieldText(f, element);
  return t;
}

// ---- the legend ----

// One line of the legend: a short stroke in a drawing rule's colour, width and dash (or, for
// labels, a sample text in their colour) and what it stands for.
struct LegendEntry {
  const char* text;
  int colour;
  const char* dash;  // "" solid
  int width;         // pixels
  bool sample;       // a sample label instead of a stroke
};

constexpr int64_t LEGEND_ROW = 16, LEGEND_COLUMN = 250, LEGEND_SWATCH = 24, LEGEND_FONT = 11;

// Every colour and dash the picture's rules draw, the marks given and the labels asked for.
std::vector<LegendEntry> LegendEntries(const SvgSettings& st) {
  std::vector<LegendEntry> e = {
      {"one-sided wall", Colors.solidwall, "", 1, false},
      {"two-sided wall", Colors.doublewall, "", 1, false},
      {"blocking two-sided wall", Colors.blockingwall, "", 1, false},
      {"masked wall", Colors.maskable, "", 1, false},
      {"mirror", Colors.mirror, "", 1, false},
      {"one-way wall (dotted)", Colors.oneway, "2 2", 1, false},
      {"hitscan wall or sprite (thick)", Colors.solidwall, "", 3, false},
      {"item", Colors.item, "", 1, false},
      {"enemy", Colors.enemy, "", 1, false},
      {"effect marker", Colors.se, "", 1, false},
      {"special effect", Colors.seenine, "", 1, false},
      {"rat", Colors.rat, "", 1, false},
      {"netgame sprite", Colors.netgames, "", 1, false},
      {"start point", Colors.playerstart, "", 1, false},
      {"flat sprite, vertical", Colors.wallflat, "", 1, false},
      {"flat sprite, horizontal", Colors.groundflat, "", 1, false},
      {"blocking sprite", Colors.blockingsprite, "", 1, false},
      {"other sprite", Colors.plainsprite, "", 1, false},
      {"key card, blue (a filled bar)", KEYCARD_BLUE, "", 3, false},
      {"key card, red", KEYCARD_RED, "", 3, false},
      {"key card, yellow", KEYCARD_YELLOW, "", 3, false},
      {"teleporter circle", Colors.teleporter, "", 1, false},
      {"direction arrow (dotted)", DIRECTION_ARROW, "2 2", 1, false},
      {"player start (star)", START_STAR, "7 1", 1, false},
      {"player start's direction", START_DIRECTION, "", 1, false},
  };
  bool link = false, match = false, pick = false;
  for (const SvgMark& m : st.marks) {
    const std::string_view role = m.role;
    link = link || role == "link";
    match = match || role == "match";
    pick = pick || role == "pick";
  }
  if (link) e.push_back({"tag link", MARK_COLOUR, "", 3, false});
  if (match) e.push_back({"find match", SVG_MATCH_COLOUR, "", 3, false});
  if (pick) {
    e.push_back({"picked sprite or wall", Colors.spritebox, "", 3, false});
    e.push_back({"picked sector", Colors.sector, "", 1, false});
  }
  if (st.diff) {
    e.push_back({"the same in both", DIFF_COLOUR_SAME, "", 3, false});
    e.push_back({"added", DIFF_COLOUR_ADDED, "", 3, false});
    e.push_back({"removed (at the old place)", DIFF_COLOUR_REMOVED, "", 3, false});
    e.push_back({"moved or changed", DIFF_COLOUR_CHANGED, "", 3, false});
  }
  if (st.label_sectors || st.label_tags) e.push_back({"sector label", SECTOR_LABEL_COLOUR, "", 1, true});
  if (st.label_walls || st.label_sprites || st.label_tags)
    e.push_back({"wall and sprite labels: their colour", Colors.solidwall, "", 1, true});
  return e;
}

// Whether sprite s is drawn at the sprite level (the plan's sprite loop, visibility aside).
bool SpriteDrawn(const Tsprite& s, int16_t spritelevel) { return spritelevel >= SpriteLevelOf(s); }

struct Box64 {
  int64_t minx = 0, miny = 0, maxx = 0, maxy = 0;
  bool empty = true;
  void Add(int64_t x, int64_t y) {
    if (empty) {
      minx = maxx = x;
      miny = maxy = y;
      empty = false;
      return;
    }
    minx = std::min(minx, x);
    maxx = std::max(maxx, x);
    miny = std::min(miny, y);
    maxy = std::max(maxy, y);
  }
};

// Every wall point, every sprite and the player start.
Box64 LevelPoints(const Tmap* map) {
  Box64 box;
  const PlanBox walls = LevelBox(map);
  if (!walls.empty) {
    box.Add(walls.minx, walls.miny);
    box.Add(walls.maxx, walls.maxy);
  }
  const PlanBox sprites = SpritesBox(map);
  if (!sprites.empty) {
    box.Add(sprites.minx, sprites.miny);
    box.Add(sprites.maxx, sprites.maxy);
  }
  box.Add(map->playerstart.posx, map->playerstart.posy);
  return box;
}

Frame MakeFrame(const Tmap* map, const SvgSettings& settings) {
  Frame f{};
  f.scale = settings.scale != 0 ? settings.scale : SvgFitScale(map);
  f.spritewidth = SpriteWidthAt(f.scale);
  Box64 box = LevelPoints(map);
  // A diff's removed records are drawn at OLD's places: the picture holds OLD's box too.
  if (settings.diff) {
    const Box64 old = LevelPoints(settings.diff->old);
    box.Add(old.minx, old.miny);
    box.Add(old.maxx, old.maxy);
  }
  // The margin holds the largest figure drawn: the start's star, a sprite's cross or bar
  // (a circle and an arrow reach one sprite width at most, less than the star).
  int64_t reach = StarHalf(f.spritewidth);
  for (int32_t i = 0; i < map->numsprites; ++i) {
    const Tsprite& s = map->sprite[i];
    if (!SpriteDrawn(s, settings.spritelevel)) continue;
    reach = std::max({reach, FigureHalf(s.xrepeat, f.spritewidth), FigureHalf(s.yrepeat, f.spritewidth)});
  }
  const int64_t margin = MARGIN_PIXELS + reach;
  f.minx = box.minx - margin * f.scale;
  f.miny = box.miny - margin * f.scale;
  f.width = (box.maxx - box.minx) / f.scale + 1 + 2 * margin;
  f.height = (box.maxy - box.miny) / f.scale + 1 + 2 * margin;
  const int64_t longer = std::max(f.width, f.height);
  f.textscale = settings.scale != 0 ? 1 : std::max<int64_t>(1, (longer + SVG_VIEW_PIXELS - 1) / SVG_VIEW_PIXELS);
  // The legend under the level, in as many columns as its width holds.
  const auto entries = static_cast<int64_t>(LegendEntries(settings).size());
  f.legendcolumns = std::clamp<int64_t>((f.width - 2 * MARGIN_PIXELS) / (LEGEND_COLUMN * f.textscale), 1, entries);
  f.legendtop = f.height;
  f.height += (entries + f.legendcolumns - 1) / f.legendcolumns * LEGEND_ROW * f.textscale + MARGIN_PIXELS;
  return f;
}

// ---- sectors ----

// One label of the label layer: a plan label placed at the picture's scale.
struct Label {
  const char* kind;  // "sector", "wall", "sprite"
  int32_t index;
  int64_t x, y;
  int colour;
  bool centred;  // else it starts at the point
  std::string text;
};

Label Placed(PlanLabel&& l, const Frame& f) {
  const int64_t beside = l.centred ? 0 : SpriteLabelGap(l.xrepeat, f.spritewidth) * f.scale;
  return {LabelRecordWord(l.record), l.index, l.at.x + beside, l.at.y, l.colour, l.centred, std::move(l.text)};
}

LabelKinds KindsOf(const SvgSettings& st) {
  return {st.label_sectors, st.label_walls, st.label_sprites, st.label_tags};
}

// The information lines the window shows for a record, one title line each; a title has no
// strip's columns to keep to, so every field of them is there whole.
std::string Lines(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) {
    if (!t.empty()) t += '\n';
    t += l;
  }
  return t;
}

void Sectors(const Tmap* map, const SvgSettings& st, const Frame& f, std::string* o, std::vector<Label>* labels) {
  o->append("<g id=\"sectors\" fill=\"#000000\" fill-opacity=\"0\" fill-rule=\"evenodd\" stroke=\"none\">\n");
  UnheldWalls unheld = MakeUnheldWalls(map->numwalls);
  std::vector<LabelSegment> segs;
  bool own_run = false;
  // The sprites of each sector, counted once for every title.
  std::vector<int32_t> sprites(map->numsectors, 0);
  for (int32_t i = 0; i < map->numsprites; ++i)
    if (ValidSector(map, map->sprite[i].sectnum)) ++sprites[static_cast<size_t>(map->sprite[i].sectnum)];
  const LabelKinds kinds = KindsOf(st);
  PlanLabel label{};
  for (int32_t s = 0; s < map->numsectors; ++s) {
    SectorSegments(map, s, &unheld, &segs, &own_run);
    o->append("<path id=\"sector-");
    Int(o, s);
    o->append("\" class=\"sector");
    if (Changes) DiffClass(st, Changes->sectors, static_cast<size_t>(s), o);
    o->append("\" d=\"");
    bool have_end = false;
    PlanPoint end{};
    for (const LabelSegment& g : segs) {
      if (!have_end || g.a.x != end.x || g.a.y != end.y) PathPoint(o, 'M', g.a.x, g.a.y);
      PathPoint(o, 'L', g.b.x, g.b.y);
      end = g.b;
      have_end = true;
    }
    o->append("\">");
    Title(o, Lines(SectorInfoLines(map, s, sprites[static_cast<size_t>(s)], SIZE_MAX)) +
                 (Changes ? DiffTitle(st, Changes->sectors, static_cast<size_t>(s)) : ""));
    o->append("</path>\n");
    if (SectorLabel(map, s, segs, own_run, kinds, &label)) labels->push_back(Placed(std::move(label), f));
  }
  o->append("</g>\n");
}

// ---- walls ----

// The walls in list order; gives the line settings the last one left.
LineState Walls(const Tmap* map, const SvgSettings& st, const Frame& f, std::string* o, std::vector<Label>* labels) {
  // The frame, drawn before the plan, leaves the settings solid and thin.
  LineState state;
  // At the default scale the picture is fitted to a window, mostly smaller than its pixels:
  // thin walls half as wide again stay visible.
  o->append(st.scale == 0 ? "<g id=\"walls\" fill=\"none\" stroke-width=\"1.5\" stroke-linecap=\"butt\">\n"
                          : "<g id=\"walls\" fill=\"none\" stroke-width=\"1\" stroke-linecap=\"butt\">\n");
  const LabelKinds kinds = KindsOf(st);
  PlanLabel label{};
  for (int32_t i = 0; i < map->numwalls; ++i) {
    if (!WallListDraws(map->wall, map->numwalls, i, st.walllevel)) continue;
    const Twall& w = map->wall[i];
    const Twall& e = map->wall[w.point2];
    const WallKind kind = WallKindOf(w);
    state = WallLine(w);
    if (Changes) Paint(st, st.diff->marks->newwalls[static_cast<size_t>(i)]);
    o->append("<path id=\"wall-");
    Int(o, i);
    o->append("\" class=\"wall ");
    o->append(w.nextsector == -1 ? "one-sided" : "two-sided");
    if (kind != WALLKIND_ONE_SIDED && kind != WALLKIND_TWO_SIDED) {
      o->push_back(' ');
      o->append(WallKindName(kind));
    }
    if (state.thick) o->append(" hitscan");
    if (Changes) DiffClass(st, Changes->walls, static_cast<size_t>(i), o);
    o->append("\" d=\"");
    PathPoint(o, 'M', w.x, w.y);
    PathPoint(o, 'l', int64_t{e.x} - w.x, int64_t{e.y} - w.y);
    o->push_back('"');
    ColourAttr(o, "stroke", WallKindColour(kind));
    StyleAttrs(o, state);
    o->push_back('>');
    Title(o, Lines(WallInfoLines(map, i, SIZE_MAX)) +
                 (Changes ? DiffTitle(st, Changes->walls, static_cast<size_t>(i)) : ""));
    o->append("</path>\n");
    const int32_t other = WallPartner(map, i);
    const bool other_drawn = other >= 0 && WallListDraws(map->wall, map->numwalls, other, st.walllevel);
    if (WallLabel(map, i, kinds, other_drawn ? other : -1, &label)) labels->push_back(Placed(std::move(label), f));
  }
  o->append("</g>\n");
  return state;
}

// ---- sprites ----

std::string SpriteTitle(const Tsprite* s, int32_t i) {
  std::string line1, line2;
  if (i <= INT16_MAX) {
    SpriteInfoText(s, static_cast<int16_t>(i), &line1, &line2);
  } else {
    // The information line numbers sprites with 16 bits; past them the title puts the
    // sprite's own number where the line's number stands.
    SpriteInfoText(s, 0, &line1, &line2);
    constexpr std::string_view head = "Sprite number 0";
    if (line1.compare(0, head.size(), head) == 0) line1 = "Sprite number " + std::to_string(i) + line1.substr(head.size());
  }
  return line1 + "\n" + line2;
}

// A straight stroke as a path of its own, in one colour and style.
void Stroke(std::string* o, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int colour, const LineState& style) {
  o->append("<path d=\"");
  PathPoint(o, 'M', x1, y1);
  PathPoint(o, 'l', x2 - x1, y2 - y1);
  o->push_back('"');
  ColourAttr(o, "stroke", colour);
  StyleAttrs(o, style);
  o->append("/>");
}

int64_t Round(double v) { return std::llround(v); }

// A direction arrow from (0, 0) for a map angle, in map units at the frame's scale: the
// viewer's own arrow in pixels (view/portable.h), each pixel the scale's map units.
struct Arrow {
  int64_t tx, ty;  // the shaft's tip
  int64_t h1x, h1y, h2x, h2y;  // the head strokes' ends, from the tip
};
Arrow ArrowOf(int16_t ang, const Frame& f) {
  const ArrowEnds e = ArrowEndsOf(ArrowTurnsOf(ang), 0, 0, static_cast<int16_t>(f.spritewidth));
  const int64_t S = f.scale;
  return {e.x2 * S, e.y2 * S, (e.x3 - e.x2) * S, (e.y3 - e.y2) * S, (e.x4 - e.x2) * S,
          (e.y4 - e.y2) * S};
}

// The arrows of the angles the drawn sprites face, once each, for the sprites to use: a large
// level's sprites face few directions, and a reference is a third of an arrow's size.
void ArrowDefs(const Tmap* map, const SvgSettings& st, const Frame& f, std::string* o) {
  if (!ArrowsAt(f.scale)) return;
  std::vector<bool> used(65536);
  for (int32_t i = 0; i < map->numsprites; ++i)
    if (SpriteDrawn(map->sprite[i], st.spritelevel)) used[static_cast<uint16_t>(map->sprite[i].ang)] = true;
  o->append("<defs>\n");
  for (uint32_t u = 0; u < used.size(); ++u) {
    if (!used[u]) continue;
    const Arrow a = ArrowOf(static_cast<int16_t>(u), f);
    o->append("<g id=\"arrow-");
    Int(o, u);
    o->push_back('"');
    // In a diff each use gives the arrow its sprite's colour.
    if (!st.diff) ColourAttr(o, "stroke", DIRECTION_ARROW);
    o->append("><path d=\"M0 0");
    PathPoint(o, 'l', a.tx, a.ty);
    o->append("\" stroke-dasharray=\"2 2\"/><path d=\"");
    PathPoint(o, 'M', a.tx, a.ty);
    PathPoint(o, 'l', a.h1x, a.h1y);
    PathPoint(o, 'm', -a.h1x, -a.h1y);
    PathPoint(o, 'l', a.h2x, a.h2y);
    o->append("\"/></g>\n");
  }
  o->append("</defs>\n");
}

// One sprite as the plan draws it; `state` is the line settings in force before it, and after.
void OneSprite(const Tmap* map, int32_t i, const Frame& f, LineState* state, std::string* o,
               const std::string& classes = "", const std::string& title = "", const char* idprefix = "") {
  const Tsprite& s = map->sprite[i];
  const SpriteClass cls = SpriteClassOf(s);
  const int colour = SpriteColour(s, cls);
  const int64_t S = f.scale;
  const int64_t X = s.x, Y = s.y;
  const int64_t w = FigureHalf(s.xrepeat, f.spritewidth) * S, h = FigureHalf(s.yrepeat, f.spritewidth) * S;
  const bool thick = SpriteThick(s);
  const bool realcentre = s.cstat.realcentering;
  // A real-centred sprite's figure and circle take the settings the previous drawing left,
  // as the plan always drew them (a dotted or thick cross after a one-way or thick wall).
  const LineState figure = realcentre ? *state : LineState{false, thick};

  o->append("<g id=\"");
  o->append(idprefix);
  o->append("sprite-");
  Int(o, i);
  o->append("\" class=\"sprite ");
  o->append(SpriteClassName(cls));
  o->append(classes);
  o->append("\">");
  Title(o, SpriteTitle(&s, i) + title);

  if (s.picnum == TILE_KEYCARD) {
    // A filled bar over both end pixels: the fill and a one-pixel edge of the same colour.
    o->append("<rect");
    Attr(o, "x", X - w);
    Attr(o, "y", Y - h);
    Attr(o, "width", 2 * w);
    Attr(o, "height", 2 * h);
    ColourAttr(o, "fill", colour);
    ColourAttr(o, "stroke", colour);
    o->append("/>");
  } else {
    o->append("<path d=\"");
    if (w == 0 && h == 0) {
      // A cross of no size is the one pixel the plan's lines of no length set.
      PathPoint(o, 'M', X - S / 2, Y);
      PathPoint(o, 'l', S, 0);
    } else {
      PathPoint(o, 'M', X - w, Y - h);
      PathPoint(o, 'l', 2 * w, 2 * h);
      PathPoint(o, 'm', 0, -2 * h);
      PathPoint(o, 'l', -2 * w, 2 * h);
    }
    o->push_back('"');
    ColourAttr(o, "stroke", colour);
    StyleAttrs(o, figure);
    o->append("/>");
  }
  int last_colour = colour;

  if (s.lotag == EFFECT_TELEPORTER && s.picnum == TILE_EFFECT) {
    // A circle keeps the thickness in force but is never dashed.
    o->append("<circle");
    Attr(o, "cx", X);
    Attr(o, "cy", Y);
    Attr(o, "r", f.spritewidth * S);
    ColourAttr(o, "stroke", Colors.teleporter);
    StyleAttrs(o, {false, figure.thick});
    o->append("/>");
    last_colour = Colors.teleporter;
  }

  const bool arrow = ArrowsAt(f.scale);
  if (arrow) {
    o->append("<use xlink:href=\"#arrow-");
    Int(o, static_cast<uint16_t>(s.ang));
    o->push_back('"');
    Attr(o, "x", X);
    Attr(o, "y", Y);
    if (PlanPaint >= 0) ColourAttr(o, "stroke", PlanPaint);
    o->append("/>");
    last_colour = PlanPaint >= 0 ? PlanPaint : DIRECTION_ARROW;
  }

  if (realcentre) {
    // The dotted base line at nine tenths of the figure's size, in the colour last set.
    const int64_t dx = Round(0.9 * static_cast<double>(w)), base = Y + Round(0.9 * static_cast<double>(h));
    Stroke(o, X - dx, base, X + dx, base, last_colour, {true, thick});
    *state = {true, thick};
  } else {
    *state = arrow ? LineState{false, false} : LineState{false, thick};
  }
  o->append("</g>\n");
}

void Sprites(const Tmap* map, const SvgSettings& st, const Frame& f, LineState state, std::string* o,
             std::vector<Label>* labels) {
  o->append("<g id=\"sprites\" fill=\"none\" stroke-width=\"1\" stroke-linecap=\"butt\">\n");
  const LabelKinds kinds = KindsOf(st);
  PlanLabel label{};
  for (int32_t i = 0; i < map->numsprites; ++i) {
    const Tsprite& s = map->sprite[i];
    if (!SpriteDrawn(s, st.spritelevel)) continue;
    if (Changes) {
      Paint(st, st.diff->marks->newsprites[static_cast<size_t>(i)]);
      std::string classes;
      DiffClass(st, Changes->sprites, static_cast<size_t>(i), &classes);
      OneSprite(map, i, f, &state, o, classes, DiffTitle(st, Changes->sprites, static_cast<size_t>(i)));
    } else {
      OneSprite(map, i, f, &state, o);
    }
    if (SpriteLabel(map, i, kinds, &label)) labels->push_back(Placed(std::move(label), f));
  }
  o->append("</g>\n");
}

// OLD's removed walls and sprites at their old places, in a layer of their own, with OLD's
// information lines as their titles.
void Removed(const SvgSettings& st, const Frame& f, LineState state, std::string* o) {
  if (!st.diff) return;
  const Tmap* old = st.diff->old;
  const DiffMarks& marks = *st.diff->marks;
  Paint(st, DIFFMARK_REMOVED);
  o->append("<g id=\"removed\" class=\"removed\" fill=\"none\" stroke-width=\"1\" stroke-linecap=\"butt\">\n");
  for (int32_t i = 0; i < old->numwalls; ++i) {
    if (marks.oldwalls[static_cast<size_t>(i)] != DIFFMARK_REMOVED ||
        !WallListDraws(old->wall, old->numwalls, i, st.walllevel))
      continue;
    const Twall& w = old->wall[i];
    const Twall& e = old->wall[w.point2];
    state = WallLine(w);
    o->append("<path id=\"removed-wall-");
    Int(o, i);
    o->append("\" class=\"wall removed\" d=\"");
    PathPoint(o, 'M', w.x, w.y);
    PathPoint(o, 'l', int64_t{e.x} - w.x, int64_t{e.y} - w.y);
    o->push_back('"');
    ColourAttr(o, "stroke", DIFF_COLOUR_REMOVED);
    StyleAttrs(o, state);
    o->push_back('>');
    Title(o, Lines(WallInfoLines(old, i, SIZE_MAX)));
    o->append("</path>\n");
  }
  for (int32_t i = 0; i < old->numsprites; ++i)
    if (marks.oldsprites[static_cast<size_t>(i)] == DIFFMARK_REMOVED && SpriteDrawn(old->sprite[i], st.spritelevel))
      OneSprite(old, i, f, &state, o, " removed", "", "removed-");
  o->append("</g>\n");
}

// ---- marks, labels, the start ----

// The marks as the window draws them: a sprite in its selection box's size, a wall or every
// wall of a sector's run as a thick solid line. In a row of marks of one colour and width a
// wall is drawn by the first mark that holds it only (the picture is the same), so sectors
// listing one run cost the walls once; the walls drawn come from the budget, and a cut leaves
// the marks after it out.
void Marks(const Tmap* map, const SvgSettings& st, const Frame& f, std::string* o, WorkBudget* budget) {
  o->append("<g id=\"marks\" fill=\"none\" stroke-width=\"3\" stroke-linecap=\"butt\">\n");
  UnheldWalls undrawn;
  int row_colour = -1;
  bool row_thick = false;
  for (const SvgMark& m : st.marks) {
    if (!RecordExists(map, m.ref)) continue;
    if (m.colour != row_colour || m.thick != row_thick || undrawn.next.empty()) {
      undrawn = MakeUnheldWalls(map->numwalls);
      row_colour = m.colour;
      row_thick = m.thick;
    }
    const int32_t i = m.ref.index;
    const char* word = RecordWord(m.ref.kind);
    if (m.ref.kind == RECORD_SPRITE) {
      const Tsprite& s = map->sprite[i];
      const int64_t w = BoxHalf(s.xrepeat, f.spritewidth) * f.scale, h = BoxHalf(s.yrepeat, f.spritewidth) * f.scale;
      o->append("<rect class=\"mark ");
      o->append(m.role);
      o->append(" sprite\" data-index=\"");
      Int(o, i);
      o->push_back('"');
      Attr(o, "x", int64_t{s.x} - w);
      Attr(o, "y", int64_t{s.y} - h);
      Attr(o, "width", 2 * w);
      Attr(o, "height", 2 * h);
    } else {
      o->append("<path class=\"mark ");
      o->append(m.role);
      o->push_back(' ');
      o->append(word);
      o->append("\" data-index=\"");
      Int(o, i);
      o->append("\" d=\"");
      int32_t first = i, last = i;
      if (m.ref.kind == RECORD_SECTOR && !SectorRun(map, i, &first, &last)) {
        first = 0;  // no run: an empty mark
        last = -1;
      }
      for (int32_t k = FirstUnheld(&undrawn, first); k <= last; k = FirstUnheld(&undrawn, k + 1)) {
        TakeUnheld(&undrawn, k);
        const Twall& w = map->wall[k];
        if (w.point2 < 0 || w.point2 >= map->numwalls) continue;
        if (!SpendWork(budget, 1)) break;
        const Twall& e = map->wall[w.point2];
        PathPoint(o, 'M', w.x, w.y);
        PathPoint(o, 'L', e.x, e.y);
      }
      o->push_back('"');
    }
    ColourAttr(o, "stroke", m.colour);
    if (!m.thick) o->append(" stroke-width=\"1\"");
    o->append("/>\n");
    if (budget->cut) break;
  }
  o->append("</g>\n");
}

// A label's box in the picture's pixels: monospace glyphs are some three fifths of the font
// size wide; the text's middle is at the label's height.
constexpr int64_t LABEL_GLYPH_WIDTH = LABEL_PIXELS * 3 / 5;
LabelBox LabelBoxAt(const Label& l, const Frame& f, int64_t dy) {
  const int64_t width = LABEL_GLYPH_WIDTH * static_cast<int64_t>(l.text.size());
  const int64_t T = f.scale * f.textscale;  // map units per text pixel
  const int64_t px = (l.x - f.minx) / T, py = (l.y - f.miny) / T + dy;
  const int64_t left = l.centred ? px - width / 2 : px;
  return {left, py - LABEL_PIXELS / 2, left + width - 1, py - LABEL_PIXELS / 2 + LABEL_PIXELS - 1};
}

void Labels(const std::vector<Label>& labels, const Frame& f, std::string* o) {
  o->append("<g id=\"labels\" font-family=\"monospace\"");
  Attr(o, "font-size", LABEL_PIXELS * f.scale * f.textscale);
  o->append(" stroke=\"none\">\n");
  // A label that would overlap one written before it moves a line up or down, then two; where
  // none of those is free it is left out (its record's title still names it).
  constexpr int64_t MOVES[] = {0, -(LABEL_PIXELS + 1), LABEL_PIXELS + 1, -2 * (LABEL_PIXELS + 1), 2 * (LABEL_PIXELS + 1)};
  LabelSpace space = MakeLabelSpace(LABEL_PIXELS);
  for (const Label& l : labels) {
    bool placed = false;
    int64_t dy = 0;
    for (int64_t move : MOVES) {
      const LabelBox box = LabelBoxAt(l, f, move);
      if (!LabelFree(space, box)) continue;
      LabelKeep(&space, box);
      placed = true;
      dy = move;
      break;
    }
    if (!placed) continue;
    o->append("<text id=\"label-");
    o->append(l.kind);
    o->push_back('-');
    Int(o, l.index);
    o->append("\" class=\"label ");
    o->append(l.kind);
    o->push_back('"');
    Attr(o, "x", l.x);
    Attr(o, "y", l.y + dy * f.scale * f.textscale);
    ColourAttr(o, "fill", l.colour);
    // Centred on the point, or starting at it, its middle at the point's height.
    o->append(l.centred ? " text-anchor=\"middle\" dominant-baseline=\"central\"" : " dominant-baseline=\"central\"");
    o->push_back('>');
    Text(o, l.text);
    o->append("</text>\n");
  }
  o->append("</g>\n");
}

void Legend(const SvgSettings& st, const Frame& f, std::string* o) {
  const int64_t S = f.scale, T = f.scale * f.textscale;
  o->append("<g id=\"legend\" font-family=\"monospace\" fill=\"none\" stroke-linecap=\"butt\"");
  Attr(o, "font-size", LEGEND_FONT * T);
  o->append(">\n");
  const std::vector<LegendEntry> entries = LegendEntries(st);
  const auto rows = static_cast<int64_t>((static_cast<int64_t>(entries.size()) + f.legendcolumns - 1) / f.legendcolumns);
  for (size_t k = 0; k < entries.size(); ++k) {
    const LegendEntry& e = entries[k];
    const int64_t column = static_cast<int64_t>(k) / rows, row = static_cast<int64_t>(k) % rows;
    const int64_t x = f.minx + MARGIN_PIXELS * S + column * LEGEND_COLUMN * T;
    const int64_t y = f.miny + f.legendtop * S + (row * LEGEND_ROW + LEGEND_ROW / 2) * T;
    o->append("<g class=\"legend-entry\">");
    if (e.sample) {
      o->append("<text");
      Attr(o, "x", x);
      Attr(o, "y", y);
      ColourAttr(o, "fill", e.colour);
      o->append(" stroke=\"none\" dominant-baseline=\"central\">12</text>");
    } else {
      o->append("<path d=\"");
      PathPoint(o, 'M', x, y);
      PathPoint(o, 'l', LEGEND_SWATCH * T, 0);
      o->push_back('"');
      ColourAttr(o, "stroke", e.colour);
      Attr(o, "stroke-width", e.width);
      if (*e.dash) {
        o->append(" stroke-dasharray=\"");
        o->append(e.dash);
        o->push_back('"');
      }
      o->append("/>");
    }
    o->append("<text");
    Attr(o, "x", x + (LEGEND_SWATCH + 6) * T);
    Attr(o, "y", y);
    ColourAttr(o, "fill", 15);
    o->append(" stroke=\"none\" dominant-baseline=\"central\">");
    Text(o, e.text);
    o->append("</text></g>\n");
  }
  o->append("</g>\n");
}

void Start(const Tmap* map, const Frame& f, std::string* o) {
  const Tplayerstart& p = map->playerstart;
  const int64_t S = f.scale, X = p.posx, Y = p.posy;
  const int64_t W = StarHalf(f.spritewidth), H = W;
  o->append("<g id=\"start\" class=\"start\" fill=\"none\" stroke-width=\"1\" stroke-linecap=\"butt\">");
  Title(o, "Player start  x: " + std::to_string(p.posx) + "  y: " + std::to_string(p.posy) + "  z: " +
               std::to_string(p.posz) + "  angle: " + std::to_string(p.angle) + "  sector: " +
               std::to_string(p.cursectnum));
  // The star's pattern: seven pixels on, one off, from the start of each line.
  o->append("<path d=\"");
  PathPoint(o, 'M', X - W * S, Y - H * S);
  PathPoint(o, 'L', X + W * S, Y + H * S);
  PathPoint(o, 'M', X + W * S, Y - H * S);
  PathPoint(o, 'L', X - W * S, Y + H * S);
  PathPoint(o, 'M', X - W * S, Y);
  PathPoint(o, 'L', X + W * S, Y);
  PathPoint(o, 'M', X, Y - H * S);
  PathPoint(o, 'L', X, Y + H * S);
  o->push_back('"');
  ColourAttr(o, "stroke", START_STAR);
  o->append(" stroke-dasharray=\"7 1\"");
  o->append("/>");
  // The direction line: the star's half sizes turned by the start's angle, as the viewer
  // works it out (view/portable.h).
  const StartLine line = StartLineOf(ArrowTurnsOf(p.angle), static_cast<int16_t>(W),
                                     static_cast<int16_t>(H));
  const int64_t dx = line.dx, dy = line.dy;
  Stroke(o, X, Y, X + dx * S, Y - dy * S, START_DIRECTION, {false, false});
  o->append("</g>\n");
}

}  // namespace

int32_t SvgFitScale(const Tmap* map) {
  const Box64 box = LevelPoints(map);
  const int64_t longer = std::max(box.maxx - box.minx, box.maxy - box.miny);
  const int64_t scale = (longer + SVG_FIT_PIXELS - 1) / SVG_FIT_PIXELS;
  return static_cast<int32_t>(std::clamp<int64_t>(scale, SVG_MIN_SCALE, SVG_MAX_SCALE));
}

bool ParseSvgLabels(const std::string& text, SvgSettings* st) {
  size_t at = 0;
  while (true) {
    const size_t comma = text.find(',', at);
    const std::string word = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (word == "sectors")
      st->label_sectors = true;
    else if (word == "walls")
      st->label_walls = true;
    else if (word == "sprites")
      st->label_sprites = true;
    else if (word == "tags")
      st->label_tags = true;
    else
      return false;
    if (comma == std::string::npos) return true;
    at = comma + 1;
  }
}

std::string LevelSvg(const Tmap* map, const SvgSettings& settings, WorkBudget* budget) {
  Current = settings.light ? &LIGHT : &DARK;
  WorkBudget own;
  if (budget == nullptr) budget = &own;
  const Frame f = MakeFrame(map, settings);
  std::string o;
  o.reserve(256 + static_cast<size_t>(map->numwalls) * 200 + static_cast<size_t>(map->numsprites) * 400 +
            static_cast<size_t>(map->numsectors) * 120);
  o.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\"");
  // With a scale asked for, the picture has its size in pixels; without one, only its viewBox,
  // so that a browser fits it to the window.
  if (settings.scale != 0) {
    Attr(&o, "width", f.width);
    Attr(&o, "height", f.height);
  }
  o.append(" viewBox=\"");
  Int(&o, f.minx);
  o.push_back(' ');
  Int(&o, f.miny);
  o.push_back(' ');
  Int(&o, f.width * f.scale);
  o.push_back(' ');
  Int(&o, f.height * f.scale);
  o.append("\">\n<rect id=\"background\"");
  Attr(&o, "x", f.minx);
  Attr(&o, "y", f.miny);
  Attr(&o, "width", f.width * f.scale);
  Attr(&o, "height", f.height * f.scale);
  ColourAttr(&o, "fill", 0);
  o.append("/>\n");
  o.append(STYLE);
  ArrowDefs(map, settings, f, &o);
  std::vector<Label> labels;
  // A diff's picture paints the colour table record by record: it is put back at the end.
  const Tcolors colours = Colors;
  DiffIndex changes;
  if (settings.diff) {
    changes = IndexOf(map, *settings.diff->diff);
    Changes = &changes;
  }
  Sectors(map, settings, f, &o, &labels);
  const LineState after_walls = Walls(map, settings, f, &o, &labels);
  Sprites(map, settings, f, after_walls, &o, &labels);
  Removed(settings, f, after_walls, &o);
  Changes = nullptr;
  Colors = colours;
  PlanPaint = -1;
  Marks(map, settings, f, &o, budget);
  Labels(labels, f, &o);
  Start(map, f, &o);
  Legend(settings, f, &o);
  o.append("</svg>\n");
  return o;
}
