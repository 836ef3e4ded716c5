// plantool render of the stress level as a whole process: start, load, draw, write the PNG, exit.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "least.h"
#include "levels.h"
#include "map/mapio.h"

extern char** environ;

namespace {

// Runs plantool with the arguments and waits for it; false when it did not exit with 0.
bool Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_RenderProcess(benchmark::State& state, Tmap* (*level)()) {
  std::string dir = std::filesystem::temp_directory_path() / ("pvbench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string map = dir + "/level.map", png = dir + "/level.png";
  Tmap* m = level();
  SaveMap(map.c_str(), m);
  MapFree(m);
  for (auto _ : state) {
    if (!Run({PLANTOOL_PATH, "render", map, "-o", png})) {
      state.SkipWithError("plantool render failed");
      break;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

void WholeProcess(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Least);
}
BENCHMARK_CAPTURE(BM_RenderProcess, limits, LimitsLevel)->Apply(WholeProcess);
BENCHMARK_CAPTURE(BM_RenderProcess, stress, StressLevel)->Apply(WholeProcess);

BENCHMARK_MAIN();
