// The text console of the page: its text kept for the page's report panel, mirrored onto the graphics screen while it is open.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/conlines.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/web/web.h"

namespace {

std::FILE* con_out = nullptr;  // where the text goes; null: the page's transcript

std::string& Transcript() {
  static auto* text = new std::string;  // lives to the end
  return *text;
}

void Put(const char* bytes, size_t n) {
  if (con_out) {
    if (std::fwrite(bytes, 1, n, con_out) != n) ConNoteWriteFailure();
  } else {
    Transcript().append(bytes, n);
  }
}

ssize_t Discard(void* cookie, const char* bytes, size_t n) {
  (void)cookie;
  (void)bytes;
  return static_cast<ssize_t>(n);
}

}  // namespace

const std::string& WebConsoleText() { return Transcript(); }

int ConPrintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  if (n > 0) {
    std::vector<char> text(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), fmt, ap2);
    Put(text.data(), static_cast<size_t>(n));
    ConLinesPrinted(text.data(), static_cast<size_t>(n));
  }
  va_end(ap2);
  return n;
}

std::FILE* ConSetOutput(std::FILE* out) {
  std::FILE* before = con_out;
  con_out = out;
  ConLinesNewTarget();
  return before;
}

std::FILE* ConNowhere() {
  static std::FILE* nowhere =
      fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, Discard, nullptr, nullptr});
  return nowhere;
}

void ConWrite(const void* bytes, size_t n) {
  if (n == 0) return;
  Put(static_cast<const char*>(bytes), n);
  ConLinesWrote(bytes, n);
}

int ConFlushError() {
  if (con_out && (std::fflush(con_out) != 0 || std::ferror(con_out))) ConNoteWriteFailure();
  return ConWriteFailure();
}

// The page's panel is no terminal: no escape codes, only the cursor goes home.
void ConClear() { ConLinesHome(); }
void ConHome() { ConLinesHome(); }

int32_t ConFreeMemory() {
  // What the module can still grow into: the 4 GiB a 32-bit address space holds, less what it
  // holds now; printed as a 32-bit long, so larger amounts show as the largest one.
  constexpr uint64_t SPACE = uint64_t{1} << 32, PAGE = 65536;
  const uint64_t held = static_cast<uint64_t>(__builtin_wasm_memory_size(0)) * PAGE;
  const uint64_t left = held < SPACE ? SPACE - held : 0;
  return left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left);
}

// The page has no terminal to wait on: the report stays in its panel instead.
void ConWaitKey() {}

void ConExit(int code) {
  // Ends the module's run where it stands: the page is told the code, shows the transcript and
  // starts a fresh module for the next map.
  std::_Exit(code);
}
