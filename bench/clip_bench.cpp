// Whole-plan redraw with the plan cut at the frame (whole walls on), beside the same redraw in
// the classic plan, on the stress level zoomed in, where most walls reach the frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "least.h"
#include "levels.h"
#include "map/mapbuild.h"
#include "platform/console.h"
#include "platform/script.h"
#include "surface/graph.h"
#include "view/display.h"
#include "view/start.h"
#include "view/view.h"

namespace {

// Arguments: the scale, then 1 for the plan cut at the frame (0: classic).
void BM_RedrawStressClip(benchmark::State& state) {
  Tmap* map = StressLevel();
  ScriptSet({});
  SetHeadless(true);
  std::FILE* was = ConSetOutput(ConNowhere());
  ViewSettings v;
  v.scale = static_cast<int32_t>(state.range(0));
  StartView(map, v);
  ConSetOutput(was);
  Screen.clipframe = static_cast<int16_t>(state.range(1));
  for (auto _ : state) {
    ClearScreen(map);
    DrawScreen(map);
    benchmark::ClobberMemory();
  }
  closegraph();
  MapFree(map);
}

}  // namespace

BENCHMARK(BM_RedrawStressClip)->ArgsProduct({{49, 5, 2}, {0, 1}})->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);

BENCHMARK_MAIN();
