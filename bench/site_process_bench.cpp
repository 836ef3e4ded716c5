// plantool site as a whole process: one typical level, and a collection of a thousand, with the site's own weight.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "least.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "process.h"
#include "tool/collection.h"

namespace {

namespace fs = std::filesystem;

// Typical levels: grids of 12x12 to 28x28 places, 100 to 600 rooms, this many kinds of them.
constexpr int TYPICAL_KINDS = 17;
constexpr int16_t GRID_FIRST = 12, GRID_STEP = 1;

// Writes n typical levels into dir (the kinds in turn) and returns their paths.
std::vector<std::string> TypicalLevels(const std::string& dir, int n) {
  std::vector<std::vector<uint8_t>> kinds;
  for (int k = 0; k < TYPICAL_KINDS; ++k) {
    const int16_t side = static_cast<int16_t>(GRID_FIRST + GRID_STEP * k);
    Tmap* m = BuildCollectionLevel({"typical", 0x9E3779B9u * static_cast<uint32_t>(k + 1), side, side});
    kinds.push_back(MapFileImage(m));
    MapFree(m);
  }
  std::vector<std::string> paths;
  for (int i = 0; i < n; ++i) {
    const std::string p = dir + "/level" + std::to_string(1000 + i).substr(1) + ".map";
    const std::vector<uint8_t>& bytes = kinds[static_cast<size_t>(i % TYPICAL_KINDS)];
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    paths.push_back(p);
  }
  return paths;
}

uint64_t FolderBytes(const fs::path& dir) {
  uint64_t n = 0;
  std::error_code ec;
  if (!fs::exists(dir)) return 0;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file()) n += e.file_size();
  return n;
}

// The whole site of n levels, the level pages with the titled svg (0) or the png picture (1);
// counters: the site's own bytes per level (beyond the maps and the viewer) and the index
// page's bytes.
void BM_SiteProcess(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = fs::temp_directory_path() / ("pvsitebench." + std::to_string(getpid()));
  fs::create_directories(dir + "/in");
  fs::create_directories(dir + "/web");
  std::FILE* page = std::fopen((dir + "/web/index.html").c_str(), "w");
  std::fputs("<!DOCTYPE html><title>viewer</title>\n", page);
  std::fclose(page);
  const std::vector<std::string> maps = TypicalLevels(dir + "/in", n);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir + "/site");
    state.ResumeTiming();
    std::vector<std::string> args = {PLANTOOL_PATH, "site"};
    args.insert(args.end(), maps.begin(), maps.end());
    args.insert(args.end(), {"-o", dir + "/site", "--viewer", dir + "/web"});
    if (state.range(1) == 1) args.insert(args.end(), {"--picture", "png"});
    if (!RunToExit(args)) {
      state.SkipWithError("plantool site failed");
      break;
    }
  }
  const fs::path site = dir + "/site";
  const uint64_t own = FolderBytes(site) - FolderBytes(site / "maps") - FolderBytes(site / "viewer");
  state.counters["own_bytes_per_level"] = static_cast<double>(own) / n;
  std::error_code ec;
  state.counters["index_bytes"] = static_cast<double>(fs::file_size(site / "index.html", ec));
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_SiteProcess)->ArgsProduct({{1, 1000}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(3)->ComputeStatistics("min", Least);

BENCHMARK_MAIN();
