// Text console: standard output, mirrored onto the graphics screen while it is open.
#include "platform/console.h"

#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/conlines.h"
#include "platform/display.h"

namespace {

std::FILE* con_out = nullptr;  // where the text goes; null: standard output
std::string last_text;         // what the last ConPrintf printed, for the failure notice
void (*failure_notice)(const char*) = nullptr;

std::FILE* Out() { return con_out ? con_out : stdout; }

}  // namespace

int ConPrintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vfprintf(Out(), fmt, ap);
  va_end(ap);
  if (n < 0) ConNoteWriteFailure();
  if (n > 0) {
    std::vector<char> text(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), fmt, ap2);
    ConLinesPrinted(text.data(), static_cast<size_t>(n));
    last_text.assign(text.data(), static_cast<size_t>(n));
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
  static std::FILE* nowhere = std::fopen("/dev/null", "w");
  return nowhere;
}

void ConWrite(const void* bytes, size_t n) {
  if (n == 0) return;
  if (std::fwrite(bytes, 1, n, Out()) != n) ConNoteWriteFailure();
  ConLinesWrote(bytes, n);
}

int ConFlushError() {
  if (std::fflush(Out()) != 0 || std::ferror(Out())) ConNoteWriteFailure();
  return ConWriteFailure();
}

void ConClear() {
  if (isatty(STDOUT_FILENO)) std::fputs("\x1b[2J\x1b[H", Out());
  ConLinesHome();
}

void ConHome() {
  if (!VideoActive && isatty(STDOUT_FILENO)) std::fputs("\x1b[H", Out());
  ConLinesHome();
}

int32_t ConFreeMemory() {
  // What the system still has available, bounded by this process's address-space limit.
  long long avail = -1;
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char key[64];
    long long kb;
    while (std::fscanf(f, "%63s %lld kB\n", key, &kb) == 2) {
      if (std::strcmp(key, "MemAvailable:") == 0) {
        avail = kb * 1024;
        break;
      }
    }
    std::fclose(f);
  }
  if (avail < 0) avail = static_cast<long long>(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  rlimit rl{};
  if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) {
    long long used = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      long long pages;
      if (std::fscanf(f, "%lld", &pages) == 1) used = pages * sysconf(_SC_PAGESIZE);
      std::fclose(f);
    }
    long long left = static_cast<long long>(rl.rlim_cur) - used;
    if (left < avail) avail = left < 0 ? 0 : left;
  }
  // The figure is printed as a 32-bit long; larger amounts show as the largest one.
  if (avail > INT32_MAX) avail = INT32_MAX;
  return static_cast<int32_t>(avail);
}

void ConWaitKey() {
  std::fflush(stdout);
  if (!isatty(STDIN_FILENO)) return;
  termios old{};
  if (tcgetattr(STDIN_FILENO, &old) != 0) return;
  termios raw = old;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  // Keys typed into the terminal while the viewer ran (or during the report) are dropped:
  // the wait is for a key pressed after the report is on the screen.
  tcflush(STDIN_FILENO, TCIFLUSH);
  char c;
  ssize_t got = read(STDIN_FILENO, &c, 1);
  (void)got;  // end of file or an error: nothing to wait for
  tcsetattr(STDIN_FILENO, TCSANOW, &old);
}

void ConSetFailureNotice(void (*notice)(const char* message)) { failure_notice = notice; }

void ConExit(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  // After the text is out, as it was printed: the notice adds to it, never replaces it.
  if (code != 0 && failure_notice && !last_text.empty()) failure_notice(last_text.c_str());
  std::_Exit(code);
}
