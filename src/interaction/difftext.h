// The words of a level diff: one change as a line, its fields as "old -> new", and the summary.
#pragma once

#include <string>
#include <vector>

#include "map/diff.h"
#include "names/nameh.h"

// "picnum 41 CRATE -> 42 KEY": a field as the two files hold it, tags unsigned as the
// information line prints them, a tile field with its names from the table (bytes as they are;
// a tile without a name shows its number alone). "->" as the screen's font has no arrow.
std::string DiffFieldText(const DiffField& f, const Tnametable* names);

// What the change is about: "wall moved 10 -> 10 at 3100,1100", "sector added 1 at 0,1024",
// "sprite removed 2 at 1600,600", "start changed at 512,512".
std::string DiffHeadText(const DiffEntry& e);

// The head and every field: "HEAD: FIELD, FIELD". One line, no line end.
std::string DiffLineText(const DiffEntry& e, const Tnametable* names);

// "sectors: 1 added, 0 removed, 0 moved, 0 changed; walls: ...; sprites: ...; 3 renumbered",
// and "; start changed" when it did.
std::string DiffSummaryText(const LevelDiff& d);

// Whether a field holds a tile number (its names are shown beside it).
bool DiffTileField(const DiffField& f);
