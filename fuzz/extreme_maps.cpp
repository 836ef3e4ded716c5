// Writes extreme map files and tile-name files byte by byte, for the whole-program checks.
//
// Every file is laid out by hand (little-endian, the version-7 record sizes 16/40/32/44), so
// that counts can lie and indices can point anywhere without going through the level code.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Byte buffer that puts the low byte first whatever the host's order: u32(0x11223344) appends 44
// 33 22 11. Each wider writer is built from the narrower one, so u8 does all the appending and
// cutting.
struct Out {
  std::vector<uint8_t> b;
  void u8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
  void u16(uint32_t v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(uint32_t v) {
    u16(v);
    u16(v >> 16);
  }
  // Takes 32 bits and keeps the low 16 without a range check, so -1 becomes FF FF and 40000 is
  // stored as its bit pattern.
  void i16(int32_t v) { u16(static_cast<uint32_t>(v)); }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
};

// A small deterministic generator, so the files are the same on every run.
struct Lcg {
  // Each level maker has its own generator starting from this seed, so the records of Noise(300)
  // equal the first 300 of Noise(65535).
  uint64_t s = 0x2545F4914F6CDD1DULL;
  uint32_t next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    // The high half is returned because the low bits of a generator modulo a power of two repeat
    // after short periods.
    return static_cast<uint32_t>(s >> 32);
  }
};

struct Sector {
  int32_t wallptr = 0, wallnum = 0, ceilingz = -8192, floorz = 8192;
  uint32_t ceilingstat = 0, floorstat = 0, picnum = 0, lotag = 0, hitag = 0;
};
struct Wall {
  // -1 means no link. point2 has no usable default, so a maker that wants closed outlines must set
  // it.
  int32_t x = 0, y = 0, point2 = -1, nextwall = -1, nextsector = -1;
  uint32_t cstat = 0;
  int32_t picnum = 0, overpicnum = 0, pal = 0;
  uint32_t lotag = 0, hitag = 0;
};
struct Sprite {
  int32_t x = 0, y = 0, z = 0;
  uint32_t cstat = 0;
  int32_t picnum = 0, pal = 0;
  uint32_t xrepeat = 64, yrepeat = 64;
  int32_t sectnum = -1, statnum = 0, ang = 0, owner = -1;
  uint32_t lotag = 0, hitag = 0;
};
struct Start {
  int32_t x = 0, y = 0, z = 0, angle = 0, sect = 0;
};

// Appends 16 bytes: three 32-bit coordinates, then two 16-bit fields.
void PutStart(Out& o, const Start& p) {
  o.i32(p.x);
  o.i32(p.y);
  o.i32(p.z);
  o.i16(p.angle);
  o.i16(p.sect);
}

void PutSector(Out& o, const Sector& s) {
  size_t at = o.b.size();
  o.i16(s.wallptr);
  o.i16(s.wallnum);
  o.i32(s.ceilingz);
  o.i32(s.floorz);
  o.u16(s.ceilingstat);
  o.u16(s.floorstat);
  // The one picnum of the record goes to both the ceiling and the floor.
  o.i16(s.picnum);  // ceilingpicnum
  o.i16(0);         // ceilingheinum
  o.u32(0);         // shade, pal, panning
  o.i16(s.picnum);  // floorpicnum
  o.i16(0);         // floorheinum
  o.u32(0);         // shade, pal, panning
  o.u16(0);         // visibility, filler
  o.u16(s.lotag);
  o.u16(s.hitag);
  o.u16(0);  // extra
  // A field missed or written at the wrong width would shift every later record, so a wrong size
  // stops the program.
  if (o.b.size() - at != 40) abort();
}

void PutWall(Out& o, const Wall& w) {
  size_t at = o.b.size();
  o.i32(w.x);
  o.i32(w.y);
  o.i16(w.point2);
  o.i16(w.nextwall);
  o.i16(w.nextsector);
  o.u16(w.cstat);
  o.i16(w.picnum);
  o.i16(w.overpicnum);
  o.u8(0);      // shade
  o.u8(w.pal);  // pal
  o.u8(8);      // xrepeat
  o.u8(8);      // yrepeat
  o.u16(0);     // panning
  o.u16(w.lotag);
  o.u16(w.hitag);
  o.u16(0);  // extra
  if (o.b.size() - at != 32) abort();
}

void PutSprite(Out& o, const Sprite& s) {
  size_t at = o.b.size();
  o.i32(s.x);
  o.i32(s.y);
  o.i32(s.z);
  o.u16(s.cstat);
  o.i16(s.picnum);
  o.u8(0);      // shade
  // Only the low byte survives, so a pal of -1 is stored as 255.
  o.u8(s.pal);  // pal
  o.u8(32);     // clipdist
  o.u8(0);      // filler
  o.u8(s.xrepeat);
  o.u8(s.yrepeat);
  o.u16(0);  // offsets
  o.i16(s.sectnum);
  o.i16(s.statnum);
  o.i16(s.ang);
  o.i16(s.owner);
  o.u16(0);  // xvel
  o.u16(0);  // yvel
  o.u16(0);  // zvel
  o.u16(s.lotag);
  o.u16(s.hitag);
  o.u16(0);  // extra
  if (o.b.size() - at != 44) abort();
}

// The level before it becomes bytes. The record counts are not stored here; they come from the
// vector sizes when Image runs, so a count that lies has to be built by hand, as main does.
struct Level {
  int32_t version = 7;
  Start start;
  std::vector<Sector> sectors;
  std::vector<Wall> walls;
  std::vector<Sprite> sprites;
};

// Lays the parts out in file order, each array behind its own 16-bit count, for 26 + 40 * sectors
// + 32 * walls + 44 * sprites bytes. An array may hold at most 65535 records: 65536 would be
// announced as 0 with the records still following.
Out Image(const Level& l) {
  Out o;
  o.i32(l.version);
  PutStart(o, l.start);
  o.u16(static_cast<uint32_t>(l.sectors.size()));
  for (const Sector& s : l.sectors) PutSector(o, s);
  o.u16(static_cast<uint32_t>(l.walls.size()));
  for (const Wall& w : l.walls) PutWall(o, w);
  o.u16(static_cast<uint32_t>(l.sprites.size()));
  for (const Sprite& s : l.sprites) PutSprite(o, s);
  return o;
}

// Set by main before the first Save, which puts it in front of every file name.
std::string dir;

void Save(const char* name, const std::vector<uint8_t>& bytes) {
  std::string path = dir + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  // The result of fclose counts too, since buffered bytes may fail to reach the disk only then. An
  // empty vector passes, as 0 bytes written equals 0 asked, and leaves an empty file.
  if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
    perror(path.c_str());
    exit(1);
  }
}

void Save(const char* name, const Level& l) { Save(name, Image(l).b); }

// Tiles that the plan colours differently, for sprites spread over a level.
const int32_t kTiles[] = {1, 9, 40, 60, 100, 1247, 1267, 1405, 1700, 2809, 502, 621, 3000, 0};

// 65535 walls as 16383 square rooms and one triangle on a 128 by 128 grid, and 65535 sprites
// spread over them: a sound level at the format's extreme.
Level Stress() {
  Level l;
  // A room is narrower than its cell, so neighbours stand 256 units apart, share no wall and keep
  // nextwall at -1.
  const int32_t cell = 1024, side = 768;
  for (int c = 0; c < 128 * 128; ++c) {
    int32_t x0 = (c % 128) * cell, y0 = (c / 128) * cell;
    // 16383 * 4 + 3 = 65535, the largest count that 16 bits hold; a fourth wall in the last room
    // would wrap it to 0.
    int n = c == 128 * 128 - 1 ? 3 : 4;
    int32_t first = static_cast<int32_t>(l.walls.size());
    Sector s;
    s.wallptr = first;
    s.wallnum = n;
    s.floorz = 8192 + (c % 7) * 1024;
    s.ceilingz = -8192 - (c % 5) * 1024;
    s.floorstat = (c % 97) == 0 ? 2 : 0;
    l.sectors.push_back(s);
    const int32_t px[] = {x0, x0 + side, x0 + side, x0};
    const int32_t py[] = {y0, y0, y0 + side, y0 + side};
    for (int k = 0; k < n; ++k) {
      Wall w;
      w.x = px[k];
      w.y = py[k];
      // The modulo closes the loop: the first room's walls lead to 1, 2, 3, 0 and the final
      // triangle's to 65533, 65534, 65532.
      w.point2 = first + (k + 1) % n;
      // The first match wins, so room 143, divisible by both 11 and 13, gets 0x0001.
      w.cstat = (c % 11 == 0) ? 0x0001 : (c % 13 == 0) ? 0x0010 : (c % 17 == 0) ? 0x0020 : 0;
      w.overpicnum = (c % 19 == 0) ? 560 : 0;
      w.picnum = c % 3;
      l.walls.push_back(w);
    }
  }
  Lcg r;
  for (int i = 0; i < 65535; ++i) {
    // Four sprites to a room; the last room, 16383, gets the remaining three.
    int c = i / 4;
    Sprite s;
    // Offsets run from 64 to 703, inside the 768-unit square of the room.
    s.x = (c % 128) * cell + 64 + static_cast<int32_t>(r.next() % 640);
    s.y = (c / 128) * cell + 64 + static_cast<int32_t>(r.next() % 640);
    s.picnum = kTiles[i % (sizeof kTiles / sizeof kTiles[0])];
    s.pal = (i % 29 == 0) ? 1 : (s.picnum == 60 ? (i % 3 == 0 ? 21 : 23) : 0);
    s.cstat = (i % 23 == 0) ? 0x0001 : (i % 31 == 0) ? 0x0010 : (i % 37 == 0) ? 0x0020 : 0;
    // Added to whatever the line above chose: sprite 0 ends up with 0x0081.
    if (i % 41 == 0) s.cstat |= 0x0080;
    s.ang = static_cast<int32_t>(r.next() % 2048);
    // The generator advances here only for tile 1, so changing kTiles also changes the random
    // values of later sprites.
    s.lotag = s.picnum == 1 ? r.next() % 40 : 0;
    s.hitag = s.picnum == 9 ? 40 : 0;
    s.sectnum = c;
    l.sprites.push_back(s);
  }
  // Column 64 of row 64, which is sector 128 * 64 + 64 = 8256; the offset of 300 lies inside that
  // room.
  l.start = {64 * cell + 300, 64 * cell + 300, 0, 512, 128 * 64 + 64};
  return l;
}

// Every field of every record drawn from the generator: nothing agrees with anything.
Level Noise(int n) {
  Level l;
  Lcg r;
  for (int i = 0; i < n; ++i) {
    Sector s;
    s.wallptr = static_cast<int16_t>(r.next());
    // Between 0 and 63 walls, while wallptr may be any 16-bit value, negative ones included.
    s.wallnum = static_cast<int16_t>(r.next() % 64);
    s.ceilingz = static_cast<int32_t>(r.next());
    s.floorz = static_cast<int32_t>(r.next());
    s.ceilingstat = r.next();
    s.floorstat = r.next();
    l.sectors.push_back(s);
    Wall w;
    w.x = static_cast<int32_t>(r.next());
    w.y = static_cast<int32_t>(r.next());
    w.point2 = static_cast<int16_t>(r.next());
    w.nextwall = static_cast<int16_t>(r.next());
    w.nextsector = static_cast<int16_t>(r.next());
    w.cstat = r.next();
    w.picnum = static_cast<int16_t>(r.next());
    // Every ninth wall gets 560 and draws nothing from the generator for this field.
    w.overpicnum = (i % 9 == 0) ? 560 : static_cast<int16_t>(r.next());
    l.walls.push_back(w);
    Sprite p;
    p.x = static_cast<int32_t>(r.next());
    p.y = static_cast<int32_t>(r.next());
    p.z = static_cast<int32_t>(r.next());
    p.cstat = r.next();
    p.picnum = static_cast<int16_t>(r.next() % 3000);
    p.pal = static_cast<int8_t>(r.next());
    p.xrepeat = r.next() & 255;
    p.yrepeat = r.next() & 255;
    p.sectnum = static_cast<int16_t>(r.next());
    p.ang = static_cast<int16_t>(r.next());
    p.lotag = r.next() & 0xFFFF;
    p.hitag = r.next() & 0xFFFF;
    l.sprites.push_back(p);
  }
  // Braced values are evaluated left to right, so the order of these draws is fixed.
  l.start = {static_cast<int32_t>(r.next()), static_cast<int32_t>(r.next()), 0,
             static_cast<int16_t>(r.next()), static_cast<int16_t>(r.next())};
  return l;
}

// Records of the given count whose every index (and wall count) holds the one value.
Level AllIndices(int32_t v, int n) {
  Level l;
  for (int i = 0; i < n; ++i) {
    Sector s;
    // What v means depends on n: 32767 lies outside 64 records but inside 65535. With the larger
    // count, 32767 + 32767 = 65534 still fits the wall array, while -32768 read as unsigned gives
    // 32768 + 32768 = 65536, one too many.
    s.wallptr = v;
    s.wallnum = v;
    l.sectors.push_back(s);
    Wall w;
    w.x = i * 64;
    w.y = (i % 7) * 64;
    w.point2 = v;
    w.nextwall = v;
    w.nextsector = v;
    w.cstat = i % 2 ? 0x0021 : 0;
    l.walls.push_back(w);
    Sprite p;
    p.x = i * 64;
    p.y = 100 + (i % 5) * 64;
    p.picnum = kTiles[i % (sizeof kTiles / sizeof kTiles[0])];
    p.sectnum = v;
    p.owner = v;
    p.statnum = v;
    p.hitag = static_cast<uint16_t>(v);
    l.sprites.push_back(p);
  }
  l.start = {0, 0, 0, static_cast<int16_t>(v), static_cast<int16_t>(v)};
  return l;
}

// Positions and heights at the ends of the 32-bit range.
Level Extremes() {
  Level l;
  const int32_t e[] = {INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1, 0, -1};
  const int ne = sizeof e / sizeof e[0];
  for (int i = 0; i < 64; ++i) {
    Sector s;
    s.wallptr = (i * 4) % 256;
    s.wallnum = 4;
    // Floor and ceiling take neighbouring entries of e, so sector 0 has its floor at INT32_MIN and
    // its ceiling at INT32_MAX, a difference that overflows 32 bits.
    s.floorz = e[i % ne];
    s.ceilingz = e[(i + 1) % ne];
    l.sectors.push_back(s);
  }
  for (int i = 0; i < 256; ++i) {
    Wall w;
    w.x = e[i % ne];
    // y moves on once per full round of x, so 36 records in a row cover every pair of values from
    // e.
    w.y = e[(i / ne) % ne];
    w.point2 = (i / 4) * 4 + (i + 1) % 4;
    // The links agree with each other: wall 0 names wall 255 in sector 63, and wall 255 names wall
    // 0 in sector 0.
    w.nextwall = 255 - i;
    w.nextsector = (255 - i) / 4;
    // Gives varied flag patterns: 15 yields 0xFFFF, and anything above 16 bits is cut when
    // written.
    w.cstat = static_cast<uint32_t>(i) * 0x1111u;
    w.overpicnum = i % 3 ? 560 : 0;
    l.walls.push_back(w);
  }
  for (int i = 0; i < 256; ++i) {
    Sprite p;
    p.x = e[i % ne];
    p.y = e[(i / ne) % ne];
    p.z = e[(i + 2) % ne];
    p.picnum = kTiles[i % (sizeof kTiles / sizeof kTiles[0])];
    p.cstat = static_cast<uint32_t>(i) * 0x0111u;
    // With the next line this gives all four mixes of 0 and 255; sprite 2 has both at 0, sprite 3
    // both at 255.
    p.xrepeat = i % 2 ? 255 : 0;
    p.yrepeat = i % 3 ? 0 : 255;
    p.ang = static_cast<int16_t>(e[i % ne]);
    p.sectnum = i % 64;
    l.sprites.push_back(p);
  }
  l.start = {INT32_MIN, INT32_MAX, INT32_MIN, -32768, -1};
  return l;
}

// Sectors that all list one long wall run (a loop of `walls` walls round a circle), as a
// hostile level does to make every walk over sectors' walls quadratic. shape 0: every sector
// lists the whole run; 1: runs that overlap but differ (each starts somewhere in the first
// half and stops short of the end by a little); 2: runs nested round the middle of the loop.
// Every wall and sector has tile 0 and lotag 7, so one find or link matches them all.
Level SharedRun(int sectors, int walls, int shape) {
  Level l;
  const double radius = 1 << 20;
  for (int i = 0; i < walls; ++i) {
    Wall w;
    const double a = 6.283185307179586 * i / walls;
    w.x = static_cast<int32_t>(std::lround(radius * std::cos(a)));
    w.y = static_cast<int32_t>(std::lround(radius * std::sin(a)));
    w.point2 = (i + 1) % walls;
    w.lotag = 7;
    l.walls.push_back(w);
  }
  for (int s = 0; s < sectors; ++s) {
    Sector c;
    c.lotag = 7;
    if (shape == 0) {
      c.wallptr = 0;
      c.wallnum = walls;
    } else if (shape == 1) {
      c.wallptr = s % (walls / 2);
      c.wallnum = walls - c.wallptr - s % 97;
    } else {
      c.wallptr = (s % (walls / 2)) / 2;
      c.wallnum = walls - 2 * c.wallptr;
    }
    l.sectors.push_back(c);
  }
  l.start = {0, 0, 0, 0, 0};
  return l;
}

// The first 22 bytes of a file, ending right after the sector count. With a count of 0, the next
// two bytes appended are the wall count.
std::vector<uint8_t> Header(uint32_t numsectors) {
  Out o;
  o.i32(7);
  PutStart(o, Start{});
  o.u16(numsectors);
  return o.b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: extreme_maps OUTDIR\n");
    return 2;
  }
  dir = argv[1];

  Save("stress.map", Stress());
  Save("noise65535.map", Noise(65535));
  Save("noise300.map", Noise(300));
  Save("extremes.map", Extremes());
  const int32_t indices[] = {-1, 32767, -32768};
  const char* small[] = {"index_m1.map", "index_32767.map", "index_m32768.map"};
  const char* full[] = {"index_m1_65535.map", "index_32767_65535.map", "index_m32768_65535.map"};
  for (int k = 0; k < 3; ++k) {
    Save(small[k], AllIndices(indices[k], 64));
    Save(full[k], AllIndices(indices[k], 65535));
  }

  // Counts that lie: 65535 records announced, nothing behind them.
  Save("sectors65535_empty.map", Header(65535));
  {
    std::vector<uint8_t> b = Header(0);
    b.push_back(0xFF);
    b.push_back(0xFF);
    Save("walls65535_empty.map", b);
  }
  {
    std::vector<uint8_t> b = Header(0);
    b.insert(b.end(), {0, 0, 0xFF, 0xFF});
    Save("sprites65535_empty.map", b);
  }
  // Cut in the middle of the sprites of the stress level, and after one byte.
  {
    std::vector<uint8_t> b = Image(Stress()).b;
    b.resize(b.size() - 65535 * 44 / 2 - 3);
    Save("stress_cut.map", b);
    b.resize(1);
    Save("one_byte.map", b);
  }
  Save("empty.map", std::vector<uint8_t>{});

  // 65535 sectors over one run of 32767 walls (4 MB), the same with differing runs, and a
  // small one for the fuzz seeds.
  Save("shared_run.map", SharedRun(65535, 32767, 0));
  Save("shared_runs_overlap.map", SharedRun(65535, 32767, 1));
  Save("shared_runs_nested.map", SharedRun(65535, 32767, 2));
  Save("shared_run_small.map", SharedRun(300, 200, 1));

  // Tile-name files: a megabyte with no line end; a megabyte of definitions; one 10 kB token.
  {
    std::string s;
    while (s.size() < (1u << 20)) s += "#define SPARKLEDUST 12 ";
    Save("names_1mb_one_line.h", std::vector<uint8_t>(s.begin(), s.end()));
    std::string t = "// invented names\n";
    for (int i = 0; t.size() < (1u << 20); ++i)
      t += "#define INVENTED" + std::to_string(i) + " " + std::to_string(i % 4000) + "\r\n";
    Save("names_1mb_lines.h", std::vector<uint8_t>(t.begin(), t.end()));
    std::string u = "// one long token\n#define ";
    u += std::string(10240, 'Q');
    u += " 40\n#define AFTERLONG 9\n\n";
    Save("names_long_token.h", std::vector<uint8_t>(u.begin(), u.end()));
  }
  return 0;
}
