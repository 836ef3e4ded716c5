// Whole-plan redraw: ClearScreen then DrawScreen, by both clear methods, on the demo level,
// a level at the usual limits and a stress level of 65535 walls and 65535 sprites.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "interaction/select.h"
#include "least.h"
#include "levels.h"
#include "map/mapbuild.h"
#include "platform/script.h"
#include "surface/graph.h"
#include "tool/demo.h"
#include "view/display.h"
#include "view/view.h"

namespace {

// The start-up view, opened once for the whole run, centred on the level's player start.
void StartView(const Tmap* map, int32_t scale) {
  static bool started = false;
  if (!started) {
    ScriptSet({});
    SetHeadless(true);
    Screen = Tscreen{};
    Screen.Usinggraph = 1;
    InitScreen(&map->playerstart);
    std::printf("\n");  // ends the start-up memory line before the table
    started = true;
  }
  Screen.centrex = map->playerstart.posx;
  Screen.centrey = map->playerstart.posy;
  SetScale(scale);
  Screen.drawmethod = WALLS;
  Screen.spritelevel = 5;
  Screen.walllevel = 0;
  Cursprite = map->numsprites > 0 ? 0 : -1;
}

void Redraw(benchmark::State& state, Tmap* map, int16_t clearmethod, int32_t scale) {
  StartView(map, scale);
  Screen.clearmethod = clearmethod;
  cleardevice();
  DrawScreen(map);
  for (auto _ : state) {
    ClearScreen(map);
    DrawScreen(map);
    benchmark::ClobberMemory();
  }
  state.counters["walls"] = map->numwalls;
  state.counters["sprites"] = map->numsprites;
  MapFree(map);
}

Tmap* Demo() { return BuildDemoLevel(); }
Tmap* Limits() { return LimitsLevel(); }
Tmap* Stress() { return StressLevel(); }
// The same records spread over four plans each way: a sixteenth of them in view.
Tmap* StressWide() { return GridLevel(4096, 65535, 65535, 4); }

void BM_RedrawDemo(benchmark::State& state) {
  Redraw(state, Demo(), static_cast<int16_t>(state.range(0)), 49);
}
void BM_RedrawLimits(benchmark::State& state) {
  Redraw(state, Limits(), static_cast<int16_t>(state.range(0)), 49);
}
void BM_RedrawStress(benchmark::State& state) {
  Redraw(state, Stress(), static_cast<int16_t>(state.range(0)), 49);
}
void BM_RedrawStressWide(benchmark::State& state) {
  Redraw(state, StressWide(), static_cast<int16_t>(state.range(0)), 49);
}
// Zoomed in far enough for direction arrows on every sprite in view.
void BM_RedrawLimitsArrows(benchmark::State& state) {
  Redraw(state, Limits(), static_cast<int16_t>(state.range(0)), 20);
}

}  // namespace

// One iteration is one redraw as a pass of the program does it: ClearScreen by the clear
// method in the argument (0 clears the whole screen, 1 redraws the plan in black, so it draws
// everything twice), then DrawScreen (frame, plan, player start, centre mark, box).
void BothClearMethods(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
}
BENCHMARK(BM_RedrawDemo)->Apply(BothClearMethods);
BENCHMARK(BM_RedrawLimits)->Apply(BothClearMethods);
BENCHMARK(BM_RedrawLimitsArrows)->Apply(BothClearMethods);
BENCHMARK(BM_RedrawStress)->Apply(BothClearMethods);
BENCHMARK(BM_RedrawStressWide)->Apply(BothClearMethods);

BENCHMARK_MAIN();
