// The 8x8 character glyphs used for console text and outtext (bit 7 is the leftmost pixel).
#pragma once

#include <cstdint>

extern const uint8_t Font8x8[256][8];
