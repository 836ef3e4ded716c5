// Reading a PNG back into colours and palette indices through libpng's simplified interface.
#include "pngread.h"

#include <png.h>

#include <cstring>

#include "platform/display.h"

// Decodes a PNG into packed pixels, which an exact palette lookup then turns into one index each,
// in the same order.
PngPicture ReadPngFile(const std::string& path) {
  PngPicture p;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return p;
  }
  // Filled only once decoding has succeeded, so a failure returns the picture as it was
  // constructed.
  p.w = image.width;
  p.h = image.height;
  p.rgb.resize(rgb.size() / 3);
  // Red goes highest: bytes 255, 128, 0 become 0xFF8000.
  for (size_t i = 0; i < p.rgb.size(); ++i)
    p.rgb[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  return p;
}

uint8_t PaletteIndexOf(uint32_t rgb) {
  for (uint8_t c = 0; c < 16; ++c)
    if (VgaPalette[c] == rgb) return c;
  // Lies outside 0 to 15, so an unmatched colour can't pass for an index.
  return 0xFF;
}

std::vector<uint8_t> PaletteIndices(const PngPicture& picture) {
  std::vector<uint8_t> out;
  out.reserve(picture.rgb.size());
  for (uint32_t c : picture.rgb) out.push_back(PaletteIndexOf(c));
  return out;
}
