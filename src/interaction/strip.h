// The information strip under the plan: its rows by use, its width, and writing one row.
#pragma once

#include <cstddef>
#include <string>

// The rows of the strip by what they hold (row k stands at mapbottom + 10k, 8x8 font).
constexpr int STRIP_ROW_INFO = 1;    // the first of the information lines (sprite 1-2, wall and sector 1-4)
constexpr int STRIP_INFO_ROWS = 4;   // the wall and sector information lines
constexpr int STRIP_ROW_PICK = 5;    // pick mode, link count, the link stepped to
constexpr int STRIP_ROW_FIND = 6;    // the find prompt and its answers
constexpr int STRIP_ROW_FILE = 7;    // reload and file messages
constexpr int STRIP_ROW_STATUS = 9;  // the status line
// The height of a row in pixels, from one row's top to the next.
constexpr int STRIP_ROW_PIXELS = 10;

// The columns of a strip row on the classic screen (and of plantool's text of the strip).
constexpr size_t STRIP_COLUMNS = 78;
// The columns of a strip row on the screen as it is, (width - 10) / 8: the width every line laid
// out for the strip keeps to (STRIP_COLUMNS on the classic screen).
size_t StripColumns();

// The text cut to the strip's width (the callers lay their texts out to fit; the cut only
// keeps a stray one off the next cell).
std::string StripCut(std::string text);
// The end of a text that may run long (the find prompt's query) after a fixed head: the whole
// of it when it fits beside the head, else its last characters, so the end stays in sight.
std::string StripTail(const std::string& head, const std::string& text);
// Row 1..9: cleared and written in the colour, cut to the strip's width. The drawing state
// (colour, fill, line style, position) is left as it was found.
void DrawStripRow(int row, const std::string& text, int colour);
