// Tile-name table read from "names.h": lookup of a tile's name by its number.
#pragma once

#include <cstdint>

struct Telement {
  char* name;          // the entry's name, a copy owned by the table
  int16_t tilenumber;  // the tile number the name stands for
};

extern Telement* element;  // the table of the run, from LoadNameH
extern int16_t NamedTiles;  // entries that lookups see

// Reads "names.h" from the current directory; exits 3 with
// "Can't find file NAMES.H" when it can't be opened.
Telement* LoadNameH();
// The same from another file (plantool --names).
Telement* LoadNameHFrom(const char* path);
// The same from a file already open for reading (the handle is closed).
Telement* LoadNameHHandle(int handle);
// The same from bytes already in memory (as read in text mode from a file).
Telement* LoadNameHText(const char* bytes, long length);
// The name of the first entry with the number, or a fixed empty text.
void FindTileName(const Telement* table, int16_t tile, const char** name);
// Releases every name (last to first) and the table; NamedTiles ends at 0.
void FreeNamedTiles(Telement* table);
