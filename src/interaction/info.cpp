// The information lines under the plan: the sprite's two lines, the wall's and the sector's four, and the effect names.
#include "interaction/info.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "map/tiles.h"
#include "map/geometry.h"
#include "names/nameh.h"
#include "platform/format.h"
#include "platform/json.h"
#include "surface/graph.h"
#include "view/view.h"

namespace {

// Effect names by type. The spellings are the ones the viewer always showed
// ("Roate reactor" among them); users matching the screen text rely on them.
constexpr const char* SENAMES[EFFECT_TYPES] = {
    "Rotating Sector",   "Pivot point",       "Earthquake",        "Lights flicker/shot out",
    "Lights flicker",    "SE type 5",         "Subway",            "Teleporter",
    "Lights/door up",    "Lights/door down",  "Door auto-shut",    "Swing door",
    "Light switch",      "Explosive",         "Subway carriage",   "Sliding door",
    "Roate reactor",     "Elevator teleport", "SE type 18",        "Ceiling Down/shot",
    "Bridge",            "Drop floor",        "Prong door",        "SE type 23",
    "Conveyor belt",     "Engine",            "SE type 26",        "Demo camera",
    "SE type 28",        "Float (water)",     "2-way train",       "Floor rises",
    "Ceiling falls",     "Jibs/Quake",        "SE type 34",        "SE type 35",
    "Shrink ray",
};

// The tile's name in the table of the run; the empty text when it has none.
const char* TileName(int16_t tile) {
  const char* name = nullptr;
  FindTileName(element, tile, &name);  // always gives a text
  return name;
}

// The part of line 2 in front of the sector number: a label and the text it introduces.
struct Line2Head {
  bool present = false;  // false: this tile shows nothing before the sector number
  std::string label;
  std::string text;
};

Line2Head Line2HeadOf(const Tsprite* sprite) {
  switch (sprite->picnum) {
    case TILE_EFFECT:
      return {true, "SE type: ", GetSEName(sprite->lotag)};
    case TILE_RESPAWN:
      // The hitag names the respawned tile; taken as the 16-bit tile number it stands for.
      return {true, "Respawns a: ", TileName(static_cast<int16_t>(sprite->hitag))};
    case TILE_START_POINT:
      // "Varkmatch" is how the viewer always spelled it.
      return {true, "",
              sprite->lotag == START_COOP ? "Co-op start point" : "Varkmatch start point"};
    default:
      return {};
  }
}

// The pieces of the two lines, in the order they are written.
struct InfoPieces {
  std::vector<std::string> line1;
  std::vector<std::string> line2;
};

InfoPieces BuildPieces(const Tsprite* sprite, int16_t spritenum) {
  InfoPieces p;
  // The number and tile part was always assembled in a 50-character buffer; at most
  // 41 characters are ever needed, so it always fits.
  char head[50] = {};
  std::snprintf(head, sizeof head, "Sprite number %d   Tile number %d", int{spritenum},
                int{sprite->picnum});
  p.line1.emplace_back(head);
  p.line1.push_back("  Hitag: " + std::to_string(unsigned{sprite->hitag}));
  p.line1.push_back("  Lotag: " + std::to_string(unsigned{sprite->lotag}));
  p.line1.push_back(std::string("   Name: ") + TileName(sprite->picnum));

  if (const Line2Head h = Line2HeadOf(sprite); h.present) p.line2.push_back(h.label + h.text);
  // The sector number is widened with its sign and printed unsigned, so -1 shows as
  // 4294967295: the old line printed it that way and people recognise "no sector" by it.
  const uint32_t sector = static_cast<uint32_t>(static_cast<int32_t>(sprite->sectnum));
  p.line2.push_back("Sector number: " + std::to_string(sector));
  return p;
}

std::string Join(const std::vector<std::string>& pieces) {
  std::string s;
  for (const auto& piece : pieces) s += piece;
  return s;
}

// Adds a piece to the line; "" adds nothing.
void Put(std::vector<InfoPiece>* line, const char* sep, std::string text, bool name = false) {
  if (!text.empty()) line->push_back({sep, std::move(text), name});
}

// The fields as JSON values, when they are asked for (f not null): the lines alone, for the strip
// and the svg titles, cost no JSON text.
void FieldInt(JsonObject* f, const char* key, int64_t v) {
  if (f) JsonAddInt(f, key, v);
}
void FieldText(JsonObject* f, const char* key, const char* v) {
  if (f) JsonAddText(f, key, v);
}
void FieldNull(JsonObject* f, const char* key) {
  if (f) JsonAddNull(f, key);
}
void FieldBool(JsonObject* f, const char* key, bool v) {
  if (f) JsonAddBool(f, key, v);
}
void FieldRaw(JsonObject* f, const char* key, const std::string& json) {
  if (f) JsonAddRaw(f, key, json);
}

// "tile 123" and its name, as pieces of the line, and both as fields.
void PutTile(JsonObject* f, std::vector<InfoPiece>* line, const char* sep, const char* label,
             const char* key, const char* namekey, int16_t tile) {
  const char* name = TileName(tile);
  Put(line, sep, Format("%s %d", label, int{tile}));
  Put(line, " ", name, true);
  FieldInt(f, key, tile);
  FieldText(f, namekey, name);
}

// floor(sqrt(n)) exactly, for n below 2^66.
uint64_t ISqrt(unsigned __int128 n) {
  auto r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
  while (r > 0 && static_cast<unsigned __int128>(r) * r > n) --r;
  while (static_cast<unsigned __int128>(r + 1) * (r + 1) <= n) ++r;
  return r;
}

// The named flags of a wall's word, lowest bit first.
constexpr const char* WALL_FLAG_NAMES[16] = {
    "blocking", "two-textures", "align-bottom", "x-flip",      "masked", "one-way",
    "hitscan",  "translucent",  "y-flip",       "translucent2", nullptr,  nullptr,
    nullptr,    nullptr,        nullptr,        nullptr};

}  // namespace

const char* GetSEName(uint16_t setype) {
  return setype < EFFECT_TYPES ? SENAMES[setype] : "[Unknown]";
}

void SpriteInfo(const Tsprite* sprite, int16_t spritenum) {
  const InfoPieces p = BuildPieces(sprite, spritenum);
  setfillstyle(FILL_EMPTY, 0);
  bar(Screen.mapleft, Screen.mapbottom + 10, Screen.mapright, Screen.maxy);
  moveto(Screen.mapleft, Screen.mapbottom + 10);
  setcolor(11);
  for (const auto& piece : p.line1) outtext(piece.c_str());
  moveto(Screen.mapleft, Screen.mapbottom + 20);
  for (const auto& piece : p.line2) outtext(piece.c_str());
}

void SpriteInfoText(const Tsprite* sprite, int16_t spritenum, std::string* line1,
                    std::string* line2) {
  const InfoPieces p = BuildPieces(sprite, spritenum);
  *line1 = Join(p.line1);
  *line2 = Join(p.line2);
}

std::optional<std::string> SpriteInfoLine2Text(const Tsprite* sprite) {
  Line2Head h = Line2HeadOf(sprite);
  if (!h.present) return std::nullopt;
  return std::move(h.text);
}

// ---- The wall and sector lines ----

InfoRecord WallInfo(const Tmap* map, int32_t index, bool fields) {
  InfoRecord info;
  if (!ValidWall(map, index)) return info;
  const Twall& w = map->wall[static_cast<size_t>(index)];
  JsonObject* f = fields ? &info.fields : nullptr;
  info.lines.resize(4);
  std::vector<InfoPiece>* l = &info.lines[0];
  Put(l, "", Format("Wall %d", static_cast<int>(index)));
  Put(l, "  ", Format("(%d,%d)", static_cast<int>(w.x), static_cast<int>(w.y)));
  FieldInt(f, "x", w.x);
  FieldInt(f, "y", w.y);
  if (ValidWall(map, w.point2)) {
    const Twall& e = map->wall[static_cast<size_t>(w.point2)];
    // Differences up to 2^32 each: their squares are taken in 128 bits.
    const int64_t dx = int64_t{e.x} - w.x, dy = int64_t{e.y} - w.y;
    const auto ax = static_cast<unsigned __int128>(dx < 0 ? -dx : dx);
    const auto ay = static_cast<unsigned __int128>(dy < 0 ? -dy : dy);
    const uint64_t length = ISqrt(ax * ax + ay * ay);
    Put(l, " ", Format("-> (%d,%d)", static_cast<int>(e.x), static_cast<int>(e.y)));
    Put(l, "  ", Format("length %llu", static_cast<unsigned long long>(length)));
    FieldInt(f, "end_x", e.x);
    FieldInt(f, "end_y", e.y);
    FieldInt(f, "length", static_cast<int64_t>(length));  // below 2^33
  } else {
    Put(l, "  ", "(point2 outside the walls)");
    FieldNull(f, "end_x");
    FieldNull(f, "end_y");
    FieldNull(f, "length");
  }

  l = &info.lines[1];
  Put(l, "", Format("point2 %d", int{w.point2}));
  if (w.nextsector == -1) {
    Put(l, "  ", "one-sided");
  } else {
    Put(l, "  ", Format("nextwall %d", int{w.nextwall}));
    Put(l, "  ", Format("nextsector %d", int{w.nextsector}));
  }
  Put(l, "  ", Format("lotag %u", unsigned{w.lotag}));
  Put(l, "  ", Format("hitag %u", unsigned{w.hitag}));
  FieldInt(f, "point2", w.point2);
  FieldBool(f, "one_sided", w.nextsector == -1);
  FieldInt(f, "nextwall", w.nextwall);
  FieldInt(f, "nextsector", w.nextsector);
  FieldInt(f, "lotag", w.lotag);
  FieldInt(f, "hitag", w.hitag);

  l = &info.lines[2];
  const auto word = static_cast<uint16_t>(FlagWord(w.cstat));
  Put(l, "", Format("shade %d", int{w.shade}));
  Put(l, "  ", Format("pal %d", int{w.pal}));
  Put(l, "  ", Format("repeat %d,%d", int{w.xrepeat}, int{w.yrepeat}));
  Put(l, "  ", Format("flags 0x%04x", unsigned{word}));
  std::string names;
  for (int b = 0; b < 16; ++b) {
    if (((word >> b) & 1u) == 0) continue;
    const char* flag = WALL_FLAG_NAMES[b] ? WALL_FLAG_NAMES[b] : "?";
    Put(l, " ", flag);
    if (f) {
      if (!names.empty()) names.push_back(',');
      names.append(JsonString(flag));
    }
  }
  FieldInt(f, "shade", w.shade);
  FieldInt(f, "pal", w.pal);
  FieldInt(f, "xrepeat", w.xrepeat);
  FieldInt(f, "yrepeat", w.yrepeat);
  FieldInt(f, "flags", word);
  FieldRaw(f, "flag_names", "[" + names + "]");

  l = &info.lines[3];
  PutTile(f, l, "", "tile", "tile", "name", w.picnum);
  if (w.cstat.masked) {
    PutTile(f, l, "  ", "over", "over", "over_name", w.overpicnum);
  } else {
    FieldNull(f, "over");
    FieldNull(f, "over_name");
  }
  return info;
}

InfoRecord SectorInfo(const Tmap* map, int32_t index, int32_t sprites, bool fields) {
  InfoRecord info;
  if (index < 0 || index >= map->numsectors) return info;
  const Tsector& s = map->sector[static_cast<size_t>(index)];
  if (sprites < 0) {
    sprites = 0;
    for (int32_t i = 0; i < map->numsprites; ++i) sprites += map->sprite[i].sectnum == index;
  }
  JsonObject* f = fields ? &info.fields : nullptr;
  info.lines.resize(4);
  const int32_t last = int32_t{s.wallptr} + s.wallnum - 1;
  int32_t first_in, last_in;
  const bool inside = SectorRun(map, index, &first_in, &last_in);
  std::vector<InfoPiece>* l = &info.lines[0];
  Put(l, "", Format("Sector %d", static_cast<int>(index)));
  Put(l, "  ", Format("walls %d..%d (%d)", int{s.wallptr}, static_cast<int>(last), int{s.wallnum}));
  Put(l, " ", inside ? "" : "outside the walls");
  Put(l, "  ", Format("lotag %u", unsigned{s.lotag}));
  Put(l, "  ", Format("hitag %u", unsigned{s.hitag}));
  Put(l, "  ", Format("sprites %d", static_cast<int>(sprites)));
  FieldInt(f, "first_wall", s.wallptr);
  FieldInt(f, "last_wall", last);
  FieldInt(f, "walls", s.wallnum);
  FieldBool(f, "outside_the_walls", !inside);
  FieldInt(f, "lotag", s.lotag);
  FieldInt(f, "hitag", s.hitag);
  FieldInt(f, "sprites", sprites);

  l = &info.lines[1];
  const int64_t height = int64_t{s.floorz} - s.ceilingz;
  Put(l, "", Format("floor z %d", static_cast<int>(s.floorz)));
  Put(l, "  ", Format("ceiling z %d", static_cast<int>(s.ceilingz)));
  Put(l, "  ", Format("height %lld", static_cast<long long>(height)));
  FieldInt(f, "floor_z", s.floorz);
  FieldInt(f, "ceiling_z", s.ceilingz);
  FieldInt(f, "height", height);

  PutTile(f, &info.lines[2], "", "floor tile", "floor_tile", "floor_name", s.floorpicnum);
  PutTile(f, &info.lines[3], "", "ceiling tile", "ceiling_tile", "ceiling_name",
          s.ceilingpicnum);
  return info;
}

std::vector<InfoLine> LayOutInfo(const InfoRecord& info, size_t columns) {
  std::vector<InfoLine> out;
  for (const std::vector<InfoPiece>& pieces : info.lines) {
    // Which pieces stay: every piece that is not a name, in order, up to the first that does
    // not fit; a name stays only where the piece before it stayed.
    std::vector<size_t> room(pieces.size(), 0);  // columns each kept piece takes, sep included
    std::vector<bool> kept(pieces.size(), false);
    size_t used = 0;
    bool stopped = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (pieces[i].name) continue;
      const size_t need = (used == 0 ? 0 : pieces[i].sep.size()) + pieces[i].text.size();
      if (stopped || used + need > columns) {
        stopped = true;
        continue;
      }
      kept[i] = true;
      room[i] = need;
      used += need;
    }
    // The names, in order, in what is left.
    for (size_t i = 1; i < pieces.size(); ++i) {
      if (!pieces[i].name || !kept[i - 1]) continue;
      const size_t left = columns - used, sep = pieces[i].sep.size();
      const size_t need = sep + pieces[i].text.size();
      if (need <= left) {
        room[i] = need;
      } else if (left >= sep + 2) {
        room[i] = left;
      } else {
        continue;
      }
      kept[i] = true;
      used += room[i];
    }
    InfoLine line;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const InfoPiece& p = pieces[i];
      if (!kept[i]) {
        line.whole = false;
        continue;
      }
      const std::string sep = line.text.empty() ? std::string() : p.sep;
      if (room[i] == sep.size() + p.text.size()) {
        line.text += sep + p.text;
      } else {
        line.text += sep + p.text.substr(0, room[i] - sep.size() - 1) + "~";
        line.whole = false;
      }
    }
    out.push_back(std::move(line));
  }
  return out;
}

namespace {

std::vector<std::string> Texts(const std::vector<InfoLine>& lines) {
  std::vector<std::string> out;
  for (const InfoLine& l : lines) out.push_back(l.text);
  return out;
}

}  // namespace

std::vector<std::string> WallInfoLines(const Tmap* map, int32_t wall, size_t columns) {
  return Texts(LayOutInfo(WallInfo(map, wall, false), columns));
}

std::vector<std::string> SectorInfoLines(const Tmap* map, int32_t sector, int32_t sprites,
                                         size_t columns) {
  return Texts(LayOutInfo(SectorInfo(map, sector, sprites, false), columns));
}
