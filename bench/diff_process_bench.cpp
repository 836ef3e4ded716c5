// plantool diff as a whole process: two stress levels (a tenth renumbered, a hundred records changed) and two typical levels.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "least.h"
#include "levels.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "process.h"

namespace {

// The walls from `first` on put in reverse order, every wall index that names one of them
// rewritten: the same level, renumbered. Walls outside every sector's run only, so that the
// runs stay whole.
void ReverseWalls(Tmap* m, int32_t first) {
  const int32_t n = m->numwalls;
  std::vector<int32_t> to(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) to[static_cast<size_t>(i)] = i < first ? i : n - 1 - (i - first);
  std::vector<Twall> walls(m->wall, m->wall + n);
  for (int32_t i = 0; i < n; ++i) {
    Twall w = walls[static_cast<size_t>(i)];
    if (w.point2 >= 0 && w.point2 < n) w.point2 = static_cast<int16_t>(to[static_cast<size_t>(w.point2)]);
    if (w.nextwall >= 0 && w.nextwall < n) w.nextwall = static_cast<int16_t>(to[static_cast<size_t>(w.nextwall)]);
    m->wall[to[static_cast<size_t>(i)]] = w;
  }
}

// The stress level's second version: a tenth of its walls and sprites renumbered, fifty
// sprites' tags and fifty walls' corners changed.
Tmap* StressEdited() {
  Tmap* m = StressLevel();
  int32_t inruns = 0;
  for (int32_t s = 0; s < m->numsectors; ++s)
    inruns = std::max<int32_t>(inruns, m->sector[s].wallptr + m->sector[s].wallnum);
  ReverseWalls(m, std::max<int32_t>(inruns, m->numwalls - m->numwalls / 10));
  std::reverse(m->sprite + m->numsprites - m->numsprites / 10, m->sprite + m->numsprites);
  for (int k = 0; k < 50; ++k) {
    m->sprite[k * 997 % m->numsprites].lotag ^= 0x0100u;
    m->wall[k * 613 % m->numwalls].x += 16;
  }
  return m;
}

// A level of a few hundred rooms and the same with ten records changed.
Tmap* Typical() { return GridLevel(300, 2400, 1200); }
Tmap* TypicalEdited() {
  Tmap* m = Typical();
  for (int k = 0; k < 5; ++k) {
    m->sprite[k * 211 % m->numsprites].picnum = 21;
    m->sector[k * 53 % m->numsectors].floorz -= 1024;
  }
  return m;
}

// The --git form exits 0 when the levels differ, as a whole process must for RunToExit.
void BM_DiffProcess(benchmark::State& state, Tmap* (*older)(), Tmap* (*newer)()) {
  std::string dir = std::filesystem::temp_directory_path() / ("pvdiffbench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string a = dir + "/old.map", b = dir + "/new.map", out = dir + "/diff.txt";
  Tmap* m = older();
  SaveMap(a.c_str(), m);
  MapFree(m);
  m = newer();
  SaveMap(b.c_str(), m);
  MapFree(m);
  for (auto _ : state) {
    if (!RunToExit({PLANTOOL_PATH, "diff", "--git", "level.map", a, "0", "100644", b, "0", "100644"}, out.c_str())) {
      state.SkipWithError("plantool diff failed");
      break;
    }
  }
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out, ec));
  if (getenv("PLANVIEW_BENCH_KEEP") == nullptr) std::filesystem::remove_all(dir);
}

}  // namespace

void WholeProcess(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Least);
}
BENCHMARK_CAPTURE(BM_DiffProcess, stress, StressLevel, StressEdited)->Apply(WholeProcess);
BENCHMARK_CAPTURE(BM_DiffProcess, typical, Typical, TypicalEdited)->Apply(WholeProcess);

BENCHMARK_MAIN();
