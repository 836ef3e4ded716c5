// Line drawing speed: a bare Bresenham loop, the surface's solid and dotted lines, and SDL2's
// software renderer, all on the same segments into the same 640x480 byte buffer. Two sets:
// segments between random points of the screen (long lines, pixel throughput), and segments
// of 2 to 40 pixels, the sizes of the walls and sprite strokes a plan is made of (the set the
// goals are for; the screen-wide set is reported only).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "least.h"
#include "platform/display.h"
#include "surface/graph.h"

namespace {

constexpr int SEGMENTS = 10000;

struct Seg {
  int x1, y1, x2, y2;
};

const std::vector<Seg>& Segments(int64_t set) {
  static const std::vector<Seg> across = [] {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> xs(0, VIDEO_W - 1), ys(0, VIDEO_H - 1);
    std::vector<Seg> v(SEGMENTS);
    for (Seg& s : v) s = {xs(rng), ys(rng), xs(rng), ys(rng)};
    return v;
  }();
  static const std::vector<Seg> plan = [] {
    std::mt19937 rng(20240612);
    std::uniform_int_distribution<int> xs(40, VIDEO_W - 41), ys(40, VIDEO_H - 41), d(-40, 40);
    std::vector<Seg> v(SEGMENTS);
    for (Seg& s : v) {
      int x = xs(rng), y = ys(rng), dx, dy;
      do {
        dx = d(rng);
        dy = d(rng);
      } while (std::max(std::abs(dx), std::abs(dy)) < 2);
      s = {x, y, x + dx, y + dy};
    }
    return v;
  }();
  return set == 0 ? across : plan;
}

// The yardstick: textbook integer Bresenham with no clipping and no pattern.
void BareLine(int x1, int y1, int x2, int y2, uint8_t c) {
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    VideoRam[y1][x1] = c;
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void OpenSurface() {
  SetHeadless(true);
  int gd = GD_VGA, gm = GM_VGAHI;
  initgraph(&gd, &gm, "");
  if (graphresult() != GR_OK) std::abort();
}

void BM_BareBresenham(benchmark::State& state) {
  const auto& segs = Segments(state.range(0));
  uint8_t c = 1;
  for (auto _ : state) {
    for (const Seg& s : segs) BareLine(s.x1, s.y1, s.x2, s.y2, c);
    c = static_cast<uint8_t>((c + 1) & 15);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * SEGMENTS);
}

void SurfaceLines(benchmark::State& state, int style) {
  OpenSurface();
  setlinestyle(style, 0, LT_NORM);
  const auto& segs = Segments(state.range(0));
  int c = 1;
  for (auto _ : state) {
    setcolor(c);
    for (const Seg& s : segs) line(s.x1, s.y1, s.x2, s.y2);
    c = (c + 1) & 15;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * SEGMENTS);
  closegraph();
}
void BM_SurfaceSolid(benchmark::State& state) { SurfaceLines(state, LS_SOLID); }
void BM_SurfaceDotted(benchmark::State& state) { SurfaceLines(state, LS_DOTTED); }

void BM_SdlSoftwareRenderer(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(VideoRam[0], VIDEO_W, VIDEO_H, 8, VIDEO_W,
                                                            SDL_PIXELFORMAT_INDEX8);
  if (!surface) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Color colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = {static_cast<Uint8>(VgaPalette[i] >> 16), static_cast<Uint8>(VgaPalette[i] >> 8),
                  static_cast<Uint8>(VgaPalette[i]), 255};
  SDL_SetPaletteColors(surface->format->palette, colours, 0, 16);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    SDL_FreeSurface(surface);
    return;
  }
  const auto& segs = Segments(state.range(0));
  int c = 1;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(VgaPalette[c] >> 16),
                           static_cast<Uint8>(VgaPalette[c] >> 8), static_cast<Uint8>(VgaPalette[c]),
                           255);
    for (const Seg& s : segs) SDL_RenderDrawLine(renderer, s.x1, s.y1, s.x2, s.y2);
    SDL_RenderFlush(renderer);  // the renderer queues; the lines are drawn here
    c = (c + 1) & 15;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * SEGMENTS);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// Argument: the segment set (0 across the screen, 1 plan-sized).
BENCHMARK(BM_BareBresenham)->Arg(0)->Arg(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_SurfaceSolid)->Arg(0)->Arg(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_SurfaceDotted)->Arg(0)->Arg(1)->ComputeStatistics("min", Least);
BENCHMARK(BM_SdlSoftwareRenderer)->Arg(0)->Arg(1)->ComputeStatistics("min", Least);

// Shows the usual table and keeps each benchmark's time per iteration for the ratios: the least
// of the repetitions when they were asked for, else the single run. Timings on a shared machine
// only ever gain from others' work, so the least time is the steadiest estimate of each side;
// run with --benchmark_enable_random_interleaving=true so both sides meet the same spells.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(OutputOptions opts) : ConsoleReporter(opts) {}
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations <= 0) continue;
      const std::string name = r.run_name.function_name + "/" + r.run_name.args;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
        seconds[name] = r.GetAdjustedRealTime();
      else if (r.run_type == Run::RT_Iteration && r.repetitions <= 1)
        seconds[name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Colour only on a terminal, so that a log of the run stays plain text.
  RatioReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Defaults
                                                : benchmark::ConsoleReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto t = [&](const char* name) {
    auto it = reporter.seconds.find(name);
    return it == reporter.seconds.end() ? 0.0 : it->second;
  };
  for (const char* set : {"0", "1"}) {
    std::printf("segments %s:\n", *set == '0' ? "across the screen" : "of plan size (2-40 px)");
    auto get = [&](const char* fn) { return t((std::string(fn) + "/" + set).c_str()); };
    const double bare = get("BM_BareBresenham"), solid = get("BM_SurfaceSolid"),
                 dotted = get("BM_SurfaceDotted"), sdl = get("BM_SdlSoftwareRenderer");
    // Only the plan-sized set has goals: a plan is made of such lines, not of screen-wide ones.
    const bool goals = *set == '1';
    if (bare > 0 && solid > 0)
      std::printf("  solid / bare loop:     %.2fx%s\n", solid / bare, goals ? " (goal <= 1.5)" : "");
    if (solid > 0 && dotted > 0)
      std::printf("  dotted / solid:        %.2fx%s\n", dotted / solid, goals ? " (goal <= 1.3)" : "");
    if (solid > 0 && sdl > 0)
      std::printf("  SDL / solid (speedup): %.2fx%s\n", sdl / solid, goals ? " (goal >= 3)" : "");
  }
  benchmark::Shutdown();
  return 0;
}
