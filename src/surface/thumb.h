// The thumbnail reducer: a palette-index picture shrunk by four, keeping thin lines visible.
#pragma once

#include <cstdint>
#include <vector>

// How many pixels, across and down, one thumbnail pixel stands for.
constexpr int THUMB_FACTOR = 4;

// The picture of width x height palette indices (row by row) reduced by THUMB_FACTOR on both
// sides: each output pixel is the most frequent non-black colour (index 1..15) of its 4x4
// block, the lowest index on a tie, and black (0) only where the whole block is black. Only
// the low four bits of an input pixel name its colour. A partial block at the right or bottom
// edge is left out. The result is (width / 4) x (height / 4), row by row.
std::vector<uint8_t> ReduceByFour(const uint8_t* pixels, int width, int height);
