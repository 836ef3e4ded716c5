// Writing the framebuffer as a 4-bit palette PNG with the 16 VGA colours.
#include "surface/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/display.h"

bool WriteFramebufferPng(const char* path, const char** why) {
  static char reason[128];
  const char* dummy;
  if (!why) why = &dummy;
  *why = nullptr;
  if (!path || !path[0]) {
    *why = "no file name";
    return false;
  }

  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(VgaPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(VgaPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(VgaPalette[i]);
  }
  // The pixels are palette indices already; only the low four bits name a colour.
  std::vector<png_byte> pixels(static_cast<size_t>(VIDEO_W) * VIDEO_H);
  for (int y = 0; y < VIDEO_H; ++y)
    for (int x = 0; x < VIDEO_W; ++x)
      pixels[static_cast<size_t>(y) * VIDEO_W + x] = static_cast<png_byte>(VideoRam[y][x] & 15);

  std::FILE* f = std::fopen(path, "wb");
  if (!f) {
    *why = std::strerror(errno);
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = VIDEO_W;
  image.height = VIDEO_H;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  const bool wrote = png_image_write_to_stdio(&image, f, 0, pixels.data(), VIDEO_W, palette) != 0;
  if (!wrote) {
    std::snprintf(reason, sizeof reason, "%s", image.message[0] ? image.message : "PNG encoding failed");
    png_image_free(&image);
  }
  int io_errno = 0;
  if (std::fflush(f) != 0 || std::ferror(f)) io_errno = errno ? errno : EIO;
  if (std::fclose(f) != 0 && io_errno == 0) io_errno = errno ? errno : EIO;
  if (!wrote || io_errno != 0) {
    if (wrote) std::snprintf(reason, sizeof reason, "%s", std::strerror(io_errno));
    std::remove(path);
    *why = reason;
    return false;
  }
  return true;
}
