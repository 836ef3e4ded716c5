// Whole-plan redraw: ClearScreen then DrawScreen, by both clear methods, on the demo level,
// a level at the usual limits and a stress level of 65535 walls and 65535 sprites, each at the
// scales a user sees: start-up (49), 20 (direction arrows on) and 5.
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

// bench/run.sh --check builds this file against an earlier tree too, from before the one
// start-up sequence existed; there the view is opened by hand as the viewer then did.
#if __has_include("view/start.h")
#include "platform/console.h"
#include "view/start.h"
#define PV_START_VIEW 1
#endif

namespace {

// The start-up view at the given scale, centred on the level's player start, with the first
// sprite selected so the box is drawn too.
void OpenView(const Tmap* map, int32_t scale) {
  ScriptSet({});
  SetHeadless(true);
#ifdef PV_START_VIEW
  // The viewer's own start-up; its memory line and range messages kept out of the table.
  std::FILE* was = ConSetOutput(ConNowhere());
  ViewSettings v;
  v.scale = scale;
  StartView(map, v);
  ConSetOutput(was);
#else
  static bool started = false;
  if (!started) {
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
#endif
  Cursprite = map->numsprites > 0 ? 0 : -1;
}

// Arguments: the scale, then the clear method.
void Redraw(benchmark::State& state, Tmap* map) {
  OpenView(map, static_cast<int32_t>(state.range(0)));
  Screen.clearmethod = static_cast<int16_t>(state.range(1));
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

void BM_RedrawDemo(benchmark::State& state) { Redraw(state, BuildDemoLevel()); }
void BM_RedrawLimits(benchmark::State& state) { Redraw(state, LimitsLevel()); }
void BM_RedrawStress(benchmark::State& state) { Redraw(state, StressLevel()); }
// The stress level's records spread over four plans each way: a sixteenth of them in view.
void BM_RedrawStressWide(benchmark::State& state) { Redraw(state, GridLevel(4096, 65535, 65535, 4)); }

}  // namespace

// One iteration is one redraw as a pass of the program does it: ClearScreen by the clear
// method in the second argument (0 clears the whole screen, 1 redraws the plan in black, so it
// draws everything twice), then DrawScreen (frame, plan, player start, centre mark, box), at
// the scale in the first argument: 49 at start-up, 20 where the direction arrows come on, 5
// zoomed in on a few rooms.
void UserScales(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{49, 20, 5}, {0, 1}})->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
}
BENCHMARK(BM_RedrawDemo)->Apply(UserScales);
BENCHMARK(BM_RedrawLimits)->Apply(UserScales);
BENCHMARK(BM_RedrawStress)->Apply(UserScales);
BENCHMARK(BM_RedrawStressWide)->Args({49, 0})->Args({49, 1})->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);

BENCHMARK_MAIN();
