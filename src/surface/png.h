// Encoding the framebuffer as a 16-colour palette PNG, in memory or into a file.
#pragma once

#include <cstdint>
#include <vector>

// A picture of width x height palette indices (row by row; the low four bits name the colour)
// as a 4-bit palette PNG file image with the 16 VGA colours in *out; false with libpng's reason
// in *why (out is then empty).
bool EncodePalettePng(const uint8_t* pixels, int width, int height, std::vector<uint8_t>* out,
                      const char** why);

// The framebuffer as a 4-bit palette PNG file image with the 16 VGA colours in *out;
// false with libpng's reason in *why (out is then empty).
bool EncodeFramebufferPng(std::vector<uint8_t>* out, const char** why);

// Encodes the framebuffer, then writes it with WriteWholeFile (platform/outfile.h): "-" is
// standard output, and a failed write leaves the target as it was. Returns false with the
// reason text in *why (valid until the next call) and the errno in *err (0 when the reason is
// none, as for encoding or the target's kind). why and err may be null.
bool WriteFramebufferPng(const char* path, const char** why, int* err = nullptr);
