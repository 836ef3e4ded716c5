// The console's text on the graphics screen: 8x8 glyph cells written at a text cursor, as the DOS console did.
#pragma once

#include <cstddef>

struct TextCursor {
  int col = 0;  // 8x8 cell column, 0-based
  int row = 0;  // 8x8 cell row, 0-based
};

// Puts one character at the cursor, over a black cell, in the console's light grey, and moves
// the cursor on: a line feed starts the next row, a carriage return the row again, a full row
// wraps; nothing is written below the last row.
void CellPut(TextCursor* cursor, unsigned char c);
// The same for n bytes of text, while the graphics screen is open (nothing otherwise).
void CellsPut(TextCursor* cursor, const char* text, size_t n);
