// plantool check: indices inside their arrays, closed wall loops, both sides of every
// two-sided wall agreeing, and a file length that matches the counts.
#include "tool/check.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace {

std::string Fmt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// "(0..n-1)", or "(empty)" for an array without records.
std::string Span(uint32_t count) {
  return count ? Fmt("(0..%u)", count - 1) : std::string("(empty)");
}

struct Run {
  int32_t first, last;  // wall indices, inclusive
  int32_t sector;
};

}  // namespace

namespace {
std::vector<std::string> CheckLevelLines(const Tmap* map, int64_t filelength);
}

// Interim: every problem an error until the checker gives kinds of its own.
std::vector<Problem> CheckLevel(const Tmap* map, int64_t filelength) {
  std::vector<Problem> out;
  for (std::string& line : CheckLevelLines(map, filelength))
    out.push_back({Severity::ERROR, "unknown", "file", -1, std::move(line)});
  return out;
}

namespace {
std::vector<std::string> CheckLevelLines(const Tmap* map, int64_t filelength) {
  std::vector<std::string> out;
  const uint32_t nsec = map->numsectors, nwall = map->numwalls, nspr = map->numsprites;
  const std::string walls_span = Span(nwall), sectors_span = Span(nsec);

  if (filelength >= 0) {
    const int64_t need = 26 + 40 * int64_t{nsec} + 32 * int64_t{nwall} + 44 * int64_t{nspr};
    if (filelength < need)
      out.push_back(Fmt("file length %lld: cut short, the counts need %lld bytes",
                        static_cast<long long>(filelength), static_cast<long long>(need)));
    else if (filelength > need)
      out.push_back(Fmt("file length %lld: %lld trailing bytes after the last sprite",
                        static_cast<long long>(filelength),
                        static_cast<long long>(filelength - need)));
  }

  // Each sector's run of walls must lie inside the wall array.
  std::vector<Run> runs;
  runs.reserve(nsec);
  for (uint32_t s = 0; s < nsec; ++s) {
    const Tsector& sec = map->sector[s];
    if (sec.wallnum < 0) {
      out.push_back(Fmt("sector %u wallnum %d: negative", s, sec.wallnum));
      continue;
    }
    if (sec.wallnum == 0) continue;  // no walls: nothing is drawn, nothing to follow
    if (!ValidWall(map, sec.wallptr)) {
      out.push_back(Fmt("sector %u wallptr %d: outside the wall array %s", s, sec.wallptr,
                        walls_span.c_str()));
      continue;
    }
    const int32_t last = int32_t{sec.wallptr} + sec.wallnum - 1;
    if (!ValidWall(map, last)) {
      out.push_back(Fmt("sector %u wallnum %d: the walls %d..%d run past the wall array %s", s,
                        sec.wallnum, sec.wallptr, last, walls_span.c_str()));
      continue;
    }
    runs.push_back({sec.wallptr, last, static_cast<int32_t>(s)});
  }

  // Every wall belongs to at most one sector: runs that overlap an earlier one are
  // reported and own no walls (which also keeps the loop walks below linear).
  std::vector<int32_t> owner(nwall, -1);
  std::vector<Run> owned;
  owned.reserve(runs.size());
  {
    std::vector<Run> sorted = runs;
    std::sort(sorted.begin(), sorted.end(), [](const Run& a, const Run& b) {
      return a.first != b.first ? a.first < b.first : a.sector < b.sector;
    });
    const Run* reach = nullptr;  // the run seen so far that reaches furthest
    std::vector<std::string> overlaps;
    std::vector<int32_t> overlap_sector;
    for (const Run& r : sorted) {
      if (reach && r.first <= reach->last) {
        overlap_sector.push_back(r.sector);
        overlaps.push_back(
            Fmt("sector %d wallptr %d: its walls %d..%d overlap those of sector %d (%d..%d)",
                r.sector, r.first, r.first, r.last, reach->sector, reach->first, reach->last));
      } else {
        for (int32_t w = r.first; w <= r.last; ++w) owner[static_cast<size_t>(w)] = r.sector;
        owned.push_back(r);
      }
      if (!reach || r.last > reach->last) reach = &r;
    }
    // Reported in sector order, like the other sector problems.
    std::vector<size_t> order(overlaps.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return overlap_sector[a] < overlap_sector[b]; });
    for (size_t i : order) out.push_back(overlaps[i]);
  }

  // Each owned run must be closed loops: every point2 stays inside the run and no two walls
  // lead to the same wall (inside a finite run that makes every walk come back to its start,
  // and a sector with a hole in it is two such loops). At most one line per wall, printed
  // with that wall's other problems.
  std::vector<std::string> loop(nwall);
  {
    std::vector<int32_t> pred(nwall, -1);
    for (const Run& r : owned) {
      for (int32_t w = r.first; w <= r.last; ++w) {
        const int32_t p = map->wall[w].point2;
        if (!ValidWall(map, p)) continue;  // reported with the wall below
        if (p < r.first || p > r.last)
          loop[static_cast<size_t>(w)] =
              Fmt("wall %d point2 %d: leaves the walls of sector %d (%d..%d)", w, p, r.sector,
                  r.first, r.last);
        else if (pred[static_cast<size_t>(p)] >= 0)
          loop[static_cast<size_t>(w)] =
              Fmt("wall %d point2 %d: wall %d leads there already, so the loop of sector %d "
                  "does not close",
                  w, p, pred[static_cast<size_t>(p)], r.sector);
        else
          pred[static_cast<size_t>(p)] = w;
      }
    }
  }

  // Each wall: indices inside their arrays, and its other side agreeing with it.
  for (uint32_t i = 0; i < nwall; ++i) {
    const int32_t w = static_cast<int32_t>(i);
    const Twall& wall = map->wall[i];
    if (!ValidWall(map, wall.point2))
      out.push_back(
          Fmt("wall %d point2 %d: outside the wall array %s", w, wall.point2, walls_span.c_str()));
    else if (!loop[i].empty())
      out.push_back(std::move(loop[i]));
    const bool nw_ok = wall.nextwall == -1 || ValidWall(map, wall.nextwall);
    const bool ns_ok = wall.nextsector == -1 || ValidSector(map, wall.nextsector);
    if (!nw_ok)
      out.push_back(Fmt("wall %d nextwall %d: outside the wall array %s", w, wall.nextwall,
                        walls_span.c_str()));
    if (!ns_ok)
      out.push_back(Fmt("wall %d nextsector %d: outside the sector array %s", w, wall.nextsector,
                        sectors_span.c_str()));
    if (!nw_ok || !ns_ok) continue;
    if (wall.nextwall == -1) {
      if (wall.nextsector != -1)
        out.push_back(Fmt("wall %d nextsector %d: set while nextwall is -1", w, wall.nextsector));
      continue;
    }
    if (wall.nextsector == -1) {
      out.push_back(Fmt("wall %d nextwall %d: set while nextsector is -1", w, wall.nextwall));
      continue;
    }
    const Twall& back = map->wall[wall.nextwall];
    if (back.nextwall != w)
      out.push_back(Fmt("wall %d nextwall %d: wall %d's nextwall is %d, not %d", w, wall.nextwall,
                        wall.nextwall, back.nextwall, w));
    // This side's nextsector names the sector of the other side; the other side checks
    // the reverse when it comes round, so one fault gives one line.
    const int32_t back_owner = owner[static_cast<size_t>(wall.nextwall)];
    if (back_owner < 0)
      out.push_back(Fmt("wall %d nextsector %d: its nextwall %d belongs to no sector", w,
                        wall.nextsector, wall.nextwall));
    else if (back_owner != wall.nextsector)
      out.push_back(Fmt("wall %d nextsector %d: its nextwall %d belongs to sector %d", w,
                        wall.nextsector, wall.nextwall, back_owner));
  }

  for (uint32_t i = 0; i < nspr; ++i) {
    const int16_t s = map->sprite[i].sectnum;
    if (!ValidSector(map, s))
      out.push_back(
          Fmt("sprite %u sectnum %d: outside the sector array %s", i, s, sectors_span.c_str()));
  }
  return out;
}
}  // namespace
