// Sending the framebuffer's changed rows to the window's texture in its pixels (the window's present and its benchmark).
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Texture;

// The rows of the framebuffer that differ from *shown (the frame the texture holds) converted
// from palette indices to the texture's opaque ARGB8888 pixels in *band and sent to the texture,
// which must be of the framebuffer's size; *shown is brought up to date. True when rows were
// sent; false when none changed, or when sending failed, which empties *shown so that the next
// call sends the whole frame again.
bool UploadChangedRows(SDL_Texture* texture, std::vector<uint8_t>* shown, std::vector<uint32_t>* band);
