// Writing the framebuffer as a 4-bit palette PNG with the 16 VGA colours.
#include "surface/png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/display.h"
#include "platform/outfile.h"

bool EncodePalettePng(const uint8_t* source, int width, int height, std::vector<uint8_t>* out,
                      const char** why) {
  static char reason[128];
  const char* dummy;
  if (!why) why = &dummy;
  *why = nullptr;
  out->clear();

  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(VgaPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(VgaPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(VgaPalette[i]);
  }
  // The pixels are palette indices already; only the low four bits name a colour.
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<png_byte> pixels(count);
  for (size_t i = 0; i < count; ++i) pixels[i] = static_cast<png_byte>(source[i] & 15);

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  // Room for the largest stream libpng can make of this image, so one compression pass does;
  // the size is asked for only if that bound ever proves short.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  out->resize(static_cast<size_t>(size));
  bool wrote = png_image_write_to_memory(&image, out->data(), &size, 0, pixels.data(), width,
                                         palette) != 0;
  if (!wrote && size > out->size()) {
    png_image_free(&image);
    out->resize(static_cast<size_t>(size));
    wrote = png_image_write_to_memory(&image, out->data(), &size, 0, pixels.data(), width,
                                      palette) != 0;
  }
  if (!wrote) {
    std::snprintf(reason, sizeof reason, "%s",
                  image.message[0] ? image.message : "PNG encoding failed");
    png_image_free(&image);
    out->clear();
    *why = reason;
    return false;
  }
  out->resize(static_cast<size_t>(size));
  return true;
}

bool EncodeFramebufferPng(std::vector<uint8_t>* out, const char** why) {
  return EncodePalettePng(&VideoRam[0][0], VideoW, VideoH, out, why);
}

bool WriteFramebufferPng(const char* path, const char** why, int* err) {
  static std::string reason;
  const char* dummy;
  int no_err;
  if (!why) why = &dummy;
  if (!err) err = &no_err;
  *why = nullptr;
  *err = 0;
  if (!path || !path[0]) {
    *why = "no file name";
    return false;
  }
  std::vector<uint8_t> png;
  if (!EncodeFramebufferPng(&png, why)) return false;
  if (!WriteWholeFile(path, png.data(), png.size(), &reason, err)) {
    *why = reason.c_str();
    return false;
  }
  return true;
}
