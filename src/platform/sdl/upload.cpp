// Sending the framebuffer's changed rows to the window's texture in its pixels.
#include "platform/sdl/upload.h"

#include <SDL.h>

#include <cstddef>

#include "platform/display.h"

namespace {
constexpr uint32_t OPAQUE = 0xFF000000u;  // the alpha of every pixel sent
constexpr int ARGB_BYTES = 4;             // bytes per texture pixel
}  // namespace

bool UploadChangedRows(SDL_Texture* texture, std::vector<uint8_t>* shown, std::vector<uint32_t>* band) {
  RowBand rows{};
  if (!TakeChangedRows(shown, &rows)) return false;
  const size_t w = static_cast<size_t>(VideoW);
  const int n = rows.last - rows.first + 1;
  band->resize(w * static_cast<size_t>(n));
  for (int y = 0; y < n; ++y) {
    uint32_t* to = band->data() + static_cast<size_t>(y) * w;
    const uint8_t* from = VideoRam[rows.first + y];
    for (size_t x = 0; x < w; ++x) to[x] = OPAQUE | VgaPalette[from[x] & 15];
  }
  const SDL_Rect rect{0, rows.first, VideoW, n};
  if (SDL_UpdateTexture(texture, &rect, band->data(), VideoW * ARGB_BYTES) != 0) {
    shown->clear();
    return false;
  }
  return true;
}
