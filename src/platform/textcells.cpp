// The console's text cells on the graphics screen, shared by the terminal console and the page's.
#include "platform/textcells.h"

#include <cstdint>

#include "platform/display.h"
#include "platform/font.h"

namespace {
constexpr uint8_t CON_COLOUR = 7;  // the console's light grey
}  // namespace

void CellPut(TextCursor* cur, unsigned char c) {
  if (c == '\n') {
    cur->col = 0;
    ++cur->row;
    return;
  }
  if (c == '\r') {
    cur->col = 0;
    return;
  }
  // The cells cover the framebuffer, whatever its size: 80x60 on the classic screen.
  if (cur->col >= VideoW / 8) {
    cur->col = 0;
    ++cur->row;
  }
  if (cur->row < VideoH / 8) {
    for (int r = 0; r < 8; ++r) {
      const uint8_t bits = Font8x8[c][r];
      uint8_t* p = &VideoRam[cur->row * 8 + r][cur->col * 8];
      for (int b = 0; b < 8; ++b) p[b] = (bits & (0x80 >> b)) ? CON_COLOUR : 0;
    }
    VideoDirty = true;
  }
  ++cur->col;
}

void CellsPut(TextCursor* cur, const char* text, size_t n) {
  if (!VideoActive) return;
  for (size_t i = 0; i < n; ++i) CellPut(cur, static_cast<unsigned char>(text[i]));
}
