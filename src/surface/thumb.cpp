// Shrinking a palette picture by four, the most frequent non-black colour of each block winning.
#include "surface/thumb.h"

#include <array>
#include <cstddef>

namespace {
constexpr int PALETTE_COLOURS = 16;
constexpr uint8_t BLACK = 0;
}  // namespace

std::vector<uint8_t> ReduceByFour(const uint8_t* pixels, int width, int height) {
  const int ow = width > 0 ? width / THUMB_FACTOR : 0, oh = height > 0 ? height / THUMB_FACTOR : 0;
  std::vector<uint8_t> out(static_cast<size_t>(ow) * static_cast<size_t>(oh), BLACK);
  for (int by = 0; by < oh; ++by)
    for (int bx = 0; bx < ow; ++bx) {
      std::array<int, PALETTE_COLOURS> count{};
      for (int y = 0; y < THUMB_FACTOR; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(by * THUMB_FACTOR + y) * static_cast<size_t>(width) +
                             static_cast<size_t>(bx) * THUMB_FACTOR;
        for (int x = 0; x < THUMB_FACTOR; ++x) ++count[row[x] & (PALETTE_COLOURS - 1)];
      }
      // Black never wins over a colour: a one-pixel wall in a block of floor stays visible.
      uint8_t best = BLACK;
      for (int c = 1; c < PALETTE_COLOURS; ++c)
        if (count[static_cast<size_t>(c)] > count[best] || (best == BLACK && count[static_cast<size_t>(c)] > 0))
          best = static_cast<uint8_t>(c);
      out[static_cast<size_t>(by) * static_cast<size_t>(ow) + static_cast<size_t>(bx)] = best;
    }
  return out;
}
