// Writing the framebuffer as a 16-colour palette PNG.
#pragma once

// Writes the current framebuffer; returns false with errno-style text in *why.
bool WriteFramebufferPng(const char* path, const char** why);
