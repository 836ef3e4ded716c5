// plantool check of the level at the usual limits: the checker alone, and as a whole process.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "least.h"
#include "levels.h"
#include "map/geometry.h"
#include "map/mapio.h"
#include "tool/check.h"

extern char** environ;

namespace {

// The limits level with every wall one-sided and every sprite given the sector it stands in
// (or -1 between the rooms): a level that loads cleanly, so that the time goes into the
// geometric checks rather than into lines about random nextwalls.
Tmap* PlacedLimitsLevel() {
  Tmap* map = LimitsLevel();
  for (uint32_t w = 0; w < map->numwalls; ++w) map->wall[w].nextwall = map->wall[w].nextsector = -1;
  for (uint32_t i = 0; i < map->numsprites; ++i) {
    Tsprite& s = map->sprite[i];
    s.sectnum = -1;
    for (int32_t k = 0; k < map->numsectors && s.sectnum < 0; ++k)
      if (SectorContains(map, k, {s.x, s.y})) s.sectnum = static_cast<int16_t>(k);
  }
  return map;
}

void BM_CheckLevel(benchmark::State& state, Tmap* (*level)()) {
  Tmap* map = level();
  size_t problems = 0;
  for (auto _ : state) {
    std::vector<Problem> p = CheckLevel(map, -1);
    problems = p.size();
    benchmark::DoNotOptimize(p.data());
  }
  state.counters["problems"] = static_cast<double>(problems);
  state.SetItemsProcessed(state.iterations() *
                          (int64_t{map->numsectors} + map->numwalls + map->numsprites));
  MapFree(map);
}

// Runs plantool with the arguments, its output to /dev/null; false unless it exits with 0 or 1
// (1: the level has errors, which the limits level does).
bool Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
}

void BM_CheckProcess(benchmark::State& state, Tmap* (*level)()) {
  std::string dir =
      std::filesystem::temp_directory_path() / ("pvbench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string map = dir + "/level.map";
  Tmap* m = level();
  SaveMap(map.c_str(), m);
  MapFree(m);
  for (auto _ : state) {
    if (!Run({PLANTOOL_PATH, "check", map})) {
      state.SkipWithError("plantool check failed");
      break;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

void InProcess(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
}
void WholeProcess(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Least);
}
BENCHMARK_CAPTURE(BM_CheckLevel, limits, LimitsLevel)->Apply(InProcess);
BENCHMARK_CAPTURE(BM_CheckLevel, limits_placed, PlacedLimitsLevel)->Apply(InProcess);
BENCHMARK_CAPTURE(BM_CheckLevel, stress, StressLevel)->Apply(InProcess);
BENCHMARK_CAPTURE(BM_CheckProcess, limits, LimitsLevel)->Apply(WholeProcess);
BENCHMARK_CAPTURE(BM_CheckProcess, limits_placed, PlacedLimitsLevel)->Apply(WholeProcess);

BENCHMARK_MAIN();
