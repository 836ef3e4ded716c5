// The words of a level diff: changes, fields and the summary as text.
#include "interaction/difftext.h"

#include <cstring>

namespace {

// The name starts as an empty string, so without a table the number stands alone; with a name
// found, the two are joined by one space, as in "41 CRATE".
std::string Tile(int64_t v, const Tnametable* names) {
  std::string s = std::to_string(v);
  const char* name = "";
  if (names) FindTileName(names, static_cast<int16_t>(v), &name);
  if (*name) s += std::string(" ") + name;
  return s;
}

// Renumbered records are not part of this list; DiffSummaryText adds them up separately.
std::string Counts(const char* word, const DiffCounts& c) {
  return std::string(word) + ": " + std::to_string(c.added) + " added, " + std::to_string(c.removed) +
         " removed, " + std::to_string(c.moved) + " moved, " + std::to_string(c.changed) + " changed";
}

}  // namespace

bool DiffTileField(const DiffField& f) {
  // The names are compared by their text, exactly and with case, so a new tile field must be
  // listed here before DiffFieldText shows names for it.
  for (const char* n : {"picnum", "overpicnum", "ceilingpicnum", "floorpicnum"})
    if (std::strcmp(f.name, n) == 0) return true;
  return false;
}

std::string DiffFieldText(const DiffField& f, const Tnametable* names) {
  if (DiffTileField(f)) return std::string(f.name) + " " + Tile(f.before, names) + " -> " + Tile(f.after, names);
  return std::string(f.name) + " " + std::to_string(f.before) + " -> " + std::to_string(f.after);
}

std::string DiffHeadText(const DiffEntry& e) {
  std::string s = std::string(DiffRecordWord(e.record)) + " " + DiffChangeWord(e.change);
  // The start carries no index, so its head goes straight from the change word to the position.
  if (e.record != DIFF_START) {
    // An added record has its place in the new level alone and a removed one in the old; the other
    // changes show both, even when equal, as in "10 -> 10".
    if (e.change == DIFF_ADDED)
      s += " " + std::to_string(e.newindex);
    else if (e.change == DIFF_REMOVED)
      s += " " + std::to_string(e.oldindex);
    else
      s += " " + std::to_string(e.oldindex) + " -> " + std::to_string(e.newindex);
  }
  return s + " at " + std::to_string(e.x) + "," + std::to_string(e.y);
}

std::string DiffLineText(const DiffEntry& e, const Tnametable* names) {
  std::string s = DiffHeadText(e);
  // The first field follows ": " and later ones ", "; an entry without fields is its head alone,
  // with no colon left hanging.
  for (size_t i = 0; i < e.fields.size(); ++i) s += (i ? ", " : ": ") + DiffFieldText(e.fields[i], names);
  return s;
}

std::string DiffSummaryText(const LevelDiff& d) {
  // One sum covers the three record kinds, so 1 sector and 2 walls renumbered read "3 renumbered".
  int64_t renumbered = d.sectors.renumbered + d.walls.renumbered + d.sprites.renumbered;
  return Counts("sectors", d.sectors) + "; " + Counts("walls", d.walls) + "; " + Counts("sprites", d.sprites) +
         "; " + std::to_string(renumbered) + " renumbered" + (d.startchanged ? "; start changed" : "");
}
