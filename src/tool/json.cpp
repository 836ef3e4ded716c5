// JSON text for plantool: tile-name bytes made safe, strings escaped, record and info objects.
#include "tool/json.h"

#include <optional>

#include "interaction/info.h"
#include "names/nameh.h"

namespace {

bool Continuation(uint8_t b) { return (b & 0xC0u) == 0x80u; }

// The length (1..4) of the well-formed UTF-8 sequence that starts at s[i], with its code
// point, or 0 when none starts there. The second byte's range is narrowed for the lead
// bytes E0, ED, F0 and F4, which is what shuts out overlong forms, surrogates and code
// points above U+10FFFF; C0, C1 and F5..FF never lead.
size_t SequenceAt(std::string_view s, size_t i, uint32_t* cp) {
  const uint8_t b0 = static_cast<uint8_t>(s[i]);
  if (b0 < 0x80u) {
    *cp = b0;
    return 1;
  }
  size_t n;
  uint8_t lo = 0x80u, hi = 0xBFu;  // allowed range of the second byte
  uint32_t value;
  if (b0 >= 0xC2u && b0 <= 0xDFu) {
    n = 2;
    value = b0 & 0x1Fu;
  } else if (b0 >= 0xE0u && b0 <= 0xEFu) {
    n = 3;
    value = b0 & 0x0Fu;
    if (b0 == 0xE0u) lo = 0xA0u;
    if (b0 == 0xEDu) hi = 0x9Fu;
  } else if (b0 >= 0xF0u && b0 <= 0xF4u) {
    n = 4;
    value = b0 & 0x07u;
    if (b0 == 0xF0u) lo = 0x90u;
    if (b0 == 0xF4u) hi = 0x8Fu;
  } else {
    return 0;
  }
  if (s.size() - i < n) return 0;
  const uint8_t b1 = static_cast<uint8_t>(s[i + 1]);
  if (b1 < lo || b1 > hi) return 0;
  value = (value << 6) | (b1 & 0x3Fu);
  for (size_t k = 2; k < n; ++k) {
    const uint8_t b = static_cast<uint8_t>(s[i + k]);
    if (!Continuation(b)) return 0;
    value = (value << 6) | (b & 0x3Fu);
  }
  *cp = value;
  return n;
}

// Characters XML 1.0 leaves out of its Char production (surrogates never decode here).
bool XmlForbids(uint32_t cp) {
  if (cp < 0x20u) return cp != 0x09u && cp != 0x0Au && cp != 0x0Du;
  return cp == 0xFFFEu || cp == 0xFFFFu;
}

void AddKey(JsonObject* o, std::string_view key) {
  if (!o->body.empty()) o->body += ',';
  o->body += JsonString(key);
  o->body += ':';
}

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

std::string CleanText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    uint32_t cp = 0;
    const size_t n = SequenceAt(bytes, i, &cp);
    if (n == 0) {
      // One '?' per byte that belongs to no well-formed sequence, so a cut sequence
      // shows as many marks as it left bytes.
      out += '?';
      ++i;
      continue;
    }
    if (XmlForbids(cp))
      out += '?';
    else
      out.append(bytes.substr(i, n));
    i += n;
  }
  return out;
}

std::string JsonString(std::string_view bytes) {
  const std::string clean = CleanText(bytes);
  std::string out;
  out.reserve(clean.size() + 2);
  out += '"';
  for (char c : clean) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
        break;  // no other control survives CleanText
    }
  }
  out += '"';
  return out;
}

void JsonAddInt(JsonObject* o, std::string_view key, int64_t value) {
  AddKey(o, key);
  o->body += std::to_string(value);
}

void JsonAddText(JsonObject* o, std::string_view key, std::string_view bytes) {
  AddKey(o, key);
  o->body += JsonString(bytes);
}

void JsonAddNull(JsonObject* o, std::string_view key) {
  AddKey(o, key);
  o->body += "null";
}

void JsonAddBool(JsonObject* o, std::string_view key, bool value) {
  AddKey(o, key);
  o->body += value ? "true" : "false";
}

void JsonAddRaw(JsonObject* o, std::string_view key, std::string_view json) {
  AddKey(o, key);
  o->body += json;
}

std::string JsonText(const JsonObject& o) { return "{" + o.body + "}"; }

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
