// printf into a std::string, and strict decimal numbers.
#include "platform/format.h"

#include <cstdarg>
#include <cstdio>

// Formats into a stack buffer, where vsnprintf reserves the last byte for the terminator, then
// returns a copy.
std::string Format(const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

bool ParseInteger(std::string_view text, int64_t lo, int64_t hi, int64_t* value) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  if (i >= text.size()) return false;
  // Accumulated as a negative magnitude, which holds INT64_MIN; more than 19 digits or a
  // step past the bound fails before it could overflow.
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    const int digit = c - '0';
    if (v < (INT64_MIN + digit) / 10) return false;
    v = v * 10 - digit;
  }
  if (!negative) {
    if (v == INT64_MIN) return false;
    v = -v;
  }
  if (v < lo || v > hi) return false;
  *value = v;
  return true;
}

bool ParsePoint(std::string_view text, int32_t* x, int32_t* y) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  int64_t vx, vy;
  if (!ParseInteger(text.substr(0, comma), INT32_MIN, INT32_MAX, &vx) ||
      !ParseInteger(text.substr(comma + 1), INT32_MIN, INT32_MAX, &vy))
    return false;
  *x = static_cast<int32_t>(vx);
  *y = static_cast<int32_t>(vy);
  return true;
}
