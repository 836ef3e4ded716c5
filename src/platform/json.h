// JSON text: the byte rule for text from files, string escaping and a one-line object builder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
