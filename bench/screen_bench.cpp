// Larger screens: the stress level's whole-level redraw at 640x480, 1920x1080 and 3840x2160, and presenting one changed row or all of a 3840x2160 frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "interaction/navigate.h"
#include "least.h"
#include "levels.h"
#include "map/mapbuild.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/script.h"
#include "platform/sdl/upload.h"
#include "surface/graph.h"
#include "view/display.h"
#include "view/start.h"
#include "view/view.h"

namespace {

// Arguments: the screen's width and height. The view is Home's (the whole level), the clear
// method off: one iteration clears the whole screen and draws the plan.
void BM_RedrawStressAtHome(benchmark::State& state) {
  Tmap* map = StressLevel();
  ScriptSet({});
  SetHeadless(true);
  std::FILE* was = ConSetOutput(ConNowhere());
  ViewSettings v;
  v.width = static_cast<int32_t>(state.range(0));
  v.height = static_cast<int32_t>(state.range(1));
  StartView(map, v);
  FitView(map);
  ConSetOutput(was);
  for (auto _ : state) {
    ClearScreen(map);
    DrawScreen(map);
    benchmark::ClobberMemory();
  }
  state.counters["scale"] = Screen.scalex;
  closegraph();
  SetVideoSize(VIDEO_W, VIDEO_H);
  MapFree(map);
}
BENCHMARK(BM_RedrawStressAtHome)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);

// Presenting a 3840x2160 frame to the window's renderer (a hidden window): the changed rows
// found, converted to the texture's pixels and sent by the window's own upload. Argument:
// the rows changed each time (1: a status line's row of pixels; 2160: all).
void BM_PresentRows(benchmark::State& state) {
  constexpr int W = 3840, H = 2160;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STREAMING, W, H)
                                  : nullptr;
  if (!texture || !SetVideoSize(W, H)) {
    state.SkipWithError(SDL_GetError());
  } else {
    std::vector<uint8_t> shown;
    std::vector<uint32_t> band;
    UploadChangedRows(texture, &shown, &band);
    const int changed = static_cast<int>(state.range(0));
    uint8_t colour = 0;
    for (auto _ : state) {
      colour = static_cast<uint8_t>((colour + 1) & 15);
      for (int y = 0; y < changed; ++y) VideoRam[H / 2 - changed / 2 + y][W / 2] = colour;
      if (UploadChangedRows(texture, &shown, &band)) {
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
      }
    }
    SetVideoSize(VIDEO_W, VIDEO_H);
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_PresentRows)->Arg(1)->Arg(2160)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);

}  // namespace

BENCHMARK_MAIN();
