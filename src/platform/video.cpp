// The framebuffer the display shows, and the VGA palette.
#include "platform/display.h"

uint8_t VideoRam[VIDEO_H][VIDEO_W];
bool VideoDirty = false;
bool VideoActive = false;

const uint32_t VgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
