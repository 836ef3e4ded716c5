// The console's bookkeeping that the terminal console and the page's share: the open line, the text cursor, the first failed write.
#include "platform/conlines.h"

#include <cerrno>

#include "platform/console.h"
#include "platform/textcells.h"

namespace {
TextCursor cursor;      // the text cursor on the graphics screen
bool line_open = false;  // the last text written did not end its line
int write_errno = 0;     // why the first failed write to the target failed; 0: none
}  // namespace

void ConLinesPrinted(const char* text, size_t n) {
  if (n == 0) return;
  line_open = text[n - 1] != '\n';
  CellsPut(&cursor, text, n);
}

void ConLinesWrote(const void* bytes, size_t n) {
  if (n == 0) return;
  line_open = static_cast<const char*>(bytes)[n - 1] != '\n';
}

void ConLinesNewTarget() { line_open = false; }
void ConLinesHome() { cursor = TextCursor{}; }
bool ConLineOpen() { return line_open; }

void ConNoteWriteFailure() {
  if (write_errno == 0) write_errno = errno ? errno : EIO;
}
int ConWriteFailure() { return write_errno; }
