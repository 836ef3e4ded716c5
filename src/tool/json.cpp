// JSON text for plantool: the record and info objects.
#include "tool/json.h"

#include <optional>

#include "interaction/info.h"
#include "names/nameh.h"

namespace {

// Flag words go out as the unsigned 16-bit word the file holds: the file declares each
// flag record one uint16, and only its bit fields are read signed. Unsigned also keeps
// a consumer's bit test (cstat & 32768) free of sign questions.
void AddFlags(JsonObject* o, std::string_view key, int16_t word) {
  JsonAddInt(o, key, static_cast<uint16_t>(word));
}

}  // namespace

// The field's own name is the key, and JsonAddInt widens the field from its declared
// type, so every value keeps the range of its type in the file.
#define PV_FIELD(o, record, field) JsonAddInt(o, #field, (record).field)
#define PV_FLAGS(o, record, field) AddFlags(o, #field, FlagWord((record).field))

// Unlike the text dump, the object carries floorypanning: it holds every field.
std::string SectorJson(const Tsector& sector) {
  JsonObject o;
  PV_FIELD(&o, sector, wallptr);
  PV_FIELD(&o, sector, wallnum);
  PV_FIELD(&o, sector, ceilingz);
  PV_FIELD(&o, sector, floorz);
  PV_FLAGS(&o, sector, ceilingstat);
  PV_FLAGS(&o, sector, floorstat);
  PV_FIELD(&o, sector, ceilingpicnum);
  PV_FIELD(&o, sector, ceilingheinum);
  PV_FIELD(&o, sector, ceilingshade);
  PV_FIELD(&o, sector, ceilingpal);
  PV_FIELD(&o, sector, ceilingxpanning);
  PV_FIELD(&o, sector, ceilingypanning);
  PV_FIELD(&o, sector, floorpicnum);
  PV_FIELD(&o, sector, floorheinum);
  PV_FIELD(&o, sector, floorshade);
  PV_FIELD(&o, sector, floorpal);
  PV_FIELD(&o, sector, floorxpanning);
  PV_FIELD(&o, sector, floorypanning);
  PV_FIELD(&o, sector, visibility);
  PV_FIELD(&o, sector, filler);
  PV_FIELD(&o, sector, lotag);
  PV_FIELD(&o, sector, hitag);
  PV_FIELD(&o, sector, extra);
  return JsonText(o);
}

std::string WallJson(const Twall& wall) {
  JsonObject o;
  PV_FIELD(&o, wall, x);
  PV_FIELD(&o, wall, y);
  PV_FIELD(&o, wall, point2);
  PV_FIELD(&o, wall, nextwall);
  PV_FIELD(&o, wall, nextsector);
  PV_FLAGS(&o, wall, cstat);
  PV_FIELD(&o, wall, picnum);
  PV_FIELD(&o, wall, overpicnum);
  PV_FIELD(&o, wall, shade);
  PV_FIELD(&o, wall, pal);
  PV_FIELD(&o, wall, xrepeat);
  PV_FIELD(&o, wall, yrepeat);
  PV_FIELD(&o, wall, xpanning);
  PV_FIELD(&o, wall, ypanning);
  PV_FIELD(&o, wall, lotag);
  PV_FIELD(&o, wall, hitag);
  PV_FIELD(&o, wall, extra);
  return JsonText(o);
}

std::string SpriteJson(const Tsprite& sprite) {
  JsonObject o;
  PV_FIELD(&o, sprite, x);
  PV_FIELD(&o, sprite, y);
  PV_FIELD(&o, sprite, z);
  PV_FLAGS(&o, sprite, cstat);
  PV_FIELD(&o, sprite, picnum);
  PV_FIELD(&o, sprite, shade);
  PV_FIELD(&o, sprite, pal);
  PV_FIELD(&o, sprite, clipdist);
  PV_FIELD(&o, sprite, filler);
  PV_FIELD(&o, sprite, xrepeat);
  PV_FIELD(&o, sprite, yrepeat);
  PV_FIELD(&o, sprite, xoffset);
  PV_FIELD(&o, sprite, yoffset);
  PV_FIELD(&o, sprite, sectnum);
  PV_FIELD(&o, sprite, statnum);
  PV_FIELD(&o, sprite, ang);
  PV_FIELD(&o, sprite, owner);
  PV_FIELD(&o, sprite, xvel);
  PV_FIELD(&o, sprite, yvel);
  PV_FIELD(&o, sprite, zvel);
  PV_FIELD(&o, sprite, lotag);
  PV_FIELD(&o, sprite, hitag);
  PV_FIELD(&o, sprite, extra);
  return JsonText(o);
}

#undef PV_FIELD
#undef PV_FLAGS

// tile is picnum as the file holds it (signed 16-bit); lotag and hitag are the file's
// unsigned 16-bit tags, which is also how line 1 prints them; sector is the raw signed
// field, where line 2 prints -1 as 4294967295, so a script need not undo that.
std::string InfoJson(const Tsprite* sprite, int16_t spritenum) {
  std::string line1, line2;
  SpriteInfoText(sprite, spritenum, &line1, &line2);
  const char* name = nullptr;
  FindTileName(element, sprite->picnum, &name);
  JsonObject o;
  JsonAddText(&o, "line1", line1);
  JsonAddText(&o, "line2", line2);
  JsonAddInt(&o, "tile", sprite->picnum);
  JsonAddText(&o, "name", name ? name : "");
  JsonAddInt(&o, "lotag", sprite->lotag);
  JsonAddInt(&o, "hitag", sprite->hitag);
  JsonAddInt(&o, "sector", sprite->sectnum);
  if (const std::optional<std::string> text = SpriteInfoLine2Text(sprite))
    JsonAddText(&o, "line2_text", *text);
  else
    JsonAddNull(&o, "line2_text");
  return JsonText(o);
}
