// The sprite information line under the plan: two lines describing one sprite, and the names of the effect types.
#include "interaction/info.h"

#include <cstdio>
#include <vector>

#include "map/tiles.h"
#include "names/nameh.h"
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
