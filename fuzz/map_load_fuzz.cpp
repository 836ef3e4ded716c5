// Fuzz target: map file bytes through loading, saving back, the statistics, the checks and the record dumps.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "interaction/dumps.h"
#include "map/insert.h"
#include "map_fuzz.h"
#include "stats/stats.h"
#include "tool/check.h"
#include "tool/plantool.h"

namespace {

using map_fuzz::Finding;

// Records of each kind the statistics and the checks take. Both are linear in the records, and
// a level of this size reaches their every path; at the full counts, a check of 65535 records
// of each kind that are all wrong writes 200000 problem lines, a second under the sanitizers.
constexpr uint32_t kLoadRecords = 1024;
// The sector walls a sprite's insertion into the full level may walk.
constexpr uint64_t kInsertSteps = uint64_t{1} << 20;
// plantool's own entry runs on levels up to this many records in all, where it costs no more
// than the rest of the input's work.
constexpr uint32_t kWholeProgramRecords = 2000;

map_fuzz::MemFile map_out;
// The file's bytes as the level should give them back, and as SaveMap wrote them; their room
// is kept between inputs, since a count of 65535 makes megabytes of them.
std::vector<uint8_t> image, saved;

// Every problem line names a record of the level, the file or the start.
void CheckProblems(const Tmap* map, int64_t filelength) {
  for (const Problem& problem : CheckLevel(map, filelength)) {
    if (problem.message.empty()) Finding("plantool check gave an empty problem line");
    if (problem.kind.empty() || problem.kind == "unknown") Finding("a check problem has no kind");
    const std::string& rec = problem.record;
    const int64_t i = problem.index;
    bool names_record = false;
    if (rec == "file" || rec == "start") names_record = i == -1;
    if (rec == "sector") names_record = i >= 0 && i < map->numsectors;
    if (rec == "wall") names_record = i >= 0 && i < map->numwalls;
    if (rec == "sprite") names_record = i >= 0 && i < map->numsprites;
    if (!names_record) Finding("a check problem names no record of the level");
  }
}

// Whether cut holds the first records of whole, as many walls and sprites as the cap keeps
// and no more sectors, and the same version and player start.
bool SameFirstRecords(const Tmap* whole, const Tmap* cut) {
  auto kept = [](uint16_t n) { return std::min<uint32_t>(n, kLoadRecords); };
  return whole->version == cut->version &&
         memcmp(&whole->playerstart, &cut->playerstart, sizeof(Tplayerstart)) == 0 &&
         cut->numsectors <= kept(whole->numsectors) && cut->numwalls == kept(whole->numwalls) &&
         cut->numsprites == kept(whole->numsprites) &&
         memcmp(whole->sector, cut->sector, sizeof(Tsector) * cut->numsectors) == 0 &&
         memcmp(whole->wall, cut->wall, sizeof(Twall) * cut->numwalls) == 0 &&
         memcmp(whole->sprite, cut->sprite, sizeof(Tsprite) * cut->numsprites) == 0;
}

// plantool's own entry on the input's file: done (0), problems found (1) or an input it does
// not take (3); a usage error (2) may not come of a file's bytes, nor an output error (4).
void Plantool(const char* command) {
  std::string path = map_fuzz::map_in.path;
  char a0[] = "plantool";
  std::string a1 = command;
  char* argv[] = {a0, a1.data(), path.data(), nullptr};
  const int rc = PlantoolMain(3, argv);
  if (rc != 0 && rc != 1 && rc != 3) Finding("plantool gave an exit code a file's bytes cannot give");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  map_fuzz::Init("map_load_fuzz");
  map_out = map_fuzz::MakeMemFile("pv_map_out");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Loading and saving back take the level at its full counts: they are a copy each way.
  int handle = -1;
  Tmap* map = map_fuzz::LoadInput(data, size, &handle);
  SaveMap(map_out.path.c_str(), map);
  map_fuzz::LevelImage(data, size, &image);
  map_fuzz::Slurp(map_out, &saved);
  if (saved != image) Finding("SaveMap after LoadMap did not give the file's bytes back");
  if (MapFileImage(map) != image)
    Finding("the level's image in memory differs from the file the level was read from");
  // A level already full of sprites takes no more. Finding the new sprite's sector walks the
  // sectors' walls, so this is left out where there are many of both.
  if (map->numsprites == 65535 && uint64_t{map->numsectors} * map->numwalls <= kInsertSteps) {
    CreateSprite(map, 1, 181, 14, map->playerstart.posx, map->playerstart.posy);
    if (map->numsprites != 65535) Finding("CreateSprite changed a full sprite array");
  }

  // The statistics, the checks, the dumps and insertion on the level cut to its first records,
  // which are the whole level's first records: what every bounded target takes.
  const std::vector<uint8_t> file = map_fuzz::BoundedFile(data, size, kLoadRecords);
  Tmap* whole = map;
  const int whole_handle = handle;
  map = map_fuzz::LoadInput(file.data(), file.size(), &handle);
  if (!SameFirstRecords(whole, map)) Finding("the level cut to its first records lost some");
  map_fuzz::Release(whole, whole_handle);
  ResetStats();
  GatherStats(map);
  ShowStats();
  if (Stats.numsectors != map->numsectors || Stats.numwalls != map->numwalls ||
      Stats.numsprites != map->numsprites)
    Finding("the statistics counts differ from the map's counts");
  CheckProblems(map, static_cast<int64_t>(file.size()));

  // Text dumps of the first and last records.
  if (map->numsectors) {
    ShowSectorTxt(&map->sector[0]);
    ShowSectorTxt(&map->sector[map->numsectors - 1]);
  }
  if (map->numwalls) {
    ShowWallTxt(&map->wall[0]);
    ShowWallTxt(&map->wall[map->numwalls - 1]);
  }

  // Insertion at the player start.
  const uint16_t before = map->numsprites;
  CreateSprite(map, 1, 181, 14, map->playerstart.posx, map->playerstart.posy);
  if (map->numsprites != before + 1) Finding("CreateSprite did not add one sprite");

  // plantool's own entry on the same file, which it reads afresh.
  const uint32_t records = uint32_t{map->numwalls} + map->numsprites + map->numsectors;
  map_fuzz::Release(map, handle);
  if (records <= kWholeProgramRecords) {
    Plantool("check");
    ResetStats();
    Plantool("stats");
  }
  return 0;
}
