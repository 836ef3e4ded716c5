// The thumbnail reducer: a palette-index picture shrunk by a whole factor, keeping thin lines visible.
#pragma once

#include <cstdint>
#include <vector>

// How many pixels, across and down, one pixel of a site's thumbnail stands for.
constexpr int THUMB_FACTOR = 4;

// The picture of width x height palette indices (row by row) reduced by factor (1 or more) on
// both sides: each output pixel is the most frequent non-black colour (index 1..15) of its
// factor x factor block, the lowest index on a tie, and black (0) only where the whole block
// is black. Only the low four bits of an input pixel name its colour. A partial block at the
// right or bottom edge is left out. The result is (width / factor) x (height / factor), row by
// row; empty for a factor below 1.
std::vector<uint8_t> ReduceBy(const uint8_t* pixels, int width, int height, int factor);

// The site's thumbnail reduction: ReduceBy with THUMB_FACTOR.
std::vector<uint8_t> ReduceByFour(const uint8_t* pixels, int width, int height);
