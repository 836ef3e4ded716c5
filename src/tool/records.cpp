// Records named on plantool's command line.
#include "tool/records.h"

#include "tool/cli.h"

namespace {
// The information line, and so the window's pick, numbers sprites with 16 bits.
constexpr int64_t PICKABLE_SPRITES = 32768;
}  // namespace

// The first colon splits, so "wall:1:2" gives "wall" and "1:2"; without a colon both outputs stay
// untouched.
bool SplitRecord(const std::string& v, std::string* kind, std::string* number) {
  const size_t colon = v.find(':');
  if (colon == std::string::npos) return false;
  *kind = v.substr(0, colon);
  *number = v.substr(colon + 1);
  return true;
}

std::string RecordOf(const Tmap* map, const std::string& kind, const std::string& number,
                     RecordRef* ref) {
  // The kind is stored before the number is checked, so after a failure *ref may be half filled.
  if (!RecordKindOf(kind, &ref->kind)) return "takes sprite, wall or sector, not " + kind;
  int64_t n;
  // Parsed over the full 64-bit range, so 4294967296 is held against the array as it stands and
  // not cut to 0 first.
  if (!ParseInteger(number, INT64_MIN, INT64_MAX, &n)) return "not a " + kind + " number: " + number;
  std::string why = OutsideArray(map, ref->kind, n, number);
  if (!why.empty()) return why;
  ref->index = static_cast<int32_t>(n);
  return "";
}

std::string PickableRecordOf(const Tmap* map, const std::string& kind, const std::string& number,
                             RecordRef* ref) {
  std::string why = RecordOf(map, kind, number, ref);
  // Index 32767 passes and 32768 is refused, though *ref is already set by then. The reason is
  // tested first because *ref counts only when it is empty.
  if (why.empty() && ref->kind == RECORD_SPRITE && ref->index >= PICKABLE_SPRITES)
    why = "sprite " + number + ": the information line numbers sprites 0.." +
          std::to_string(PICKABLE_SPRITES - 1) + " (this level has 0.." +
          std::to_string(map->numsprites - 1) + ")";
  return why;
}
