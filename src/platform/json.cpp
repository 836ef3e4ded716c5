// JSON text: bytes made safe for JSON and XML readers, strings escaped, objects built pair by pair.
#include "platform/json.h"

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

}  // namespace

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
