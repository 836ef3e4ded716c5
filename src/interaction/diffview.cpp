// The diff in the viewer: the state of --diff, its drawing over the plan and strip, and its keys.
#include "interaction/diffview.h"

#include <sys/stat.h>

#include <utility>
#include <vector>

#include "interaction/difftext.h"
#include "interaction/inspect.h"
#include "interaction/strip.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "names/nameh.h"
#include "view/view.h"

// DiffViewStart, DiffViewRecompute and DiffViewStop keep this state consistent: while it is on,
// old is held here, and diff and marks come from the same comparison.
DiffViewState DiffView;

namespace {

constexpr int DIFF_TEXT_COLOUR = 14;  // yellow, as changed records are drawn
constexpr int STRIP_CHANGE_ROWS = 4;  // rows 1-4 describe the change

// The current change in rows: its head, then its fields run on in the rows left, each whole
// (a field that does not fit is left out, with the rest after it).
std::vector<std::string> ChangeRows(const DiffEntry& e) {
  // The head takes the first of the four rows, which leaves three for fields.
  std::vector<std::string> rows{DiffHeadText(e)};
  std::string row;
  for (const DiffField& f : e.fields) {
    const std::string t = DiffFieldText(f, element);
    // The joined text is tried before it is accepted, so a separator is written just where another
    // field really follows on the same row.
    const std::string next = row.empty() ? t : row + ", " + t;
    if (next.size() <= STRIP_COLUMNS) {
      row = next;
      continue;
    }
    if (!row.empty()) rows.push_back(row);
    // With the head and three field rows in place the strip is full, and the field in hand is
    // dropped here rather than cut.
    if (rows.size() == STRIP_CHANGE_ROWS) return rows;
    row = t.size() <= STRIP_COLUMNS ? t : "";
  }
  if (!row.empty() && rows.size() < STRIP_CHANGE_ROWS) rows.push_back(row);
  return rows;
}

constexpr int64_t DIFF_WATCH_MS = 500;  // OLD's file is looked at no more often than this

// The time is kept in nanoseconds: 2 s and 5 ns become 2000000005, so saves within one second can
// still be told apart. On failure neither output is written, and the caller's starting values
// stand.
bool Stamp(const std::string& path, int64_t* mtime, int64_t* size) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  *mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  *size = static_cast<int64_t>(st.st_size);
  return true;
}

}  // namespace

std::string DiffViewReload(const Tmap* newmap) {
  if (!DiffView.on) return "";
  // The stamp is taken before the file is opened. Should the file change while it is read, the
  // stored stamp is the older one and the watch reads it again.
  int64_t mtime = 0, size = -1;
  Stamp(DiffView.oldpath, &mtime, &size);
  const int h = DosOpen(DiffView.oldpath.c_str());
  if (h <= 0) {
    // NEW may have been read again already, so the comparison is redone against the OLD still
    // held. The stored stamp stays as it was, which lets the watch try again later.
    DiffViewRecompute(newmap);
    return DiffView.oldpath + ": " + DosOpenReason + ", old level kept";
  }
  // The fresh level is loaded completely before the held one is freed and replaced; the marks and
  // changes are then rebuilt by the comparison below.
  auto* fresh = static_cast<Tmap*>(FPAllocMem(sizeof(Tmap)));
  LoadMapFrom(h, fresh);
  DosClose(h);
  MapFree(DiffView.old);
  DiffView.old = fresh;
  DiffView.seenmtime = mtime;
  DiffView.seensize = size;
  DiffViewRecompute(newmap);
  return "";
}

int16_t DiffViewWatch(const Tmap* newmap, bool watching) {
  if (!DiffView.on || !watching) return 0;
  const int64_t now = ClockMs();
  // With the last look at 1000 ms, a call at 1499 returns here and one at 1500 goes on. The time
  // is stored before the file is examined, so a missing file is not asked for on each pass either.
  if (now - DiffView.lastcheck < DIFF_WATCH_MS) return 0;
  DiffView.lastcheck = now;
  int64_t mtime = 0, size = -1;
  if (!Stamp(DiffView.oldpath, &mtime, &size)) return 0;
  // Either a new time or a new size counts as a change, so an older file copied over OLD is
  // noticed too.
  if (mtime == DiffView.seenmtime && size == DiffView.seensize) return 0;
  return DiffViewReload(newmap).empty() ? 1 : 0;
}

std::string DiffCountsText(const LevelDiff& d) {
  const DiffCounts* kinds[] = {&d.sectors, &d.walls, &d.sprites};
  // The start has no counts of its own, so a moved start alone gives "0 added, 0 removed, 0 moved,
  // 1 changed".
  int64_t added = 0, removed = 0, moved = 0, changed = d.startchanged ? 1 : 0;
  for (const DiffCounts* c : kinds) {
    added += c->added;
    removed += c->removed;
    moved += c->moved;
    changed += c->changed;
  }
  return "diff: " + std::to_string(added) + " added, " + std::to_string(removed) + " removed, " +
         std::to_string(moved) + " moved, " + std::to_string(changed) + " changed";
}

void DiffViewStart(Tmap* oldmap, const std::string& oldpath, const Tmap* newmap) {
  // Stopping first frees an OLD still held and resets the state; done after the assignments below,
  // it would wipe them.
  DiffViewStop();
  DiffView.on = true;
  DiffView.old = oldmap;
  DiffView.oldpath = oldpath;
  // If the file cannot be examined, the defaults 0 and -1 remain, and no real file has size -1, so
  // the watch reads it once it can be seen.
  Stamp(oldpath, &DiffView.seenmtime, &DiffView.seensize);
  DiffViewRecompute(newmap);
}

void DiffViewRecompute(const Tmap* newmap) {
  if (!DiffView.on) return;
  DiffView.diff = DiffLevels(DiffView.old, newmap);
  // The marks are built from the diff, so it has to be computed first.
  DiffView.marks = DiffMarksOf(DiffView.old, newmap, DiffView.diff);
  // The old step number indexes a list that was just replaced and could point past its end or at
  // another change.
  DiffView.current = -1;
}

void DiffViewStop() {
  if (DiffView.old) MapFree(DiffView.old);
  // Assigning a new state also clears the freed pointer, so a second call, or one without --diff,
  // frees nothing.
  DiffView = DiffViewState{};
}

void DrawDiffView(const Tmap* map) {
  if (!DiffView.on || Screen.Usinggraph == 0) return;
  DrawDiffPlan(map, DiffView.old, map, DiffView.marks, DiffView.showold);
  DrawDiffRows();
}

void DrawDiffRows() {
  if (!DiffView.on || Screen.Usinggraph == 0) return;
  const auto n = static_cast<int32_t>(DiffView.diff.changes.size());
  // The upper bound guards the index into the changes; outside it the counts are shown instead.
  if (DiffView.current >= 0 && DiffView.current < n) {
    const std::vector<std::string> rows = ChangeRows(DiffView.diff.changes[static_cast<size_t>(DiffView.current)]);
    for (size_t i = 0; i < rows.size(); ++i) DrawStripRow(STRIP_ROW_INFO + static_cast<int>(i), rows[i], DIFF_TEXT_COLOUR);
    // The index counts from 0 and the text from 1, so index 0 of 5 reads "change 1 of 5".
    DrawStripRow(STRIP_ROW_PICK, "change " + std::to_string(DiffView.current + 1) + " of " + std::to_string(n),
                 DIFF_TEXT_COLOUR);
  } else {
    DrawStripRow(STRIP_ROW_PICK, DiffCountsText(DiffView.diff), DIFF_TEXT_COLOUR);
  }
}

int16_t DiffViewStep(int direction) {
  const auto n = static_cast<int32_t>(DiffView.diff.changes.size());
  if (!DiffView.on || n == 0) return 0;
  // From no change, ] starts at the first and [ at the last. Adding n before the second remainder
  // keeps the index from going negative: with n = 5, going back from 0 gives (-1 + 5) % 5 = 4.
  DiffView.current = DiffView.current < 0 ? (direction > 0 ? 0 : n - 1)
                                          : ((DiffView.current + direction) % n + n) % n;
  const DiffEntry& e = DiffView.diff.changes[static_cast<size_t>(DiffView.current)];
  // The view's centre is merely set here; the returned 1 asks the caller for the redraw that shows
  // it.
  Screen.centrex = e.x;
  Screen.centrey = e.y;
  return 1;
}

int16_t DiffViewFlip() {
  if (!DiffView.on) return 0;
  // The current change and its marks are left alone, so the same place can be compared in both
  // levels.
  DiffView.showold = !DiffView.showold;
  return 1;
}
