// plantool svg as a whole process (start, load, draw the whole level, write the SVG, exit), and the output's size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "least.h"
#include "process.h"
#include "levels.h"
#include "map/mapio.h"
#include "tool/demo.h"

namespace {


// The picture at the default scale, titles included (and with labels: every kind, placed apart
// from each other); the counter "bytes" is the file's size.
void BM_SvgProcess(benchmark::State& state, Tmap* (*level)(), bool labels) {
  std::string dir = std::filesystem::temp_directory_path() / ("pvsvgbench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string map = dir + "/level.map", svg = dir + "/level.svg";
  Tmap* m = level();
  SaveMap(map.c_str(), m);
  MapFree(m);
  for (auto _ : state) {
    std::vector<std::string> args = {PLANTOOL_PATH, "svg", map, "-o", svg};
    if (labels) args.insert(args.end(), {"--labels", "sectors,walls,sprites,tags"});
    if (!RunToExit(args)) {
      state.SkipWithError("plantool svg failed");
      break;
    }
  }
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(svg, ec));
  std::filesystem::remove_all(dir);
}

}  // namespace

void WholeProcess(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Least);
}
BENCHMARK_CAPTURE(BM_SvgProcess, demo, BuildDemoLevel, false)->Apply(WholeProcess);
BENCHMARK_CAPTURE(BM_SvgProcess, stress, StressLevel, false)->Apply(WholeProcess);
BENCHMARK_CAPTURE(BM_SvgProcess, stress_labels, StressLevel, true)->Apply(WholeProcess);

BENCHMARK_MAIN();
