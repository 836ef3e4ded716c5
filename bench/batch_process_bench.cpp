// plantool as a whole process on the work of scripts: stats --json over 2000 levels of typical
// size beside cat of the same files, and check of a level at the usual limits.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "least.h"
#include "levels.h"
#include "map/mapio.h"

extern char** environ;

namespace {

constexpr int LEVELS = 2000;

// The collection: levels of 100 to 600 sectors of eight walls and one sprite each, written
// once per run of the program.
std::string& CollectionDir() {
  static std::string dir =
      std::filesystem::temp_directory_path() / ("pvbatch." + std::to_string(getpid()));
  return dir;
}

void RemoveCollection() { std::filesystem::remove_all(CollectionDir()); }

const std::vector<std::string>& Collection() {
  static const std::vector<std::string> files = [] {
    std::filesystem::create_directories(CollectionDir());
    std::atexit(RemoveCollection);
    std::vector<std::string> f;
    for (int i = 0; i < LEVELS; ++i) {
      const int sectors = 100 + (i * 7919) % 501;
      Tmap* m = GridLevel(sectors, sectors * 8, sectors);
      f.push_back(CollectionDir() + "/level" + std::to_string(i) + ".map");
      SaveMap(f.back().c_str(), m);
      MapFree(m);
    }
    return f;
  }();
  return files;
}

// Runs the program with its output sent to /dev/null; true when it exited with 0.
bool Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same over the whole collection.
bool Run(std::vector<std::string> args) {
  for (const std::string& f : Collection()) args.push_back(f);
  return Spawn(std::move(args));
}

void BM_Cat(benchmark::State& state) {
  Collection();
  Run({"cat"});  // the page cache warm before the first timing
  for (auto _ : state)
    if (!Run({"cat"})) state.SkipWithError("cat failed");
}

void BM_StatsJson(benchmark::State& state) {
  Collection();
  Run({PLANTOOL_PATH, "stats", "--json"});
  for (auto _ : state)
    if (!Run({PLANTOOL_PATH, "stats", "--json"})) state.SkipWithError("plantool stats failed");
}

// check exits 1 on the generated level's broken links, so only a crash or a refusal fails.
void BM_CheckLimits(benchmark::State& state) {
  Collection();  // makes the folder, and removes it at exit
  const std::string map = CollectionDir() + "/limits.map";
  Tmap* m = LimitsLevel();
  SaveMap(map.c_str(), m);
  MapFree(m);
  for (auto _ : state) Spawn({PLANTOOL_PATH, "check", map});
}

void WholeProcess(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Least);
}

}  // namespace

BENCHMARK(BM_Cat)->Apply(WholeProcess);
BENCHMARK(BM_StatsJson)->Apply(WholeProcess);
BENCHMARK(BM_CheckLimits)->Apply(WholeProcess);

BENCHMARK_MAIN();
