// The display: a 640x480 framebuffer of palette indices, shown as the VGA screen was.
#pragma once

#include <cstdint>

constexpr int VIDEO_W = 640, VIDEO_H = 480;

extern uint8_t VideoRam[VIDEO_H][VIDEO_W];  // palette index 0..15 per pixel
extern bool VideoDirty;                     // set by every write, cleared by DisplayPresent
extern bool VideoActive;                    // true while the graphics screen is open

// The standard 16-colour VGA palette, 0xRRGGBB.
extern const uint32_t VgaPalette[16];

// Opens the window (or nothing, in a headless build); 0 or a reason in *why.
int DisplayOpen(const char* title, const char** why);
void DisplayClose();
// Shows the framebuffer if it changed since the last call.
void DisplayPresent();
// Sets the window title's file part (before DisplayOpen).
void DisplaySetTitle(const char* title);
