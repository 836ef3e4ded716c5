// The thumbnail reducer: each block's most frequent non-black colour, ties to the lowest index.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "surface/thumb.h"

namespace {

struct BlockCase {
  const char* what;
  std::vector<uint8_t> block;  // factor x factor pixels, row by row
  uint8_t expected;
  int factor = THUMB_FACTOR;
};

// A factor x factor block of black with the given pixels lit, at their row-by-row places.
std::vector<uint8_t> Block(int factor, std::vector<std::pair<int, uint8_t>> lit) {
  std::vector<uint8_t> b(static_cast<size_t>(factor * factor), 0);
  for (const auto& [at, c] : lit) b[static_cast<size_t>(at)] = c;
  return b;
}

class ReduceBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ReduceBlock, OneBlockGivesItsColour) {
  const BlockCase& c = GetParam();
  ASSERT_EQ(c.block.size(), static_cast<size_t>(c.factor * c.factor));
  EXPECT_EQ(ReduceBy(c.block.data(), c.factor, c.factor, c.factor), std::vector<uint8_t>{c.expected}) << c.what;
  if (c.factor == THUMB_FACTOR) {
    EXPECT_EQ(ReduceByFour(c.block.data(), 4, 4), std::vector<uint8_t>{c.expected}) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, ReduceBlock,
    ::testing::Values(
        BlockCase{"all black", std::vector<uint8_t>(16, 0), 0},
        BlockCase{"one lit pixel among black", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 14}, 14},
        BlockCase{"black majority loses to a thin line", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 6, 6}, 6},
        BlockCase{"most frequent colour wins", {12, 12, 12, 2, 2, 0, 0, 0, 12, 2, 2, 12, 0, 0, 0, 0}, 12},
        BlockCase{"tie goes to the lower index", {9, 9, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3},
        BlockCase{"tie of three, lowest of them", {15, 8, 10, 0, 15, 8, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8},
        BlockCase{"high bits do not name a colour", {0x17, 0x27, 0x33, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10}, 7},
        BlockCase{"factor 1 keeps a pixel's colour", {0x1B}, 11, 1},
        BlockCase{"factor 1 keeps black", {0x20}, 0, 1},
        BlockCase{"factor 2, one lit pixel among black", {0, 0, 0, 9}, 9, 2},
        BlockCase{"factor 2, tie to the lower index", {13, 0, 0, 5}, 5, 2},
        BlockCase{"factor 5, the last pixel counts", Block(5, {{24, 3}}), 3, 5},
        BlockCase{"factor 5, most frequent colour wins",
                  Block(5, {{0, 2}, {6, 2}, {12, 14}, {18, 14}, {20, 14}, {24, 2}, {4, 14}}), 14, 5},
        BlockCase{"factor 5, tie of three, lowest of them",
                  Block(5, {{1, 12}, {7, 10}, {13, 12}, {19, 10}, {21, 11}, {23, 11}}), 10, 5}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::to_string(info.index); });

TEST(ReduceByFour, EachBlockLandsInItsPlaceAndEdgesAreLeftOut) {
  // 9 x 13: two blocks across, three down; the ninth column and thirteenth row are a partial
  // block and never reach the output.
  const int w = 9, h = 13;
  std::vector<uint8_t> pixels(static_cast<size_t>(w * h), 0);
  auto at = [&](int x, int y) -> uint8_t& { return pixels[static_cast<size_t>(y * w + x)]; };
  at(5, 9) = 4;   // block (1, 2)
  at(0, 0) = 11;  // block (0, 0)
  at(3, 3) = 2;   // block (0, 0) too: 11 and 2 tie, 2 wins
  at(8, 0) = 1;   // partial column
  at(0, 12) = 1;  // partial row
  const std::vector<uint8_t> out = ReduceByFour(pixels.data(), w, h);
  EXPECT_EQ(out, (std::vector<uint8_t>{2, 0, 0, 0, 0, 4}));
}

TEST(ReduceBy, EachBlockOfFiveLandsInItsPlaceAndEdgesAreLeftOut) {
  // 14 x 11: two blocks across, two down; columns 10..13 and row 10 are partial blocks.
  const int w = 14, h = 11;
  std::vector<uint8_t> pixels(static_cast<size_t>(w * h), 0);
  auto at = [&](int x, int y) -> uint8_t& { return pixels[static_cast<size_t>(y * w + x)]; };
  at(9, 5) = 6;    // block (1, 1), its first row and last column
  at(4, 4) = 8;    // block (0, 0), its last pixel
  at(13, 0) = 1;   // partial column
  at(0, 10) = 1;   // partial row
  EXPECT_EQ(ReduceBy(pixels.data(), w, h, 5), (std::vector<uint8_t>{8, 0, 0, 6}));
}

TEST(ReduceBy, AFactorBelowOneGivesNothing) {
  const std::vector<uint8_t> pixels(16, 7);
  EXPECT_TRUE(ReduceBy(pixels.data(), 4, 4, 0).empty());
  EXPECT_TRUE(ReduceBy(pixels.data(), 4, 4, -2).empty());
}

TEST(ReduceByFour, TheScreenGivesAQuarterOnEachSide) {
  std::vector<uint8_t> screen(640u * 480u, 0);
  screen[479u * 640u + 639u] = 5;
  const std::vector<uint8_t> out = ReduceByFour(screen.data(), 640, 480);
  ASSERT_EQ(out.size(), 160u * 120u);
  EXPECT_EQ(out.back(), 5);
  EXPECT_EQ(out[out.size() - 2], 0);
}

}  // namespace
