// Plan geometry: the inside test, point-to-segment distance, sector area, level box and a grid.
#include "map/geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/keyboard.h"

namespace {

__extension__ typedef __int128 Wide;

constexpr PlanBox kNoBox{0, 0, 0, 0, true};

// The segment of wall w (to its point2's point), when point2 is inside the wall array.
bool Segment(const Tmap* map, int32_t w, PlanPoint* a, PlanPoint* b) {
  const Twall& wall = map->wall[w];
  if (!ValidWall(map, wall.point2)) return false;
  const Twall& end = map->wall[wall.point2];
  *a = {wall.x, wall.y};
  *b = {end.x, end.y};
  return true;
}

// cross(b - a, p - a): each difference takes 33 bits, each product 66, so 128-bit.
Wide Cross(PlanPoint a, PlanPoint b, PlanPoint p) {
  const Wide dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
  return dx * (int64_t{p.y} - a.y) - dy * (int64_t{p.x} - a.x);
}

PlanBox Join(const PlanBox& a, const PlanBox& b) {
  if (a.empty) return b;
  if (b.empty) return a;
  return {std::min(a.minx, b.minx), std::min(a.miny, b.miny), std::max(a.maxx, b.maxx),
          std::max(a.maxy, b.maxy), false};
}

bool Holds(const PlanBox& box, PlanPoint p) {
  return !box.empty && p.x >= box.minx && p.x <= box.maxx && p.y >= box.miny && p.y <= box.maxy;
}

// ---- exact arithmetic on numbers of up to five 64-bit words, least significant first ----

struct Words {
  uint64_t w[5] = {0, 0, 0, 0, 0};
};

Words FromWide(PlanWide v) {
  Words r;
  r.w[0] = static_cast<uint64_t>(v);
  r.w[1] = static_cast<uint64_t>(v >> 64);
  return r;
}

// a * b, where the true product fits five words (the callers' bounds make it so).
Words Mul(const Words& a, const Words& b) {
  Words r;
  for (int i = 0; i < 5; ++i) {
    if (!a.w[i]) continue;
    PlanWide carry = 0;
    for (int j = 0; i + j < 5; ++j) {
      const PlanWide t = static_cast<PlanWide>(a.w[i]) * b.w[j] + r.w[i + j] + carry;
      r.w[i + j] = static_cast<uint64_t>(t);
      carry = t >> 64;
    }
  }
  return r;
}

int Compare(const Words& a, const Words& b) {
  for (int i = 4; i >= 0; --i)
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  return 0;
}

Words NumOf(const PlanDistance2& d) {
  Words r;
  for (int i = 0; i < 3; ++i) r.w[i] = d.num[i];
  return r;
}

// ---- sector boxes over arbitrary runs: a segment tree of the walls' segment boxes ----

// Runs may overlap and each may span half the wall array, so the box of every sector is
// taken from the tree in logarithmic time rather than by walking its run.
struct BoxTree {
  size_t n;
  std::vector<PlanBox> node;  // leaves at n..2n-1
  BoxTree(const std::vector<PlanBox>& leaves) : n(leaves.size()), node(2 * leaves.size(), kNoBox) {
    for (size_t i = 0; i < n; ++i) node[n + i] = leaves[i];
    for (size_t i = n; i-- > 1;) node[i] = Join(node[2 * i], node[2 * i + 1]);
  }
  // Inclusive; *nodes (when given) gets the number of nodes joined.
  PlanBox Query(size_t first, size_t last, uint64_t* nodes = nullptr) const {
    PlanBox r = kNoBox;
    uint64_t k = 0;
    for (size_t l = first + n, h = last + n + 1; l < h; l >>= 1, h >>= 1) {
      if (l & 1) r = Join(r, node[l++]), ++k;
      if (h & 1) r = Join(r, node[--h]), ++k;
    }
    if (nodes) *nodes = k;
    return r;
  }
};

// Cells an item covers at most before it goes on the wide list.
constexpr uint64_t kWideCells = 16;

struct CellRange {
  uint32_t c0, c1, r0, r1;  // inclusive
  bool none;                // the area misses the grid
};

// The cells overlapping [x0, x1] x [y0, y1] (64-bit, may reach past the level box).
CellRange Cells(const PlanGrid& g, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (g.cols == 0 || x1 < g.box.minx || x0 > g.box.maxx || y1 < g.box.miny || y0 > g.box.maxy)
    return {0, 0, 0, 0, true};
  auto cell = [&](int64_t v, int32_t lo, uint32_t count) {
    const int64_t off = std::max<int64_t>(v - lo, 0);
    return static_cast<uint32_t>(
        std::min<uint64_t>(static_cast<uint64_t>(off) / g.side, count - 1));
  };
  return {cell(x0, g.box.minx, g.cols), cell(x1, g.box.minx, g.cols), cell(y0, g.box.miny, g.rows),
          cell(y1, g.box.miny, g.rows), false};
}

uint64_t CellCount(const CellRange& r) {
  return r.none ? 0 : uint64_t{r.c1 - r.c0 + 1} * (r.r1 - r.r0 + 1);
}

// Files the items' boxes by cell (counting, then filling), the wide ones aside.
void File(const PlanGrid& g, const std::vector<PlanBox>& boxes, std::vector<uint32_t>* start,
          std::vector<int32_t>* entries, std::vector<int32_t>* wide) {
  const size_t cells = size_t{g.cols} * g.rows;
  start->assign(cells + 1, 0);
  std::vector<CellRange> ranges(boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    const PlanBox& b = boxes[i];
    ranges[i] = b.empty ? CellRange{0, 0, 0, 0, true} : Cells(g, b.minx, b.miny, b.maxx, b.maxy);
    if (CellCount(ranges[i]) > kWideCells) {
      wide->push_back(static_cast<int32_t>(i));
      ranges[i].none = true;
    }
    const CellRange& r = ranges[i];
    if (r.none) continue;
    for (uint32_t y = r.r0; y <= r.r1; ++y)
      for (uint32_t x = r.c0; x <= r.c1; ++x) ++(*start)[size_t{y} * g.cols + x + 1];
  }
  for (size_t c = 0; c < cells; ++c) (*start)[c + 1] += (*start)[c];
  entries->assign((*start)[cells], 0);
  std::vector<uint32_t> fill(start->begin(), start->end() - 1);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const CellRange& r = ranges[i];
    if (r.none) continue;
    for (uint32_t y = r.r0; y <= r.r1; ++y)
      for (uint32_t x = r.c0; x <= r.c1; ++x)
        (*entries)[fill[size_t{y} * g.cols + x]++] = static_cast<int32_t>(i);
  }
}

// The items of the cells in range and of the wide list whose box passes `keep`, ascending.
template <class Keep>
uint64_t Gather(const PlanGrid& g, const CellRange& r, const std::vector<uint32_t>& start,
                const std::vector<int32_t>& entries, const std::vector<int32_t>& wide,
                const std::vector<PlanBox>& boxes, Keep keep, std::vector<int32_t>* out) {
  out->clear();
  uint64_t looked = wide.size();
  for (int32_t i : wide)
    if (keep(boxes[static_cast<size_t>(i)])) out->push_back(i);
  if (!r.none)
    for (uint32_t y = r.r0; y <= r.r1; ++y)
      for (uint32_t x = r.c0; x <= r.c1; ++x) {
        const size_t c = size_t{y} * g.cols + x;
        looked += start[c + 1] - start[c];
        for (uint32_t k = start[c]; k < start[c + 1]; ++k)
          if (keep(boxes[static_cast<size_t>(entries[k])])) out->push_back(entries[k]);
      }
  std::sort(out->begin(), out->end());
  out->erase(std::unique(out->begin(), out->end()), out->end());
  return looked;
}

}  // namespace

bool SpendWork(WorkBudget* budget, uint64_t walls) {
  if (budget->cut) return false;
  const uint64_t before = budget->spent;
  if (walls > budget->left) {
    budget->cut = true;
    return false;
  }
  budget->left -= walls;
  budget->spent += walls;
  // A quit (the window closed, SIGTERM) ends long work between steps.
  if ((before >> 16) != (budget->spent >> 16) && QuitRequested()) {
    budget->cut = true;
    return false;
  }
  return true;
}

bool SectorRun(const Tmap* map, int32_t sector, int32_t* first, int32_t* last) {
  if (!ValidSector(map, sector)) return false;
  const Tsector& sec = map->sector[sector];
  const int32_t end = int32_t{sec.wallptr} + sec.wallnum - 1;
  if (sec.wallnum <= 0 || !ValidWall(map, sec.wallptr) || !ValidWall(map, end)) return false;
  *first = sec.wallptr;
  *last = end;
  return true;
}

bool SectorContains(const Tmap* map, int32_t sector, PlanPoint p) {
  int32_t first, last;
  if (!SectorRun(map, sector, &first, &last)) return false;
  bool inside = false;
  PlanBox box = kNoBox;
  for (int32_t w = first; w <= last; ++w) {
    PlanPoint a, b;
    if (!Segment(map, w, &a, &b)) continue;
    box = Join(box, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                     false});
    // Most segments lie wholly above or below the point: no products needed for them.
    if ((a.y < p.y && b.y < p.y) || (a.y > p.y && b.y > p.y)) continue;
    const Wide cross = Cross(a, b, p);
    if (cross == 0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x)) return true;
    // The ray from p toward growing x, half-open in y so that a vertex on it counts once;
    // the crossing lies to the right of p when the cross product has the sign of b.y - a.y.
    if ((a.y > p.y) != (b.y > p.y) && (b.y > a.y ? cross > 0 : cross < 0)) inside = !inside;
  }
  // Closed loops hold nothing outside their box; a run with walls missing could count an odd
  // number of crossings for a point beyond all of them, which no room holds.
  return inside && Holds(box, p);
}

PlanArea2 SectorArea2(const Tmap* map, int32_t sector) {
  int32_t first, last;
  if (!SectorRun(map, sector, &first, &last)) return 0;
  PlanArea2 sum = 0;
  for (int32_t w = first; w <= last; ++w) {
    PlanPoint a, b;
    if (!Segment(map, w, &a, &b)) continue;
    sum += Wide{int64_t{a.x} * b.y} - Wide{int64_t{b.x} * a.y};
  }
  return sum;
}

int32_t Midpoint32(int32_t a, int32_t b) {
  const int64_t s = int64_t{a} + int64_t{b};
  return static_cast<int32_t>(s >= 0 ? s / 2 : -((-s + 1) / 2));
}

PlanPoint WallMidpoint(const Twall& wall, const Twall& point2) {
  return {Midpoint32(wall.x, point2.x), Midpoint32(wall.y, point2.y)};
}

PlanBox LevelBox(const Tmap* map) {
  PlanBox box = kNoBox;
  for (uint32_t w = 0; w < map->numwalls; ++w) {
    const Twall& wall = map->wall[w];
    box = Join(box, {wall.x, wall.y, wall.x, wall.y, false});
  }
  return box;
}

PlanBox SpritesBox(const Tmap* map) {
  PlanBox box = kNoBox;
  for (uint32_t i = 0; i < map->numsprites; ++i) {
    const Tsprite& s = map->sprite[i];
    box = Join(box, {s.x, s.y, s.x, s.y, false});
  }
  return box;
}

PlanBox SectorBox(const Tmap* map, int32_t sector) {
  int32_t first, last;
  PlanBox box = kNoBox;
  if (!SectorRun(map, sector, &first, &last)) return box;
  for (int32_t w = first; w <= last; ++w) {
    PlanPoint a, b;
    if (!Segment(map, w, &a, &b)) continue;
    box = Join(box, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                     false});
  }
  return box;
}

std::vector<PlanBox> SectorBoxes(const Tmap* map, WorkBudget* budget, int32_t* placed) {
  std::vector<PlanBox> boxes(map->numsectors, kNoBox);
  if (placed) *placed = map->numwalls == 0 ? map->numsectors : 0;
  if (map->numsectors == 0 || map->numwalls == 0 || !SpendWork(budget, map->numwalls)) return boxes;
  std::vector<PlanBox> walls(map->numwalls, kNoBox);
  for (uint32_t w = 0; w < map->numwalls; ++w) {
    PlanPoint a, b;
    if (Segment(map, static_cast<int32_t>(w), &a, &b))
      walls[w] = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                  false};
  }
  const BoxTree tree(walls);
  for (uint32_t s = 0; s < map->numsectors; ++s) {
    int32_t first, last;
    if (SectorRun(map, static_cast<int32_t>(s), &first, &last)) {
      uint64_t nodes = 0;
      const PlanBox box = tree.Query(static_cast<size_t>(first), static_cast<size_t>(last), &nodes);
      if (!SpendWork(budget, nodes)) break;
      boxes[s] = box;
    }
    if (placed) *placed = static_cast<int32_t>(s) + 1;
  }
  return boxes;
}

std::vector<int32_t> WallFirstSectors(const Tmap* map) {
  const auto n = static_cast<int32_t>(map->numwalls);
  std::vector<int32_t> of(static_cast<size_t>(n), -1);
  // next[w]: the first wall from w on that no sector holds yet (n: none), its paths halved.
  std::vector<int32_t> next(static_cast<size_t>(n) + 1);
  for (int32_t w = 0; w <= n; ++w) next[static_cast<size_t>(w)] = w;
  auto free_from = [&next](int32_t w) {
    while (next[static_cast<size_t>(w)] != w) {
      const int32_t up = next[static_cast<size_t>(next[static_cast<size_t>(w)])];
      next[static_cast<size_t>(w)] = up;
      w = up;
    }
    return w;
  };
  for (int32_t s = 0; s < map->numsectors; ++s) {
    int32_t first, last;
    if (!SectorRun(map, s, &first, &last)) continue;
    for (int32_t w = free_from(first); w <= last; w = free_from(w + 1)) {
      of[static_cast<size_t>(w)] = s;
      next[static_cast<size_t>(w)] = w + 1;
    }
  }
  return of;
}

PlanDistance2 SegmentDistance2(PlanPoint p, PlanPoint a, PlanPoint b) {
  const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
  const int64_t px = int64_t{p.x} - a.x, py = int64_t{p.y} - a.y;
  // Squares of 33-bit differences take 65 bits; their sums 66.
  const PlanWide len2 = static_cast<PlanWide>(Wide{dx} * dx) + static_cast<PlanWide>(Wide{dy} * dy);
  const Wide dot = Wide{px} * dx + Wide{py} * dy;
  auto to_point = [](int64_t ex, int64_t ey) {
    const PlanWide d = static_cast<PlanWide>(Wide{ex} * ex) + static_cast<PlanWide>(Wide{ey} * ey);
    return PlanDistance2{{static_cast<uint64_t>(d), static_cast<uint64_t>(d >> 64), 0}, 1};
  };
  if (len2 == 0 || dot <= 0) return to_point(px, py);
  if (static_cast<PlanWide>(dot) >= len2) return to_point(int64_t{p.x} - b.x, int64_t{p.y} - b.y);
  // Between the ends: cross^2 / len2, with |cross| below 2^65 and so cross^2 below 2^130.
  const Wide cross = Wide{dx} * py - Wide{dy} * px;
  const PlanWide c = static_cast<PlanWide>(cross < 0 ? -cross : cross);
  const Words sq = Mul(FromWide(c), FromWide(c));
  return {{sq.w[0], sq.w[1], sq.w[2]}, len2};
}

int CompareDistance2(const PlanDistance2& d, const PlanDistance2& e) {
  // Both products stay below 2^130 * 2^66.
  return Compare(Mul(NumOf(d), FromWide(e.den)), Mul(NumOf(e), FromWide(d.den)));
}

bool Distance2AtMost(const PlanDistance2& d, PlanWide limit2) {
  // limit2 * den stays below 2^128 * 2^66.
  return Compare(NumOf(d), Mul(FromWide(limit2), FromWide(d.den))) <= 0;
}

PlanGrid BuildPlanGrid(const Tmap* map, const uint8_t* sectors) {
  PlanGrid g;
  g.box = LevelBox(map);
  g.wallbox.assign(map->numwalls, kNoBox);
  for (uint32_t w = 0; w < map->numwalls; ++w) {
    PlanPoint a, b;
    if (Segment(map, static_cast<int32_t>(w), &a, &b))
      g.wallbox[w] = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                      std::max(a.y, b.y), false};
  }
  g.sectorbox.assign(map->numsectors, kNoBox);
  if (map->numsectors && map->numwalls) {
    const BoxTree tree(g.wallbox);
    for (uint32_t s = 0; s < map->numsectors; ++s) {
      int32_t first, last;
      if ((!sectors || sectors[s]) && SectorRun(map, static_cast<int32_t>(s), &first, &last))
        g.sectorbox[s] = tree.Query(static_cast<size_t>(first), static_cast<size_t>(last));
    }
  }
  if (g.box.empty) {
    g.wallstart.assign(1, 0);
    g.sectorstart.assign(1, 0);
    return g;
  }
  // About one cell per wall (at most 65536), square cells; a long thin level gets a single
  // row rather than cells of no height.
  const uint64_t target = std::clamp<uint64_t>(map->numwalls, 1, 65536);
  const uint64_t width = static_cast<uint64_t>(int64_t{g.box.maxx} - g.box.minx) + 1;
  const uint64_t height = static_cast<uint64_t>(int64_t{g.box.maxy} - g.box.miny) + 1;
  const double guess = std::sqrt(static_cast<double>(width) * static_cast<double>(height) /
                                 static_cast<double>(target));
  g.side = std::max<uint64_t>(1, static_cast<uint64_t>(guess));
  for (;;) {
    const uint64_t cols = (width - 1) / g.side + 1, rows = (height - 1) / g.side + 1;
    if (static_cast<PlanWide>(cols) * rows <= 2 * target) {
      g.cols = static_cast<uint32_t>(cols);
      g.rows = static_cast<uint32_t>(rows);
      break;
    }
    g.side *= 2;  // at most about 33 times: a side of 2^33 makes one cell
  }
  File(g, g.wallbox, &g.wallstart, &g.walls, &g.widewalls);
  File(g, g.sectorbox, &g.sectorstart, &g.sectors, &g.widesectors);
  return g;
}

uint64_t GridSectorsAt(const PlanGrid& grid, PlanPoint p, std::vector<int32_t>* out) {
  const CellRange r = Cells(grid, p.x, p.y, p.x, p.y);
  return Gather(
      grid, r, grid.sectorstart, grid.sectors, grid.widesectors, grid.sectorbox,
      [p](const PlanBox& b) { return Holds(b, p); }, out);
}

uint64_t GridWallsNear(const PlanGrid& grid, PlanPoint p, uint32_t r, std::vector<int32_t>* out) {
  const int64_t x0 = int64_t{p.x} - r, x1 = int64_t{p.x} + r;
  const int64_t y0 = int64_t{p.y} - r, y1 = int64_t{p.y} + r;
  const CellRange cells = Cells(grid, x0, y0, x1, y1);
  return Gather(
      grid, cells, grid.wallstart, grid.walls, grid.widewalls, grid.wallbox,
      [&](const PlanBox& b) {
        return !b.empty && b.maxx >= x0 && b.minx <= x1 && b.maxy >= y0 && b.miny <= y1;
      },
      out);
}
