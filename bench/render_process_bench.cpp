// plantool render of the stress level as a whole process: start, load, draw, write the PNG, exit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "least.h"
#include "process.h"
#include "levels.h"
#include "map/mapio.h"

namespace {


void BM_RenderProcess(benchmark::State& state, Tmap* (*level)()) {
  // The process id in the name keeps simultaneous runs out of each other's folder.
  std::string dir = std::filesystem::temp_directory_path() / ("pvbench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string map = dir + "/level.map", png = dir + "/level.png";
  // Built, saved and freed before the loop, so generating the level is not timed.
  Tmap* m = level();
  SaveMap(map.c_str(), m);
  MapFree(m);
  for (auto _ : state) {
    if (!RunToExit({PLANTOOL_PATH, "render", map, "-o", png})) {
      state.SkipWithError("plantool render failed");
      // SkipWithError does not leave the loop itself; after the break the folder is still removed.
      break;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

void WholeProcess(benchmark::internal::Benchmark* b) {
  // Wall-clock time, because the default CPU time counts this process, which mostly waits while
  // the child works.
  b->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Least);
}
BENCHMARK_CAPTURE(BM_RenderProcess, limits, LimitsLevel)->Apply(WholeProcess);
BENCHMARK_CAPTURE(BM_RenderProcess, stress, StressLevel)->Apply(WholeProcess);

BENCHMARK_MAIN();
