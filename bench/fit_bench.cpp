// The whole-level view (Home): FitLevel on the stress level, whose records fill the start-up plan,
// and on the same records spread four times as wide.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "least.h"
#include "levels.h"
#include "map/mapbuild.h"
#include "platform/console.h"
#include "platform/script.h"
#include "surface/graph.h"
#include "view/fit.h"
#include "view/start.h"
#include "view/view.h"

namespace {

// One iteration: the fit of the level for the start-up plan area (the view is opened once, so
// that the plan's edges are those of the viewer).
void Fit(benchmark::State& state, Tmap* map) {
  ScriptSet({});
  SetHeadless(true);
  std::FILE* was = ConSetOutput(ConNowhere());
  StartView(map, ViewSettings{});
  ConSetOutput(was);
  Tfit f{};
  for (auto _ : state) {
    f = FitLevel(map);
    benchmark::DoNotOptimize(f);
  }
  state.counters["scale"] = f.scale;
  state.counters["points"] = map->numwalls + map->numsprites;
  closegraph();
  MapFree(map);
}

void BM_FitStress(benchmark::State& state) { Fit(state, StressLevel()); }
void BM_FitStressWide(benchmark::State& state) { Fit(state, GridLevel(4096, 65535, 65535, 4)); }

}  // namespace

// Target: under 1 ms on the stress level.
BENCHMARK(BM_FitStress)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_FitStressWide)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);

BENCHMARK_MAIN();
