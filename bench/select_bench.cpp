// Hover selection over a full sprite array: the cost of one main-loop pass's SelectSprite.
#include <benchmark/benchmark.h>

#include "interaction/mouseu.h"
#include "interaction/select.h"
#include "least.h"
#include "map/mapbuild.h"
#include "platform/script.h"
#include "surface/graph.h"
#include "view/start.h"
#include "view/view.h"

namespace {

constexpr int kSprites = 65535;

// A level of 65535 sprites spread over a wide square, none near the map point (0, 0)
// under the pointer, unless `hit` names the one sprite placed there.
Tmap* SpriteLevel(int hit) {
  Tmap* map = MapNew();
  MapResize(map, 0, 0, kSprites);
  for (int i = 0; i < kSprites; ++i) {
    const int32_t x = 1000 + (i % 256) * 997;
    const int32_t y = 1000 + (i / 256) * 991;
    map->sprite[i] = MapSprite(static_cast<int16_t>(i % 3000), x, y);
  }
  if (hit >= 0) map->sprite[hit] = MapSprite(1, 0, 0);
  return map;
}

// The view as the program starts it, on an empty level at the origin, opened once for the
// whole run (the start-up prints its memory line once); the pointer on the view centre.
void StartHover() {
  static bool started = false;
  if (!started) {
    ScriptSet({});  // the scripted input source: no window, and the pointer does not move
    SetHeadless(true);
    Tmap* empty = MapNew();
    StartView(empty);
    MapFree(empty);
    started = true;
  }
  ResetInput();
  Mousex = 319;  // the pixel of the view centre, map (0, 0)
  Mousey = 192;
}

// One hover pass: the pointer stands still, so after the first pass the selection does
// not change and nothing is drawn; the cost is the scan.
void Hover(benchmark::State& state, int hit, int16_t selected) {
  Tmap* map = SpriteLevel(hit);
  StartHover();
  Cursprite = -1;
  SelectSprite(map);
  if (Cursprite != selected) state.SkipWithError("unexpected selection");
  for (auto _ : state) {
    benchmark::DoNotOptimize(SelectSprite(map));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (hit < 0 ? kSprites : hit + 1));
  MapFree(map);
}

// Nothing under the pointer: every sprite is visited.
void BM_HoverNoHit(benchmark::State& state) { Hover(state, -1, -1); }
// The only hit is the last sprite; its index cannot be held, so it stays unselected.
void BM_HoverHitLast(benchmark::State& state) { Hover(state, kSprites - 1, -1); }
// The only hit is sprite 32767, the highest index a selection holds.
void BM_HoverHitHighestSelectable(benchmark::State& state) { Hover(state, 32767, 32767); }

}  // namespace

void Pass(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
}
BENCHMARK(BM_HoverNoHit)->Apply(Pass);
BENCHMARK(BM_HoverHitLast)->Apply(Pass);
BENCHMARK(BM_HoverHitHighestSelectable)->Apply(Pass);

BENCHMARK_MAIN();
