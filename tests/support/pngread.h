// Reading a PNG the programs wrote back into colours and palette indices, for the tests that compare pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG's size and its pixels as 0xRRGGBB, row after row; w = h = 0 and no pixels when the
// file cannot be read as a PNG.
struct PngPicture {
  uint32_t w = 0, h = 0;
  std::vector<uint32_t> rgb;
};
PngPicture ReadPngFile(const std::string& path);
// The palette index of a colour, 0xFF for one outside the 16-colour palette.
uint8_t PaletteIndexOf(uint32_t rgb);
// The picture's pixels as palette indices (0xFF where a colour is not the palette's).
std::vector<uint8_t> PaletteIndices(const PngPicture& picture);
