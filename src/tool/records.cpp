// Records named on plantool's command line.
#include "tool/records.h"

#include "tool/cli.h"

// Turns a record's kind and number words into a checked reference: SplitRecord only cuts the text,
// RecordOf judges both halves against the level, and Span words the valid range for its refusal.
std::string Span(int64_t count) {
  return count ? "(0.." + std::to_string(count - 1) + ")" : "(empty)";
}

bool SplitRecord(const std::string& v, std::string* kind, std::string* number) {
  // The first colon splits, so "wall:3:4" gives "wall" and "3:4".
  const size_t colon = v.find(':');
  if (colon == std::string::npos) return false;
  *kind = v.substr(0, colon);
  *number = v.substr(colon + 1);
  return true;
}

std::string RecordOf(const Tmap* map, const std::string& kind, const std::string& number,
                     RecordRef* ref) {
  if (!RecordKindOf(kind, &ref->kind)) return "takes sprite, wall or sector, not " + kind;
  int64_t n;
  // ref->kind is already set here, so a refused number still leaves *ref changed.
  if (!ParseInteger(number, INT64_MIN, INT64_MAX, &n)) return "not a " + kind + " number: " + number;
  const int64_t count = ref->kind == RECORD_SPRITE ? map->numsprites
                        : ref->kind == RECORD_WALL ? map->numwalls
                                                   : map->numsectors;
  // With a count of 0 every number is refused.
  if (n < 0 || n >= count)
    return kind + " " + number + " is outside the " + kind + " array " + Span(count);
  ref->index = static_cast<int32_t>(n);
  return "";
}
