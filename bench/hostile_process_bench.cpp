// plantool's find, render --find, svg --find and the sectors method's render as whole processes on the hostile levels whose sectors all list one long wall run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "least.h"
#include "levels.h"
#include "map/mapio.h"
#include "process.h"

namespace {

// "tile 0" matches every wall and sector of these levels; the command's other arguments follow
// the map (an output of OUT is the temporary folder's file).
void BM_Hostile(benchmark::State& state, Tmap* (*level)(), std::vector<std::string> tail) {
  std::string dir = std::filesystem::temp_directory_path() / ("pvhostile." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string map = dir + "/level.map", out = dir + "/out", text = dir + "/stdout";
  Tmap* m = level();
  SaveMap(map.c_str(), m);
  MapFree(m);
  std::vector<std::string> args{PLANTOOL_PATH, tail[0], map};
  for (size_t i = 1; i < tail.size(); ++i) args.push_back(tail[i] == "OUT" ? out : tail[i]);
  for (auto _ : state) {
    if (!RunToExit(args, text.c_str())) {
      state.SkipWithError("plantool failed");
      break;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

void WholeProcess(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Least);
}
#define HOSTILE(level)                                                                          \
  BENCHMARK_CAPTURE(BM_Hostile, find_##level, level, {"find", "tile", "0"})->Apply(WholeProcess); \
  BENCHMARK_CAPTURE(BM_Hostile, render_find_##level, level, {"render", "-o", "OUT", "--find", "tile 0"}) \
      ->Apply(WholeProcess);                                                                    \
  BENCHMARK_CAPTURE(BM_Hostile, svg_find_##level, level, {"svg", "-o", "OUT", "--find", "tile 0"})     \
      ->Apply(WholeProcess);                                                                    \
  BENCHMARK_CAPTURE(BM_Hostile, render_sectors_##level, level,                                  \
                    {"render", "-o", "OUT", "--method", "sectors", "--fit"})                    \
      ->Apply(WholeProcess);
HOSTILE(SharedRun)
HOSTILE(SharedRunsOverlap)
HOSTILE(SharedRunsNested)

BENCHMARK_MAIN();
