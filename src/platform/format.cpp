// printf into a std::string.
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
