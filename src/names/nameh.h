// Tile-name table read from "names.h": lookup of a tile's name by its number.
#pragma once

#include <cstdint>
#include <string>

struct Telement {
  char* name;          // the entry's name, a copy owned by the table
  int16_t tilenumber;  // the tile number the name stands for
};

// One table of tile names; lookups in it see exactly its own entries.
struct Tnametable {
  Telement* entries;  // entries 0 .. count-1, in the order of the file
  int32_t count;      // entries stored (at most 32767)
};

extern Tnametable* element;  // the table of the run, from LoadNameH
extern int16_t NamedTiles;   // entries of the table read last; 0 once a table is released

// Reads "names.h" from the current directory; exits 3 with
// "Can't find file NAMES.H" when it can't be opened.
Tnametable* LoadNameH();
// The viewer's start-up: the names OpenNamesFile finds for the map. Exits 3 with
// "Can't find file NAMES.H" when none is found, or "Can't find file: FILE" when the given
// file cannot be read.
Tnametable* LoadNamesFor(const char* given, const char* mappath);
// Where a map's tile names were looked for and what was found.
enum NamesPlace : uint8_t {
  NAMES_GIVEN,    // the file the user named (--names FILE)
  NAMES_CURRENT,  // names.h in the current folder (the classic place)
  NAMES_BESIDE,   // names.h in the map file's folder
  NAMES_NONE,     // nothing was given and neither names.h could be opened
};
struct NamesFile {
  int handle;         // open for reading (> 0), or -1
  NamesPlace place;   // where it was found; NAMES_GIVEN also when the given file failed
  std::string path;   // the file opened, or the given file that could not be
  std::string reason; // why it could not be opened (the given file's, else the current folder's)
};
// Opens the tile names for a map in the one search order of both programs: the given file
// when not null (no other place is tried then), else names.h in the current folder, else
// names.h beside the map file. Only a regular file counts (as DosOpen takes it).
NamesFile OpenNamesFile(const char* given, const char* mappath);
// The same from another file (plantool --names).
Tnametable* LoadNameHFrom(const char* path);
// The same from a file already open for reading (the handle is closed).
Tnametable* LoadNameHHandle(int handle);
// The same from bytes already in memory (as read in text mode from a file). Null only when
// no memory could be had for the table (every lookup then gives the empty text).
Tnametable* LoadNameHText(const char* bytes, long length);
// The name of the first entry of the table with the number, or a fixed empty text.
void FindTileName(const Tnametable* table, int16_t tile, const char** name);
// Releases every name (last to first) and the table; NamedTiles ends at 0, and element
// too when it was this table.
void FreeNamedTiles(Tnametable* table);
// Releases the table of the run: element null and NamedTiles 0, as at the start of a run
// (tests, fuzz targets, benchmarks).
void ResetNames();
