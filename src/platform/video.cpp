// The framebuffer the display shows, and the VGA palette.
#include "platform/display.h"

#include <cstring>
#include <vector>

namespace {
uint8_t classic[VIDEO_H * VIDEO_W];  // the classic screen needs no allocation
std::vector<uint8_t> larger;         // any other size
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
    if (std::memcmp(was, VideoRam[y], w) != 0) {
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
