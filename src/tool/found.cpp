// The lines plantool find and links print: one a record, with where it lies, worked out within one budget.
#include "tool/found.h"

#include <cstdint>
#include <string>
#include <vector>

#include "map/geometry.h"
#include "names/nameh.h"
#include "platform/console.h"
#include "platform/json.h"
#include "tool/common.h"

namespace {

// Where the found or linked records lie: every sector's box and every wall's sector, worked out
// once for all the lines, within one budget.
struct Places {
  WorkBudget budget;
  std::vector<PlanBox> sectorbox;
  int32_t placed = 0;               // sectors 0..placed-1 have their box
  std::vector<int32_t> wallsector;  // the first sector whose run holds the wall; -1 none
};

Places PlacesOf(const Tmap* map) {
  Places p;
  // In the order the lines come: the walls' sectors, then the sectors' boxes.
  if (SpendWork(&p.budget, uint64_t{map->numwalls} + map->numsectors)) p.wallsector = WallFirstSectors(map);
  p.sectorbox = SectorBoxes(map, &p.budget, &p.placed);
  return p;
}

// Whether a record's line can be written within the budget (records come sprites, walls, then
// sectors, so a cut keeps the lines before it).
bool Placed(const Places& p, RecordRef r) {
  if (r.kind == RECORD_SPRITE) return true;
  if (r.kind == RECORD_WALL) return !p.wallsector.empty() || r.index < 0;
  return r.index < p.placed;
}

// One line about a found or linked record; field is the matched tag field (links) or null.
std::string RecordLine(const Tmap* map, const Places& places, RecordRef r, const char* field,
                       bool json) {
  int32_t x = 0, y = 0;
  const bool placed = RecordPoint(map, r, &x, &y, &places.sectorbox);
  const size_t i = static_cast<size_t>(r.index);
  int32_t sector = -1;
  int16_t tile = 0;
  uint16_t lotag, hitag;
  RecordTags(map, r, &lotag, &hitag);
  if (r.kind == RECORD_SPRITE) {
    sector = map->sprite[i].sectnum;
    tile = map->sprite[i].picnum;
  } else if (r.kind == RECORD_WALL) {
    sector = places.wallsector[i];
    tile = map->wall[i].picnum;
  } else {
    sector = r.index;
    tile = map->sector[i].floorpicnum;
  }
  const char* name = "";
  FindTileName(element, tile, &name);
  if (json) {
    JsonObject o;
    JsonAddText(&o, "record", RecordWord(r.kind));
    JsonAddInt(&o, "index", r.index);
    if (field) JsonAddText(&o, "field", field);
    if (placed) {
      JsonAddInt(&o, "x", x);
      JsonAddInt(&o, "y", y);
    } else {
      JsonAddNull(&o, "x");
      JsonAddNull(&o, "y");
    }
    JsonAddInt(&o, "sector", sector);
    JsonAddInt(&o, "tile", tile);
    JsonAddText(&o, "name", name);
    JsonAddInt(&o, "lotag", lotag);
    JsonAddInt(&o, "hitag", hitag);
    return JsonText(o);
  }
  std::string s = std::string(RecordWord(r.kind)) + " " + std::to_string(r.index);
  if (field) s += std::string("  ") + field;
  s += placed ? "  at " + std::to_string(x) + "," + std::to_string(y) : std::string("  at -");
  s += "  sector " + std::to_string(sector) + "  tile " + std::to_string(tile);
  if (*name) s += std::string(" ") + name;
  s += "  lotag " + std::to_string(lotag) + "  hitag " + std::to_string(hitag);
  return s;
}

}  // namespace

void PrintRecords(const Tmap* map, const std::string& path, const char* what,
                  const std::vector<RecordRef>& refs, const std::vector<Link>* links, bool json) {
  const Places p = PlacesOf(map);
  for (size_t k = 0; k < refs.size(); ++k) {
    if (!Placed(p, refs[k])) {
      if (json) {
        JsonObject o;
        JsonAddText(&o, "record", "file");
        JsonAddBool(&o, "partial", true);
        JsonAddInt(&o, "walls", static_cast<int64_t>(p.budget.spent));
        ConPrintf("%s\n", JsonText(o).c_str());
      }
      FileError(path, std::string(what) + " stopped after " + std::to_string(p.budget.spent) +
                          " walls: result partial");
      return;
    }
    const char* field = links ? LinkFieldsText((*links)[k].fields) : nullptr;
    ConPrintf("%s\n", RecordLine(map, p, refs[k], field, json).c_str());
  }
}

