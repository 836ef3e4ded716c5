// JSON text for plantool: the byte rule, string escaping, an object builder, the record objects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "map/maptypes.h"

// Bytes as text any JSON or XML 1.0 reader accepts: every byte that is not part of a
// well-formed UTF-8 sequence (overlong forms, surrogates and code points above U+10FFFF
// are not), and every character XML 1.0 forbids (controls other than tab, line feed and
// carriage return; U+FFFE and U+FFFF), becomes one '?'. Everything else is kept as it is.
std::string CleanText(std::string_view bytes);

// A JSON string literal, quotes included, of CleanText(bytes): '"' and '\' escaped, tab,
// line feed and carriage return written as \t \n \r.
std::string JsonString(std::string_view bytes);

// One JSON object being built, "key":value pairs in the order they are added. Keys are
// fixed lower_snake_case words of the program.
struct JsonObject {
  std::string body;  // the pairs so far, comma separated, without the braces
};

void JsonAddInt(JsonObject* o, std::string_view key, int64_t value);
void JsonAddText(JsonObject* o, std::string_view key, std::string_view bytes);  // byte rule applied
void JsonAddNull(JsonObject* o, std::string_view key);
void JsonAddBool(JsonObject* o, std::string_view key, bool value);
// A value that is already JSON text (a nested object from JsonText, an array), taken as is.
void JsonAddRaw(JsonObject* o, std::string_view key, std::string_view json);
// The object on one line: braces around the pairs, no line end.
std::string JsonText(const JsonObject& o);

// Every field of the record under its field name, in file order, each value of its
// field's type in the file; flag words as their unsigned 16-bit word. One line, no line end.
std::string SectorJson(const Tsector& sector);
std::string WallJson(const Twall& wall);
std::string SpriteJson(const Tsprite& sprite);

// The information line of a sprite as one object: line1, line2 (the two texts), tile
// (picnum, signed), name (the tile's name), lotag and hitag (unsigned, as in the file),
// sector (the raw signed sectnum) and line2_text (what line 2 shows before the sector
// number, or null). Names come from the global table `element`. One line, no line end.
std::string InfoJson(const Tsprite* sprite, int16_t spritenum);
