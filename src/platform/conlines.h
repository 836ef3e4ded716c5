// The console's bookkeeping that the terminal console and the page's share: the open line, the text cursor, the first failed write.
#pragma once

#include <cstddef>

// Text a console printed (ConPrintf): whether it ended its line, and the text mirrored onto
// the graphics screen at the text cursor while the screen is open.
void ConLinesPrinted(const char* text, size_t n);
// Bytes a console wrote as they are (ConWrite): whether they ended their line; never mirrored.
void ConLinesWrote(const void* bytes, size_t n);
// The console's text goes to a new target (ConSetOutput): no line is open there yet.
void ConLinesNewTarget();
// The text cursor back to column 1, row 1 (ConClear, ConHome).
void ConLinesHome();
// A write to the console's target failed: errno (EIO when the call set none) is kept unless an
// earlier failure was; ConWriteFailure gives it, 0 when every write went out.
void ConNoteWriteFailure();
int ConWriteFailure();
