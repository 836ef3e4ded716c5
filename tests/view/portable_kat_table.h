// Recorded digests of the pixel-arithmetic known-answer test, one per sprite width.
// Written by "portable_kat --print" on x86-64; every CPU must give these.
#pragma once

#include <cstdint>

// Ties one sprite width to the 64-bit digest that the drawing arithmetic must give at that width,
// so a run can be checked row by row.
struct KatDigest {
  int16_t width;
  uint64_t digest;
};

// The widths are the distinct values of 300 / n, truncated, for n = 1, 2, 3 and up, in falling
// order: 300 / 7 gives 42, and any n above 300 gives the closing 0. A digest holds only for the
// width beside it.
constexpr KatDigest KAT_DIGESTS[] = {
    {300, 0xa41c963f5446bbe0u},
    {150, 0x6c5a375f1ae22644u},
    {100, 0xc65299d03c01c9c1u},
    {75, 0xd972b8287adfabedu},
    {60, 0x9a91fb146b9a6036u},
    {50, 0xc97d100793be7677u},
    {42, 0xc286aa3fa6c93aa1u},
    {37, 0xa8e97331af40387cu},
    {33, 0x1cbe6296b98380cfu},
    {30, 0xa09163b807aa5895u},
    {27, 0xafdf2464c6afda61u},
    {25, 0x5c1c49a31af5b6b2u},
    {23, 0x6aca98a1a745f46bu},
    {21, 0x4b4e78a434d2efbfu},
    {20, 0x7670cd8fbc2b0c7bu},
    {18, 0x46e250e58a404486u},
    {17, 0x77a1c8190e0304dfu},
    {16, 0xa096a640cbc4553bu},
    {15, 0xfc77da4e30ace3f6u},
    {14, 0x037e5740d58d88c0u},
    {13, 0x170f8d37ca879447u},
    {12, 0x9050dbdefaa134a5u},
    {11, 0x4e65ddc30cbcf946u},
    {10, 0xb333ea01d33a5877u},
    {9, 0xaa98fdcf6b3c5ee0u},
    {8, 0xb0f8d10a632f352fu},
    {7, 0x090dfeaa1a8f8bdcu},
    {6, 0x1c6b2b713a3389abu},
    {5, 0xe339e3a463dfaba8u},
    {4, 0x790ac6c2f0f1da8bu},
    {3, 0xb9b4270454ffb7deu},
    {2, 0x4d0000fac0e7f372u},
    {1, 0x72687436e3720b5du},
    {0, 0x7f1919b9e186efedu},
};
