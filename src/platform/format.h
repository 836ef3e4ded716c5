// printf into a std::string: the one small formatter for the texts the tools and the strip build.
#pragma once

#include <string>

// The text printf would write, cut at 255 bytes (every caller's lines are shorter).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
