// Shrinking a palette picture by a whole factor, the most frequent non-black colour of each block winning.
#include "surface/thumb.h"

#include <array>
#include <cstddef>

namespace {
constexpr int PALETTE_COLOURS = 16;
constexpr uint8_t BLACK = 0;
}  // namespace

std::vector<uint8_t> ReduceBy(const uint8_t* pixels, int width, int height, int factor) {
  if (factor < 1) return {};
  const int ow = width > 0 ? width / factor : 0, oh = height > 0 ? height / factor : 0;
  std::vector<uint8_t> out(static_cast<size_t>(ow) * static_cast<size_t>(oh), BLACK);
  const auto k = static_cast<size_t>(factor);
  for (int by = 0; by < oh; ++by)
    for (int bx = 0; bx < ow; ++bx) {
      // A block holds at most width x height pixels, so a 64-bit count cannot overflow.
      std::array<int64_t, PALETTE_COLOURS> count{};
      for (size_t y = 0; y < k; ++y) {
        const uint8_t* row = pixels + (static_cast<size_t>(by) * k + y) * static_cast<size_t>(width) +
                             static_cast<size_t>(bx) * k;
        for (size_t x = 0; x < k; ++x) ++count[row[x] & (PALETTE_COLOURS - 1)];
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

std::vector<uint8_t> ReduceByFour(const uint8_t* pixels, int width, int height) {
  return ReduceBy(pixels, width, height, THUMB_FACTOR);
}
