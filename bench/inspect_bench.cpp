// The inspection extras per main-loop pass on the stress and limits levels: the wall and sector
// picks under a moving pointer, the tag-link scan, a find query and the t labels; and on the
// hostile levels whose sectors all list one long wall run, the window's find, a redraw with its
// marks and the first pick (its grid built).
#include <benchmark/benchmark.h>

#include "interaction/inspect.h"
#include "interaction/mouseu.h"
#include "interaction/navigate.h"
#include "interaction/overlays.h"
#include "interaction/planlabels.h"
#include "interaction/query.h"
#include "levels.h"
#include "platform/console.h"
#include "platform/script.h"
#include "surface/graph.h"
#include "view/start.h"
#include "view/view.h"

namespace {

// The view as the program starts it, opened once per level (its grid built on the first pick).
Tmap* Started(Tmap* (*make)()) {
  static Tmap* map = nullptr;
  static Tmap* (*made)() = nullptr;
  if (made != make) {
    if (map) MapFree(map);
    map = make();
    made = make;
    ScriptSet({});
    SetHeadless(true);
    std::FILE* was = ConSetOutput(ConNowhere());
    StartView(map);
    ConSetOutput(was);
    ResetInspect();
  }
  return map;
}

// The pointer walks the plan area; each pass picks under a new pixel, as hovering does.
template <class Pick>
void Walk(benchmark::State& state, Tmap* (*make)(), Pick pick) {
  Tmap* map = Started(make);
  pick(map, 319, 192);  // the grid is built once per load, not per pass
  uint32_t step = 0;
  for (auto _ : state) {
    step = step * 1103515245u + 12345u;
    const auto x = static_cast<int16_t>(6 + (step >> 8) % 628);
    const auto y = static_cast<int16_t>(6 + (step >> 18) % 372);
    benchmark::DoNotOptimize(pick(map, x, y));
  }
}

void BM_WallPick(benchmark::State& state, Tmap* (*make)()) {
  Walk(state, make, [](const Tmap* m, int16_t x, int16_t y) { return WallAtPixel(m, x, y); });
}

void BM_SectorPick(benchmark::State& state, Tmap* (*make)()) {
  Walk(state, make, [](const Tmap* m, int16_t x, int16_t y) {
    return SectorAtPoint(m, {ScreenXMapX(x), ScreenYMapY(y)});
  });
}

// Links of a record whose tags many records share (the levels' tags are all 0, so some are set).
void BM_Links(benchmark::State& state, Tmap* (*make)()) {
  Tmap* map = Started(make);
  for (int i = 0; i < map->numsprites; i += 97) map->sprite[i].lotag = 7;
  for (int i = 0; i < map->numwalls; i += 89) map->wall[i].hitag = 7;
  for (int i = 0; i < map->numsectors; i += 13) map->sector[i].lotag = 7;
  for (auto _ : state) benchmark::DoNotOptimize(FindLinks(map, {RECORD_SPRITE, 0}));
}

void BM_Find(benchmark::State& state, Tmap* (*make)(), const char* text) {
  Tmap* map = Started(make);
  FindQuery q;
  std::string why;
  if (!ParseFindQuery(text, &q, &why)) state.SkipWithError("query");
  for (auto _ : state) benchmark::DoNotOptimize(FindMatches(map, nullptr, q));
}

// One pass of the status line with the pointer moved: its text (with the sector under the
// pointer) and its row alone drawn again.
void BM_StatusLine(benchmark::State& state, Tmap* (*make)()) {
  Tmap* map = Started(make);
  Navigate.status = 1;
  DrawStatus(map, true);
  int16_t x = 6;
  for (auto _ : state) {
    x = static_cast<int16_t>(x == 633 ? 6 : x + 1);
    Mousex = x;
    DrawStatus(map, false);
  }
  Navigate.status = 0;
}

// The labels a redraw draws with t pressed twice (sector numbers and tags, wall numbers): the
// level's labels worked out once, then per redraw the view's, their overlaps and the text.
void BM_LabelsRedraw(benchmark::State& state, Tmap* (*make)()) {
  Tmap* map = Started(make);
  Labels.mode = LABELS_WALLS;
  DrawLabels(map);
  for (auto _ : state) DrawLabels(map);
  ResetLabels();
}
// The level's labels worked out, as on the first redraw after t or a reload.
void BM_LevelLabels(benchmark::State& state, Tmap* (*make)()) {
  Tmap* map = Started(make);
  for (auto _ : state) benchmark::DoNotOptimize(LevelLabels(map, LabelModeKinds(LABELS_WALLS)));
}

// Enter at the find prompt with "tile 0", which matches every wall and sector, and the plan
// drawn again with the marks, as the window does.
void BM_WindowFind(benchmark::State& state, Tmap* (*make)()) {
  Tmap* map = Started(make);
  for (auto _ : state) {
    if (InspectRunQuery(map, "tile 0")) RedrawAll(map);
  }
  if (Inspect.partial) state.SkipWithError("the marks were cut");
  ResetInspect();
}

// A redraw with every wall and sector marked.
void BM_MarksRedraw(benchmark::State& state, Tmap* (*make)()) {
  Tmap* map = Started(make);
  InspectRunQuery(map, "tile 0");
  for (auto _ : state) RedrawAll(map);
  ResetInspect();
}

// The first sector pick of a level: its grid built, then the pick.
void BM_FirstPick(benchmark::State& state, Tmap* (*make)()) {
  Tmap* map = Started(make);
  for (auto _ : state) {
    InspectForget();
    benchmark::DoNotOptimize(SectorAtPoint(map, {ScreenXMapX(319), ScreenYMapY(192)}));
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_WindowFind, shared_run, SharedRun)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFind, shared_runs_overlap, SharedRunsOverlap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFind, shared_runs_nested, SharedRunsNested)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarksRedraw, shared_run, SharedRun)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarksRedraw, shared_runs_overlap, SharedRunsOverlap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPick, shared_run, SharedRun)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPick, shared_runs_overlap, SharedRunsOverlap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPick, shared_runs_nested, SharedRunsNested)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SectorPick, shared_run, SharedRun)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SectorPick, shared_runs_overlap, SharedRunsOverlap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StatusLine, shared_runs_overlap, SharedRunsOverlap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StatusLine, stress, StressLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WallPick, stress, StressLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WallPick, limits, LimitsLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SectorPick, stress, StressLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SectorPick, limits, LimitsLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Links, stress, StressLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Find, stress_tile, StressLevel, "tile 1680")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Find, stress_class, StressLevel, "class enemy")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Find, stress_tag, StressLevel, "tag 0")->Unit(benchmark::kMicrosecond);
// The most a query can ask: sixteen conditions, each matching every record.
BENCHMARK_CAPTURE(BM_Find, stress_16_conditions, StressLevel,
                  "tag 0 tag 0 tag 0 tag 0 tag 0 tag 0 tag 0 tag 0 tag 0 tag 0 tag 0 tag 0 tag 0 "
                  "tag 0 tag 0 tag 0")
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_LabelsRedraw, stress, StressLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LabelsRedraw, limits, LimitsLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelLabels, stress, StressLevel)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
