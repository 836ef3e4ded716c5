// plantool's inputs beside the level: the tile names found for a map, and a word about a file that is not a sound level.
#include "tool/inputs.h"

#include "map/mapio.h"
#include "names/nameh.h"
#include "tool/batch.h"

// True does not mean that names were found: only a given file that cannot be read returns false,
// and element then keeps its earlier value.
bool LoadToolNames(const char* given, const std::string& mappath, bool needed) {
  const NamesFile f = OpenNamesFile(given, mappath.c_str());
  if (f.handle > 0) {
    element = LoadNameHHandle(f.handle);
    return true;
  }
  if (f.place == NAMES_GIVEN) {
    ErrorLine("plantool: " + f.path + ": " + f.reason);
    return false;
  }
  // Sets element on this path too, so an earlier map's names are not shown for this one.
  element = LoadNameHText("", 0);
  if (needed)
    ErrorLine("plantool: no names.h beside " + mappath +
              " or in the current folder: tile names are empty");
  return true;
}

void ReleaseToolNames() {
  FreeNamedTiles(element);
  element = nullptr;
}

// The version is judged first, because the counts are worth comparing with the length only in the
// known layout.
void TellNotLevel(const std::string& path, const Tmap* map, int64_t length) {
  if (map->version != MAP_VERSION) {
    ErrorLine("plantool: " + path + ": not a version-" + std::to_string(MAP_VERSION) + " level (version " +
              std::to_string(map->version) + ")");
    return;
  }
  const int64_t need = MapFileBytes(map->numsectors, map->numwalls, map->numsprites);
  // Only a shortfall is told: a longer file passes without a word.
  if (length >= 0 && length < need)
    ErrorLine("plantool: " + path + ": cut short: " + std::to_string(length) +
              " bytes, its counts need " + std::to_string(need));
}
