// The matching of two versions of a level and the list of what changed between them.
#include "map/diff.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "map/geometry.h"

namespace {

constexpr int32_t NONE = -1;

// Pairs the unmatched records of equal keys, the k-th old of a key with its k-th new, both in
// index order: one to one, ties to the lowest indices, O(n log n).
template <class Key, class OldKey, class NewKey>
void MatchStage(std::vector<int32_t>& o2n, std::vector<int32_t>& n2o, OldKey oldkey, NewKey newkey) {
  std::vector<std::pair<Key, int32_t>> a, b;
  for (size_t i = 0; i < o2n.size(); ++i)
    if (o2n[i] == NONE) a.emplace_back(oldkey(i), static_cast<int32_t>(i));
  for (size_t i = 0; i < n2o.size(); ++i)
    if (n2o[i] == NONE) b.emplace_back(newkey(i), static_cast<int32_t>(i));
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].first < b[j].first) {
      ++i;
    } else if (b[j].first < a[i].first) {
      ++j;
    } else {
      const Key& k = a[i].first;
      size_t ie = i, je = j;
      while (ie < a.size() && a[ie].first == k) ++ie;
      while (je < b.size() && b[je].first == k) ++je;
      for (size_t t = 0; i + t < ie && j + t < je; ++t) {
        o2n[static_cast<size_t>(a[i + t].second)] = b[j + t].second;
        n2o[static_cast<size_t>(b[j + t].second)] = a[i + t].second;
      }
      i = ie;
      j = je;
    }
  }
}

using Segment = std::array<int64_t, 5>;  // x, y, whether the end exists, end x (or raw point2), end y
using Point = std::array<int64_t, 3>;     // x, y, whether it exists (an end: raw point2 when not)

Point StartOf(const Twall& w) { return {w.x, w.y, 1}; }
Point EndOf(const Tmap* m, const Twall& w) {
  if (!ValidWall(m, w.point2)) return {w.point2, 0, 0};
  const Twall& e = m->wall[static_cast<size_t>(w.point2)];
  return {e.x, e.y, 1};
}
Segment SegmentOf(const Tmap* m, const Twall& w) {
  const Point e = EndOf(m, w);
  return {w.x, w.y, e[2], e[0], e[1]};
}

// Whether an index field is the same in both versions: both inside their arrays and matched to
// each other, or both outside and of the same raw value.
bool SameIndex(int32_t before, int32_t after, size_t oldcount, const std::vector<int32_t>& n2o) {
  const bool bin = before >= 0 && static_cast<size_t>(before) < oldcount;
  const bool ain = after >= 0 && static_cast<size_t>(after) < n2o.size();
  if (bin != ain) return false;
  if (!bin) return before == after;
  return n2o[static_cast<size_t>(after)] == before;
}

struct Fields {
  std::vector<DiffField> list;
  bool other = false;  // a field other than the position differs
  void Add(const char* name, int64_t before, int64_t after, bool position = false) {
    if (before == after) return;
    list.push_back({name, before, after});
    if (!position) other = true;
  }
  void AddIndex(const char* name, int32_t before, int32_t after, size_t oldcount,
                const std::vector<int32_t>& n2o) {
    if (SameIndex(before, after, oldcount, n2o)) return;
    list.push_back({name, before, after});
    other = true;
  }
};

int64_t Word(const auto& flags) { return static_cast<uint16_t>(FlagWord(flags)); }

Fields SectorFields(const Tsector& a, const Tsector& b, const Tmap* om, const LevelDiff& d) {
  Fields f;
  // The first wall is an index: renumbered walls are not a change.
  f.AddIndex("wallptr", a.wallptr, b.wallptr, om->numwalls, d.wallold);
  f.Add("wallnum", a.wallnum, b.wallnum);
  f.Add("ceilingz", a.ceilingz, b.ceilingz);
  f.Add("floorz", a.floorz, b.floorz);
  f.Add("ceilingstat", Word(a.ceilingstat), Word(b.ceilingstat));
  f.Add("floorstat", Word(a.floorstat), Word(b.floorstat));
  f.Add("ceilingpicnum", a.ceilingpicnum, b.ceilingpicnum);
  f.Add("ceilingheinum", a.ceilingheinum, b.ceilingheinum);
  f.Add("ceilingshade", a.ceilingshade, b.ceilingshade);
  f.Add("ceilingpal", a.ceilingpal, b.ceilingpal);
  f.Add("ceilingxpanning", a.ceilingxpanning, b.ceilingxpanning);
  f.Add("ceilingypanning", a.ceilingypanning, b.ceilingypanning);
  f.Add("floorpicnum", a.floorpicnum, b.floorpicnum);
  f.Add("floorheinum", a.floorheinum, b.floorheinum);
  f.Add("floorshade", a.floorshade, b.floorshade);
  f.Add("floorpal", a.floorpal, b.floorpal);
  f.Add("floorxpanning", a.floorxpanning, b.floorxpanning);
  f.Add("floorypanning", a.floorypanning, b.floorypanning);
  f.Add("visibility", a.visibility, b.visibility);
  f.Add("filler", a.filler, b.filler);
  f.Add("lotag", a.lotag, b.lotag);
  f.Add("hitag", a.hitag, b.hitag);
  f.Add("extra", a.extra, b.extra);
  return f;
}

Fields WallFields(const Tmap* om, const Tmap* nm, const Twall& a, const Twall& b, const LevelDiff& d) {
  Fields f;
  f.Add("x", a.x, b.x, true);
  f.Add("y", a.y, b.y, true);
  const Point ea = EndOf(om, a), eb = EndOf(nm, b);
  if (ea[2] && eb[2]) {
    f.Add("x2", ea[0], eb[0], true);
    f.Add("y2", ea[1], eb[1], true);
  }
  f.AddIndex("point2", a.point2, b.point2, om->numwalls, d.wallold);
  f.AddIndex("nextwall", a.nextwall, b.nextwall, om->numwalls, d.wallold);
  f.AddIndex("nextsector", a.nextsector, b.nextsector, om->numsectors, d.sectorold);
  f.Add("cstat", Word(a.cstat), Word(b.cstat));
  f.Add("picnum", a.picnum, b.picnum);
  f.Add("overpicnum", a.overpicnum, b.overpicnum);
  f.Add("shade", a.shade, b.shade);
  f.Add("pal", a.pal, b.pal);
  f.Add("xrepeat", a.xrepeat, b.xrepeat);
  f.Add("yrepeat", a.yrepeat, b.yrepeat);
  f.Add("xpanning", a.xpanning, b.xpanning);
  f.Add("ypanning", a.ypanning, b.ypanning);
  f.Add("lotag", a.lotag, b.lotag);
  f.Add("hitag", a.hitag, b.hitag);
  f.Add("extra", a.extra, b.extra);
  return f;
}

Fields SpriteFields(const Tmap* om, const Tsprite& a, const Tsprite& b, const LevelDiff& d) {
  Fields f;
  f.Add("x", a.x, b.x, true);
  f.Add("y", a.y, b.y, true);
  f.Add("z", a.z, b.z);
  f.Add("cstat", Word(a.cstat), Word(b.cstat));
  f.Add("picnum", a.picnum, b.picnum);
  f.Add("shade", a.shade, b.shade);
  f.Add("pal", a.pal, b.pal);
  f.Add("clipdist", a.clipdist, b.clipdist);
  f.Add("filler", a.filler, b.filler);
  f.Add("xrepeat", a.xrepeat, b.xrepeat);
  f.Add("yrepeat", a.yrepeat, b.yrepeat);
  f.Add("xoffset", a.xoffset, b.xoffset);
  f.Add("yoffset", a.yoffset, b.yoffset);
  f.AddIndex("sectnum", a.sectnum, b.sectnum, om->numsectors, d.sectorold);
  f.Add("statnum", a.statnum, b.statnum);
  f.Add("ang", a.ang, b.ang);
  f.Add("owner", a.owner, b.owner);
  f.Add("xvel", a.xvel, b.xvel);
  f.Add("yvel", a.yvel, b.yvel);
  f.Add("zvel", a.zvel, b.zvel);
  f.Add("lotag", a.lotag, b.lotag);
  f.Add("hitag", a.hitag, b.hitag);
  f.Add("extra", a.extra, b.extra);
  return f;
}

void MatchWalls(const Tmap* om, const Tmap* nm, LevelDiff* d) {
  d->wallnew.assign(om->numwalls, NONE);
  d->wallold.assign(nm->numwalls, NONE);
  MatchStage<Segment>(
      d->wallnew, d->wallold, [&](size_t i) { return SegmentOf(om, om->wall[i]); },
      [&](size_t i) { return SegmentOf(nm, nm->wall[i]); });
  MatchStage<Point>(
      d->wallnew, d->wallold, [&](size_t i) { return StartOf(om->wall[i]); },
      [&](size_t i) { return StartOf(nm->wall[i]); });
  MatchStage<Point>(
      d->wallnew, d->wallold, [&](size_t i) { return EndOf(om, om->wall[i]); },
      [&](size_t i) { return EndOf(nm, nm->wall[i]); });
}

// Each new sector claims the old sector most of its matched walls come from (a wall belongs
// to the lowest sector whose run holds it, so the work is the walls, however runs overlap);
// an old sector claimed twice goes to the claim of more walls, the other claimant is added.
void MatchSectors(const Tmap* om, const Tmap* nm, LevelDiff* d) {
  d->sectornew.assign(om->numsectors, NONE);
  d->sectorold.assign(nm->numsectors, NONE);
  const std::vector<int32_t> ofirst = WallFirstSectors(om), nfirst = WallFirstSectors(nm);
  std::vector<std::pair<int32_t, int32_t>> votes;  // (new sector, old sector), one per wall
  for (size_t w = 0; w < nfirst.size(); ++w) {
    const int32_t ow = d->wallold[w];
    if (nfirst[w] < 0 || ow < 0 || ofirst[static_cast<size_t>(ow)] < 0) continue;
    votes.emplace_back(nfirst[w], ofirst[static_cast<size_t>(ow)]);
  }
  std::sort(votes.begin(), votes.end());
  struct Claim {
    int32_t oldsector;
    int64_t walls;
    int32_t newsector;
  };
  std::vector<Claim> claims;
  for (size_t i = 0; i < votes.size();) {
    const int32_t ns = votes[i].first;
    Claim best{NONE, 0, ns};
    while (i < votes.size() && votes[i].first == ns) {
      size_t j = i;
      while (j < votes.size() && votes[j] == votes[i]) ++j;
      const int64_t n = static_cast<int64_t>(j - i);
      if (n > best.walls) best = {votes[i].second, n, ns};  // sorted: ties keep the lowest old
      i = j;
    }
    claims.push_back(best);
  }
  std::sort(claims.begin(), claims.end(), [](const Claim& a, const Claim& b) {
    if (a.oldsector != b.oldsector) return a.oldsector < b.oldsector;
    if (a.walls != b.walls) return a.walls > b.walls;
    return a.newsector < b.newsector;
  });
  for (size_t i = 0; i < claims.size(); ++i) {
    if (i > 0 && claims[i].oldsector == claims[i - 1].oldsector) continue;
    d->sectornew[static_cast<size_t>(claims[i].oldsector)] = claims[i].newsector;
    d->sectorold[static_cast<size_t>(claims[i].newsector)] = claims[i].oldsector;
  }
  // A sector none of whose walls could be matched (an empty or damaged run) is still the same
  // sector when every other field is the same: its run is then reported as its change.
  using SectorKey = std::array<uint8_t, sizeof(Tsector)>;
  auto key = [](const Tsector& s) {
    SectorKey k{};
    std::memcpy(k.data(), &s, sizeof s);
    std::memset(k.data() + offsetof(Tsector, wallptr), 0, sizeof s.wallptr);
    return k;
  };
  MatchStage<SectorKey>(
      d->sectornew, d->sectorold, [&](size_t i) { return key(om->sector[i]); },
      [&](size_t i) { return key(nm->sector[i]); });
}

using SpriteKey = std::array<uint8_t, sizeof(Tsprite) + 4>;

// The whole record with its sector told in one space for both versions: a matched sector by
// its NEW index, an unmatched one by a value of its own side, an index outside the array raw.
SpriteKey IdenticalKey(const Tmap* m, const Tsprite& s, const std::vector<int32_t>& tonew, bool old) {
  SpriteKey k{};
  std::memcpy(k.data(), &s, sizeof s);
  std::memset(k.data() + offsetof(Tsprite, sectnum), 0, sizeof s.sectnum);
  int32_t sector;
  if (!ValidSector(m, s.sectnum))
    sector = 0x40000 + static_cast<uint16_t>(s.sectnum);
  else if (old)
    sector = tonew[static_cast<size_t>(s.sectnum)] >= 0 ? tonew[static_cast<size_t>(s.sectnum)]
                                                         : 0x10000 + s.sectnum;
  else
    sector = tonew[static_cast<size_t>(s.sectnum)] >= 0 ? s.sectnum : 0x20000 + s.sectnum;
  std::memcpy(k.data() + sizeof s, &sector, 4);
  return k;
}

int64_t Cell(int32_t v) {
  const int64_t r = DIFF_SPRITE_REACH;
  return v >= 0 ? v / r : -((-static_cast<int64_t>(v) + r - 1) / r);
}

// The last stage: each old sprite, in index order, takes the nearest new sprite of its tile
// and tags within the reach (ties to the lowest new index), found through a grid of cells as
// wide as the reach. The candidates looked at are bounded, so a crowd of equal sprites cannot
// make the work quadratic; past the bound the rest stays unmatched.
void MatchNearest(const Tmap* om, const Tmap* nm, LevelDiff* d) {
  using CellKey = std::array<int64_t, 5>;  // picnum, lotag, hitag, cell x, cell y
  std::vector<std::pair<CellKey, int32_t>> cells;
  for (size_t i = 0; i < d->spriteold.size(); ++i) {
    if (d->spriteold[i] != NONE) continue;
    const Tsprite& s = nm->sprite[i];
    cells.push_back({{s.picnum, s.lotag, s.hitag, Cell(s.x), Cell(s.y)}, static_cast<int32_t>(i)});
  }
  if (cells.empty()) return;
  std::sort(cells.begin(), cells.end());
  uint64_t visits = 64 * (uint64_t{om->numsprites} + nm->numsprites) + 4096;
  for (size_t o = 0; o < d->spritenew.size() && visits > 0; ++o) {
    if (d->spritenew[o] != NONE) continue;
    const Tsprite& s = om->sprite[o];
    int32_t best = NONE;
    int64_t bestdist = 0;
    for (int64_t cx = Cell(s.x) - 1; cx <= Cell(s.x) + 1; ++cx)
      for (int64_t cy = Cell(s.y) - 1; cy <= Cell(s.y) + 1; ++cy) {
        const CellKey k{s.picnum, s.lotag, s.hitag, cx, cy};
        auto it = std::lower_bound(cells.begin(), cells.end(), std::make_pair(k, INT32_MIN));
        for (; it != cells.end() && it->first == k && visits > 0; ++it, --visits) {
          const int32_t n = it->second;
          if (d->spriteold[static_cast<size_t>(n)] != NONE) continue;
          const Tsprite& t = nm->sprite[static_cast<size_t>(n)];
          const int64_t dx = int64_t{t.x} - s.x, dy = int64_t{t.y} - s.y;
          if (dx > DIFF_SPRITE_REACH || dx < -DIFF_SPRITE_REACH || dy > DIFF_SPRITE_REACH ||
              dy < -DIFF_SPRITE_REACH)
            continue;
          const int64_t dist = dx * dx + dy * dy;
          if (best == NONE || dist < bestdist || (dist == bestdist && n < best)) {
            best = n;
            bestdist = dist;
          }
        }
      }
    if (best != NONE) {
      d->spritenew[o] = best;
      d->spriteold[static_cast<size_t>(best)] = static_cast<int32_t>(o);
    }
  }
}

void MatchSprites(const Tmap* om, const Tmap* nm, LevelDiff* d) {
  d->spritenew.assign(om->numsprites, NONE);
  d->spriteold.assign(nm->numsprites, NONE);
  MatchStage<SpriteKey>(
      d->spritenew, d->spriteold,
      [&](size_t i) { return IdenticalKey(om, om->sprite[i], d->sectornew, true); },
      [&](size_t i) { return IdenticalKey(nm, nm->sprite[i], d->sectorold, false); });
  using Place = std::array<int64_t, 3>;
  MatchStage<Place>(
      d->spritenew, d->spriteold,
      [&](size_t i) { return Place{om->sprite[i].x, om->sprite[i].y, om->sprite[i].picnum}; },
      [&](size_t i) { return Place{nm->sprite[i].x, nm->sprite[i].y, nm->sprite[i].picnum}; });
  MatchNearest(om, nm, d);
  // A sprite left alone at the very place of one left over is the same sprite with its tile
  // changed: without this a new tile would read as a removal and an addition.
  using Spot = std::array<int64_t, 2>;
  MatchStage<Spot>(
      d->spritenew, d->spriteold, [&](size_t i) { return Spot{om->sprite[i].x, om->sprite[i].y}; },
      [&](size_t i) { return Spot{nm->sprite[i].x, nm->sprite[i].y}; });
}

// Where a sector is drawn from: its first wall's point, when that wall exists.
void SectorPlace(const Tmap* m, int32_t s, int32_t* x, int32_t* y) {
  *x = *y = 0;
  const int32_t w = m->sector[static_cast<size_t>(s)].wallptr;
  if (ValidWall(m, w)) {
    *x = m->wall[static_cast<size_t>(w)].x;
    *y = m->wall[static_cast<size_t>(w)].y;
  }
}

void Place(const Tmap* m, DiffRecord r, int32_t i, int32_t* x, int32_t* y) {
  if (r == DIFF_SECTOR) {
    SectorPlace(m, i, x, y);
  } else if (r == DIFF_WALL) {
    *x = m->wall[static_cast<size_t>(i)].x;
    *y = m->wall[static_cast<size_t>(i)].y;
  } else {
    *x = m->sprite[static_cast<size_t>(i)].x;
    *y = m->sprite[static_cast<size_t>(i)].y;
  }
}

// The changes of one kind: NEW's records in index order, then OLD's removed ones.
template <class FieldsOf>
void ListKind(const Tmap* om, const Tmap* nm, DiffRecord r, const std::vector<int32_t>& o2n,
              const std::vector<int32_t>& n2o, FieldsOf fieldsof, LevelDiff* d, DiffCounts* c) {
  for (size_t i = 0; i < n2o.size(); ++i) {
    const int32_t n = static_cast<int32_t>(i), o = n2o[i];
    DiffEntry e{r, DIFF_ADDED, o, n, 0, 0, {}};
    Place(nm, r, n, &e.x, &e.y);
    if (o == NONE) {
      ++c->added;
    } else {
      Fields f = fieldsof(static_cast<size_t>(o), i);
      if (f.list.empty()) {
        if (o != n) ++c->renumbered;
        continue;
      }
      e.change = f.other ? DIFF_CHANGED : DIFF_MOVED;
      ++(f.other ? c->changed : c->moved);
      e.fields = std::move(f.list);
    }
    d->changes.push_back(std::move(e));
  }
  for (size_t i = 0; i < o2n.size(); ++i) {
    if (o2n[i] != NONE) continue;
    DiffEntry e{r, DIFF_REMOVED, static_cast<int32_t>(i), NONE, 0, 0, {}};
    Place(om, r, e.oldindex, &e.x, &e.y);
    ++c->removed;
    d->changes.push_back(std::move(e));
  }
}

}  // namespace

LevelDiff DiffLevels(const Tmap* om, const Tmap* nm) {
  LevelDiff d;
  MatchWalls(om, nm, &d);
  MatchSectors(om, nm, &d);
  MatchSprites(om, nm, &d);

  const Tplayerstart& a = om->playerstart;
  const Tplayerstart& b = nm->playerstart;
  Fields start;
  start.Add("posx", a.posx, b.posx);
  start.Add("posy", a.posy, b.posy);
  start.Add("posz", a.posz, b.posz);
  start.Add("angle", a.angle, b.angle);
  start.AddIndex("cursectnum", a.cursectnum, b.cursectnum, om->numsectors, d.sectorold);
  if (!start.list.empty()) {
    d.startchanged = true;
    d.changes.push_back({DIFF_START, DIFF_CHANGED, NONE, NONE, b.posx, b.posy, std::move(start.list)});
  }
  ListKind(om, nm, DIFF_SECTOR, d.sectornew, d.sectorold,
           [&](size_t o, size_t n) { return SectorFields(om->sector[o], nm->sector[n], om, d); }, &d,
           &d.sectors);
  ListKind(om, nm, DIFF_WALL, d.wallnew, d.wallold,
           [&](size_t o, size_t n) { return WallFields(om, nm, om->wall[o], nm->wall[n], d); }, &d,
           &d.walls);
  ListKind(om, nm, DIFF_SPRITE, d.spritenew, d.spriteold,
           [&](size_t o, size_t n) { return SpriteFields(om, om->sprite[o], nm->sprite[n], d); }, &d,
           &d.sprites);
  return d;
}

const DiffCounts& CountsOf(const LevelDiff& d, DiffRecord r) {
  return r == DIFF_SECTOR ? d.sectors : r == DIFF_WALL ? d.walls : d.sprites;
}

const char* DiffRecordWord(DiffRecord r) {
  switch (r) {
    case DIFF_START: return "start";
    case DIFF_SECTOR: return "sector";
    case DIFF_WALL: return "wall";
    case DIFF_SPRITE: return "sprite";
  }
  return "";
}

const char* DiffChangeWord(DiffChange c) {
  switch (c) {
    case DIFF_ADDED: return "added";
    case DIFF_REMOVED: return "removed";
    case DIFF_MOVED: return "moved";
    case DIFF_CHANGED: return "changed";
  }
  return "";
}
