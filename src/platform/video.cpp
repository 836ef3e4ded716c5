// The framebuffer the display shows, and the VGA palette.
#include "platform/display.h"

#include <cstring>
#include <vector>

namespace {
uint8_t classic[VIDEO_H * VIDEO_W];  // the classic screen needs no allocation
std::vector<uint8_t> larger;         // any other size

// Whether n bytes differ. The C library's memcmp of WebAssembly goes byte by byte, which on a
// 3840x2160 screen costs more than the rest of a present of one changed row: there it goes
// eight bytes at a time. Elsewhere the library's own is the faster.
bool BytesDiffer(const uint8_t* a, const uint8_t* b, size_t n) {
#if defined(__wasm__)
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t u = 0, v = 0;
    std::memcpy(&u, a + i, 8);
    std::memcpy(&v, b + i, 8);
    if (u != v) return true;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return true;
  return false;
#else
  return std::memcmp(a, b, n) != 0;
#endif
}
}  // namespace

VideoRows VideoRam{classic, VIDEO_W};
int VideoW = VIDEO_W, VideoH = VIDEO_H;

bool TakeChangedRows(std::vector<uint8_t>* shown, RowBand* band) {
  const size_t w = static_cast<size_t>(VideoW);
  if (shown->size() != VideoBytes()) {
    shown->assign(VideoRam[0], VideoRam[0] + VideoBytes());
    *band = {0, VideoH - 1};
    return true;
  }
  int first = -1, last = -1;
  for (int y = 0; y < VideoH; ++y) {
    uint8_t* was = shown->data() + static_cast<size_t>(y) * w;
    if (BytesDiffer(was, VideoRam[y], w)) {
      std::memcpy(was, VideoRam[y], w);
      if (first < 0) first = y;
      last = y;
    }
  }
  if (first < 0) return false;
  *band = {first, last};
  return true;
}

bool SetVideoSize(int w, int h) {
  if (w < VIDEO_MIN_W || w > VIDEO_MAX_W || h < VIDEO_MIN_H || h > VIDEO_MAX_H) return false;
  if (w == VIDEO_W && h == VIDEO_H) {
    std::vector<uint8_t>().swap(larger);
    std::memset(classic, 0, sizeof classic);
    VideoRam = {classic, VIDEO_W};
  } else {
    larger.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    VideoRam = {larger.data(), w};
  }
  VideoW = w;
  VideoH = h;
  return true;
}
bool VideoDirty = false;
bool VideoActive = false;

const uint32_t VgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
