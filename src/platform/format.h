// printf into a std::string and strict decimal numbers read back: the small text helpers the tools, the strip and the page share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The text printf would write, cut at 255 bytes (every caller's lines are shorter).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A plain decimal integer within lo..hi: an optional minus and digits, nothing else (no '+',
// no spaces, no leading zeros rule).
bool ParseInteger(std::string_view text, int64_t lo, int64_t hi, int64_t* value);
// "X,Y", both 32-bit signed plain integers.
bool ParsePoint(std::string_view text, int32_t* x, int32_t* y);
