// Map file reading and writing: byte layout, read pieces, totals, traces and failures.
#include "map/mapio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "map/mapbuild.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/speaker.h"
#include "support/support.h"

namespace {

// Little-endian helpers for hand-made file images.
void Put16(std::string& s, uint16_t v) {
  // The low byte goes first whatever the host's byte order, so 0x1234 is appended as 34 12.
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
  // The shifts run 0, 8, 16, 24, so 0x01020304 is appended as 04 03 02 01.
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Deterministic filler bytes.
std::string Noise(size_t n, uint32_t seed) {
  // The C++ standard fixes the output of mt19937 for a given seed, so the same n and seed give the
  // same bytes with any library. The low byte of each draw is taken directly, because the standard
  // distributions carry no such promise.
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

// A file image: header, then each array of the given bytes behind its count.
std::string Image(uint32_t version, const std::string& start, uint16_t s,
                  const std::string& sectors, uint16_t w, const std::string& walls, uint16_t n,
                  const std::string& sprites) {
  // The counts are passed apart from the record bytes and nothing checks that they agree. Tests
  // rely on this to promise records that are not there. Version, start and the three counts take 4
  // + 16 + 3 * 2 = 26 bytes when start is 16 bytes long, as the format needs.
  std::string f;
  Put32(f, version);
  f += start;
  Put16(f, s);
  f += sectors;
  Put16(f, w);
  f += walls;
  Put16(f, n);
  f += sprites;
  return f;
}

// Loads the bytes through a scratch file into a fresh map; the caller frees it.
Tmap* LoadBytes(const std::string& bytes) {
  // LoadMap hands back the map together with a file that is still open. The handle is closed here,
  // so the caller is left with the map alone.
  std::string path = WriteFile(ScratchDir() + "/in.map", bytes);
  MapFile f = LoadMap(path.c_str());
  EXPECT_GT(f.handle, 0);
  DosClose(f.handle);
  return f.map;
}

// Bytes 1, 2, 3, ... so that every field's value tells where it was read from.
std::string Ramp(size_t n) {
  // Values stay below 0x80 up to a length of 127. The longest record passed in is 44 bytes, so no
  // byte has its sign bit set.
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i + 1);
  return s;
}

// The little-endian value of ramp bytes offset+1 .. offset+width.
int64_t RampValue(int offset, int width) {
  // Built from the most significant byte down, since the last byte in the file weighs most. For
  // offset 4 and width 2 the bytes are 5 and 6, and the loop gives 6 and then 6 * 256 + 5 = 1541,
  // which is 0x0605.
  int64_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = v * 256 + offset + 1 + i;
  return v;
}

enum Record { START, SECTOR, WALL, SPRITE };

// One field of the file format: where it must lie in its record, and a reader that fetches it from
// a loaded map. Results are widened to int64_t so that one comparison serves fields of differing
// width and signedness.
struct FieldCase {
  const char* name;
  Record record;
  // Counted from the start of the record, not of the file. The ramp starts again at 1 in each
  // record, so RampValue needs no knowledge of what comes before.
  int offset;
  int width;
  std::function<int64_t(const Tmap*)> read;
};

TEST(MapLayout, EveryFieldIsReadFromItsOffset) {
  // Within a record the rows follow one another without gaps: an offset is the previous offset
  // plus the previous width. The last rows end at 16, 40, 32 and 44 bytes, the record sizes used
  // for the image below. A new or resized field has to keep that chain intact.
  const std::vector<FieldCase> cases = {
      {"posx", START, 0, 4, [](const Tmap* m) { return m->playerstart.posx; }},
      {"posy", START, 4, 4, [](const Tmap* m) { return m->playerstart.posy; }},
      {"posz", START, 8, 4, [](const Tmap* m) { return m->playerstart.posz; }},
      {"angle", START, 12, 2, [](const Tmap* m) { return m->playerstart.angle; }},
      {"cursectnum", START, 14, 2, [](const Tmap* m) { return m->playerstart.cursectnum; }},
      {"wallptr", SECTOR, 0, 2, [](const Tmap* m) { return m->sector[0].wallptr; }},
      {"wallnum", SECTOR, 2, 2, [](const Tmap* m) { return m->sector[0].wallnum; }},
      {"ceilingz", SECTOR, 4, 4, [](const Tmap* m) { return m->sector[0].ceilingz; }},
      {"floorz", SECTOR, 8, 4, [](const Tmap* m) { return m->sector[0].floorz; }},
      {"ceilingstat", SECTOR, 12, 2,
       [](const Tmap* m) { return FlagWord(m->sector[0].ceilingstat); }},
      {"floorstat", SECTOR, 14, 2, [](const Tmap* m) { return FlagWord(m->sector[0].floorstat); }},
      {"ceilingpicnum", SECTOR, 16, 2, [](const Tmap* m) { return m->sector[0].ceilingpicnum; }},
      {"ceilingheinum", SECTOR, 18, 2, [](const Tmap* m) { return m->sector[0].ceilingheinum; }},
      {"ceilingshade", SECTOR, 20, 1, [](const Tmap* m) { return m->sector[0].ceilingshade; }},
      {"ceilingpal", SECTOR, 21, 1, [](const Tmap* m) { return m->sector[0].ceilingpal; }},
      {"ceilingxpanning", SECTOR, 22, 1,
       [](const Tmap* m) { return m->sector[0].ceilingxpanning; }},
      {"ceilingypanning", SECTOR, 23, 1,
       [](const Tmap* m) { return m->sector[0].ceilingypanning; }},
      {"floorpicnum", SECTOR, 24, 2, [](const Tmap* m) { return m->sector[0].floorpicnum; }},
      {"floorheinum", SECTOR, 26, 2, [](const Tmap* m) { return m->sector[0].floorheinum; }},
      {"floorshade", SECTOR, 28, 1, [](const Tmap* m) { return m->sector[0].floorshade; }},
      {"floorpal", SECTOR, 29, 1, [](const Tmap* m) { return m->sector[0].floorpal; }},
      {"floorxpanning", SECTOR, 30, 1, [](const Tmap* m) { return m->sector[0].floorxpanning; }},
      {"floorypanning", SECTOR, 31, 1, [](const Tmap* m) { return m->sector[0].floorypanning; }},
      {"visibility", SECTOR, 32, 1, [](const Tmap* m) { return m->sector[0].visibility; }},
      {"sector filler", SECTOR, 33, 1, [](const Tmap* m) { return m->sector[0].filler; }},
      {"sector lotag", SECTOR, 34, 2, [](const Tmap* m) { return m->sector[0].lotag; }},
      {"sector hitag", SECTOR, 36, 2, [](const Tmap* m) { return m->sector[0].hitag; }},
      {"sector extra", SECTOR, 38, 2, [](const Tmap* m) { return m->sector[0].extra; }},
      {"wall x", WALL, 0, 4, [](const Tmap* m) { return m->wall[0].x; }},
      {"wall y", WALL, 4, 4, [](const Tmap* m) { return m->wall[0].y; }},
      {"point2", WALL, 8, 2, [](const Tmap* m) { return m->wall[0].point2; }},
      {"nextwall", WALL, 10, 2, [](const Tmap* m) { return m->wall[0].nextwall; }},
      {"nextsector", WALL, 12, 2, [](const Tmap* m) { return m->wall[0].nextsector; }},
      {"wall cstat", WALL, 14, 2, [](const Tmap* m) { return FlagWord(m->wall[0].cstat); }},
      {"wall picnum", WALL, 16, 2, [](const Tmap* m) { return m->wall[0].picnum; }},
      {"overpicnum", WALL, 18, 2, [](const Tmap* m) { return m->wall[0].overpicnum; }},
      {"wall shade", WALL, 20, 1, [](const Tmap* m) { return m->wall[0].shade; }},
      {"wall pal", WALL, 21, 1, [](const Tmap* m) { return m->wall[0].pal; }},
      {"wall xrepeat", WALL, 22, 1, [](const Tmap* m) { return m->wall[0].xrepeat; }},
      {"wall yrepeat", WALL, 23, 1, [](const Tmap* m) { return m->wall[0].yrepeat; }},
      {"xpanning", WALL, 24, 1, [](const Tmap* m) { return m->wall[0].xpanning; }},
      {"ypanning", WALL, 25, 1, [](const Tmap* m) { return m->wall[0].ypanning; }},
      {"wall lotag", WALL, 26, 2, [](const Tmap* m) { return m->wall[0].lotag; }},
      {"wall hitag", WALL, 28, 2, [](const Tmap* m) { return m->wall[0].hitag; }},
      {"wall extra", WALL, 30, 2, [](const Tmap* m) { return m->wall[0].extra; }},
      {"sprite x", SPRITE, 0, 4, [](const Tmap* m) { return m->sprite[0].x; }},
      {"sprite y", SPRITE, 4, 4, [](const Tmap* m) { return m->sprite[0].y; }},
      {"sprite z", SPRITE, 8, 4, [](const Tmap* m) { return m->sprite[0].z; }},
      {"sprite cstat", SPRITE, 12, 2, [](const Tmap* m) { return FlagWord(m->sprite[0].cstat); }},
      {"sprite picnum", SPRITE, 14, 2, [](const Tmap* m) { return m->sprite[0].picnum; }},
      {"sprite shade", SPRITE, 16, 1, [](const Tmap* m) { return m->sprite[0].shade; }},
      {"sprite pal", SPRITE, 17, 1, [](const Tmap* m) { return m->sprite[0].pal; }},
      {"clipdist", SPRITE, 18, 1, [](const Tmap* m) { return m->sprite[0].clipdist; }},
      {"sprite filler", SPRITE, 19, 1, [](const Tmap* m) { return m->sprite[0].filler; }},
      {"sprite xrepeat", SPRITE, 20, 1, [](const Tmap* m) { return m->sprite[0].xrepeat; }},
      {"sprite yrepeat", SPRITE, 21, 1, [](const Tmap* m) { return m->sprite[0].yrepeat; }},
      {"xoffset", SPRITE, 22, 1, [](const Tmap* m) { return m->sprite[0].xoffset; }},
      {"yoffset", SPRITE, 23, 1, [](const Tmap* m) { return m->sprite[0].yoffset; }},
      {"sectnum", SPRITE, 24, 2, [](const Tmap* m) { return m->sprite[0].sectnum; }},
      {"statnum", SPRITE, 26, 2, [](const Tmap* m) { return m->sprite[0].statnum; }},
      {"ang", SPRITE, 28, 2, [](const Tmap* m) { return m->sprite[0].ang; }},
      {"owner", SPRITE, 30, 2, [](const Tmap* m) { return m->sprite[0].owner; }},
      {"xvel", SPRITE, 32, 2, [](const Tmap* m) { return m->sprite[0].xvel; }},
      {"yvel", SPRITE, 34, 2, [](const Tmap* m) { return m->sprite[0].yvel; }},
      {"zvel", SPRITE, 36, 2, [](const Tmap* m) { return m->sprite[0].zvel; }},
      {"sprite lotag", SPRITE, 38, 2, [](const Tmap* m) { return m->sprite[0].lotag; }},
      {"sprite hitag", SPRITE, 40, 2, [](const Tmap* m) { return m->sprite[0].hitag; }},
      {"sprite extra", SPRITE, 42, 2, [](const Tmap* m) { return m->sprite[0].extra; }},
  };
  // Each record's bytes ramp from 1, all below 0x80, so signedness plays no part here.
  Tmap* map = LoadBytes(Image(7, Ramp(16), 1, Ramp(40), 1, Ramp(32), 1, Ramp(44)));
  // These are assertions, not expectations, because the readers below go straight to element 0 of
  // each array.
  ASSERT_EQ(map->numsectors, 1);
  ASSERT_EQ(map->numwalls, 1);
  ASSERT_EQ(map->numsprites, 1);
  // For example ceilingstat, at offset 12 with width 2, covers ramp bytes 13 and 14 and must read
  // as 14 * 256 + 13 = 3597. A field shifted by even one byte gives another number.
  for (const auto& c : cases) EXPECT_EQ(c.read(map), RampValue(c.offset, c.width)) << c.name;
  MapFree(map);
}

TEST(MapLayout, HeaderAndCountsSitWhereTheCountsPutThem) {
  // Three sectors, two walls, one sprite: the counts land at 20, 22 + 40S and 24 + 40S + 32W.
  std::string sectors = Noise(3 * 40, 1), walls = Noise(2 * 32, 2), sprites = Noise(44, 3);
  // Four different bytes in the version make a wrong byte order visible. Noise in the records does
  // the same for a misplaced array.
  std::string bytes = Image(0x01020304, Noise(16, 4), 3, sectors, 2, walls, 1, sprites);
  // That is 26 + 120 + 64 + 44 = 254 bytes, with the counts at 20, 142 and 208.
  ASSERT_EQ(bytes.size(), 26u + 40 * 3 + 32 * 2 + 44);
  Tmap* map = LoadBytes(bytes);
  EXPECT_EQ(map->version, 0x01020304);
  EXPECT_EQ(map->numsectors, 3);
  EXPECT_EQ(map->numwalls, 2);
  EXPECT_EQ(map->numsprites, 1);
  // The arrays are compared as raw memory, which holds only while the structs have the very layout
  // of the file: no padding, and the same order and width of fields. The explicit length is needed
  // because the bytes may include zeros.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(map->sector), sectors.size()), sectors);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(map->wall), walls.size()), walls);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(map->sprite), sprites.size()), sprites);
  MapFree(map);
}

TEST(MapLayout, CountsAreUnsignedLittleEndian) {
  // 0x1234 would come out as 13330 if the bytes were swapped, and 0xFFFF as -1 if the count were
  // signed.
  struct Case {
    uint16_t count;
    uint16_t expected;
  } cases[] = {{0x1234, 4660}, {0xFFFF, 65535}, {0x0000, 0}};
  for (const auto& c : cases) {
    // Only the count is in the file; the records behind it are missing.
    Tmap* map = LoadBytes(Image(7, std::string(16, '\0'), 0, "", 0, "", c.count, ""));
    // The count is kept as the file states it, even though no sprite record follows to back it up.
    EXPECT_EQ(map->numsprites, c.expected) << c.count;
    MapFree(map);
  }
}

TEST(MapLayout, NoSpritesEndsWithZeroCount) {
  Tmap* map = MapNew();
  MapPoint square[] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}};
  MapAddSector(map, square, 4, 0, -8192);
  std::string bytes = MapBytes(map);
  // One sector and four walls: 26 + 40 + 128 = 194 bytes.
  ASSERT_EQ(bytes.size(), 26u + 40 + 32 * 4);
  // With no sprites behind it, the sprite count is the last thing in the file.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string(2, '\0'));
  // The sector count follows version and start, at 4 + 16 = 20. The length 2 is given explicitly
  // because a plain literal would stop at its zero byte.
  EXPECT_EQ(bytes.substr(20, 2), std::string("\x01\x00", 2));
  MapFree(map);
  // Loading it back reads an empty sprite array.
  Tmap* again = LoadBytes(bytes);
  EXPECT_EQ(again->numsprites, 0);
  // An empty array still has a block of its own, so the pointer is not null even when the count is
  // 0.
  EXPECT_NE(again->sprite, nullptr);
  MapFree(again);
}

TEST(MapLayout, ByteSignednessFollowsTheRecord) {
  // Zero-filled records of the exact file size, so the single byte set below is the only one that
  // is not 0.
  std::string wall(32, '\0'), sprite(44, '\0');
  wall[22] = '\x80';    // wall xrepeat, signed
  sprite[20] = '\x80';  // sprite xrepeat, unsigned
  Tmap* map = LoadBytes(Image(7, std::string(16, '\0'), 0, "", 1, wall, 1, sprite));
  // The same byte 0x80 reads as -128 in a wall and as 128 in a sprite. Giving both fields one type
  // would break one of these two lines.
  EXPECT_EQ(map->wall[0].xrepeat, -128);
  EXPECT_EQ(map->sprite[0].xrepeat, 128);
  MapFree(map);
}

TEST(MapLayout, FlagWordReadings) {
  struct Case {
    uint16_t word;
    int orientation;
    unsigned bits;
  } sprites[] = {{0x0000, 0, 0}, {0x0010, 1, 1}, {0x0020, -2, 2}, {0x0030, -1, 3}};
  for (const auto& c : sprites) {
    // The orientation lies in bits 4 and 5 and is a signed two-bit field, so 0x0020 (binary 10)
    // reads as -2 and 0x0030 (binary 11) as -1. OrientationBits gives the same two bits as 0 to 3,
    // which is the form to compare with plain numbers.
    auto f = FlagsOf<spritecstat>(c.word);
    EXPECT_EQ(f.orientation, c.orientation) << c.word;
    EXPECT_EQ(OrientationBits(f), c.bits) << c.word;
    EXPECT_EQ(f.blocking, 0) << c.word;
  }
  // A signed field of one bit can hold just 0 and -1, so a set flag reads as -1. Code that
  // compares such a flag with 1 would miss it; test for non-zero instead.
  struct WallCase {
    uint16_t word;
    int masked, oneway, blocking;
  } walls[] = {{0x0020, 0, -1, 0}, {0x0010, -1, 0, 0}, {0x0001, 0, 0, -1}};
  for (const auto& c : walls) {
    auto f = FlagsOf<wallcstat>(c.word);
    EXPECT_EQ(f.masked, c.masked) << c.word;
    EXPECT_EQ(f.oneway, c.oneway) << c.word;
    EXPECT_EQ(f.blocking, c.blocking) << c.word;
    EXPECT_EQ(f.hitscan, 0) << c.word;
  }
}

TEST(MapFile, LoadThenSaveIsByteIdentical) {
  struct Case {
    const char* what;
    uint32_t version;
    // Counts of sectors, walls and sprites, from which the noise for each array is sized at 40, 32
    // and 44 bytes a record.
    uint16_t s, w, n;
    size_t trailing;  // extra bytes after the sprites, not kept
  } cases[] = {
      {"version 7", 7, 3, 12, 5, 0},
      {"version 6", 6, 1, 4, 0, 0},
      {"version 8", 8, 0, 0, 2, 0},
      {"odd version", 0xDEADBEEF, 2, 7, 1, 0},
      {"negative version", 0xFFFFFFFF, 0, 0, 0, 0},
      {"trailing bytes", 7, 2, 8, 3, 123},
      {"arrays past one read piece", 7, 900, 1500, 800, 5},
  };
  // A case uses seed + 1 to seed + 4 for its arrays and seed + 5 for the trailing bytes, then
  // moves on by 6. No two blocks share a seed, so an array loaded into the wrong place cannot
  // match by chance of equal noise.
  uint32_t seed = 10;
  for (const auto& c : cases) {
    // In the last case the arrays are 36000, 48000 and 35200 bytes, each more than the 32000 bytes
    // of one read request, so each has to be joined from two pieces.
    std::string start = Noise(16, seed + 1), sectors = Noise(40u * c.s, seed + 2),
                walls = Noise(32u * c.w, seed + 3), sprites = Noise(44u * c.n, seed + 4);
    std::string body = Image(c.version, start, c.s, sectors, c.w, walls, c.n, sprites);
    seed += 5;
    Tmap* map = LoadBytes(body + Noise(c.trailing, seed++));
    // The comparison is with body, without the trailing noise: saving writes what the counts cover
    // and nothing after it.
    EXPECT_EQ(MapBytes(map), body) << c.what;
    MapFree(map);
  }
}

TEST(MapFile, FileCutShortLeavesZerosAndLoadingGoesOn) {
  // Two sectors promised, only 50 of their 80 bytes present, nothing after.
  std::string sectors = Noise(50, 77);
  // The first 22 bytes are version, start and sector count. With 50 bytes of sectors behind them
  // the file is 72 bytes long and has no wall or sprite count at all.
  std::string bytes = Image(7, Noise(16, 78), 2, "", 0, "", 0, "").substr(0, 22) + sectors;
  // The total runs on across loads and tests, so only the difference tells what this load read.
  int32_t before = BytesReadTotal();
  Tmap* map = LoadBytes(bytes);
  // Bytes that really arrived are counted, here 72, not the larger number that was asked for.
  EXPECT_EQ(BytesReadTotal() - before, static_cast<int32_t>(bytes.size()));
  ASSERT_EQ(map->numsectors, 2);
  const auto* raw = reinterpret_cast<const unsigned char*>(map->sector);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw), 50), sectors);
  // The 30 bytes the file could not supply must be zero and not whatever the block held before.
  for (int i = 50; i < 80; ++i) EXPECT_EQ(raw[i], 0) << i;
  // A count that lies wholly past the end of the file reads as 0, which leaves the later arrays
  // empty.
  EXPECT_EQ(map->numwalls, 0);
  EXPECT_EQ(map->numsprites, 0);
  MapFree(map);

  // A file that ends inside a count: its low byte is read, the high byte is zero,
  // even in a map record that held something before.
  std::string half = Image(7, Noise(16, 79), 0, "", 0, "", 0, "").substr(0, 22) + "\x05";
  // The record comes from FPAllocMem because MapFree releases it at the end.
  auto* reused = static_cast<Tmap*>(FPAllocMem(sizeof(Tmap)));
  // Neither byte of 0xABCD is zero. If the high byte were left over from here, the one byte in the
  // file would give 0xAB05 instead of 5.
  reused->numwalls = 0xABCD;
  reused->numsprites = 0xABCD;
  std::string path = WriteFile(ScratchDir() + "/half.map", half);
  const int h = DosOpen(path.c_str());
  LoadMapFrom(h, reused);
  // LoadMapFrom works on a handle the caller opened, and the caller closes it.
  DosClose(h);
  EXPECT_EQ(reused->numwalls, 5);
  EXPECT_EQ(reused->numsprites, 0);
  MapFree(reused);
}

TEST(MapFile, OpenedFileLoadsAndTellsItsOwnLengthNotTheCounts) {
  // One sector and no walls or sprites: 26 + 40 = 66 bytes.
  const std::string sound = Image(7, Noise(16, 80), 1, Noise(40, 81), 0, "", 0, "");
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"sound", sound},
      {"cut short inside the sectors", sound.substr(0, sound.size() - 7)},
      {"trailing bytes", sound + "tail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteFile(ScratchDir() + "/opened.map", c.bytes);
    MapFile f = OpenMapFile(path.c_str());
    ASSERT_NE(f.map, nullptr);
    EXPECT_GT(f.handle, 0);
    // The length is the size of the file on disk, so it differs from what the counts add up to in
    // the last two cases: 59 and 70 bytes against 66.
    EXPECT_EQ(f.length, static_cast<int64_t>(c.bytes.size()));
    EXPECT_EQ(f.map->numsectors, 1);
    // The sectors start at byte 22. The cut file has 59 bytes, so 59 - 22 = 37 bytes of its sector
    // are there to compare; in the other cases the minimum stops at the full 40.
    const size_t kept = std::min<size_t>(40, c.bytes.size() - 22);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.map->sector), kept), c.bytes.substr(22, kept));
    CloseMapFile(&f);
    // Closing also resets the fields, so the struct shows that it no longer owns a map or an open
    // file.
    EXPECT_EQ(f.map, nullptr);
    EXPECT_EQ(f.handle, -1);
  }
}

TEST(MapFile, FileThatCannotBeOpenedGivesNoMapAndDosOpensReason) {
  const std::string folder = ScratchDir() + "/a-folder.map";
  mkdir(folder.c_str(), 0700);
  // Two ways to fail: a path that does not exist, and one that exists but is a directory.
  for (const std::string& path : {ScratchDir() + "/absent.map", folder}) {
    SCOPED_TRACE(path);
    const int h = DosOpen(path.c_str());
    ASSERT_LE(h, 0);
    // Copied into a string now, so that the open inside OpenMapFile cannot change the text it is
    // compared with.
    const std::string reason = DosOpenReason;
    MapFile f = OpenMapFile(path.c_str());
    EXPECT_EQ(f.map, nullptr);
    EXPECT_EQ(f.handle, -1);
    // Length -1 marks a file that was not opened, as distinct from an empty file of length 0.
    EXPECT_EQ(f.length, -1);
    EXPECT_EQ(std::string(f.reason), reason);
    CloseMapFile(&f);  // nothing to close or free
  }
}

// How long a file must be for the counts in it: a count stands after the records of the one
// before it, so a file still being written asks for more than it holds, and one cut before a
// count cannot say.
TEST(MapFile, NeededBytesAreWhatItsCountsAsk) {
  // Two sectors, three walls and a sprite: 26 + 80 + 96 + 44 = 246 bytes.
  const std::string whole = Image(7, Noise(16, 81), 2, Noise(2 * sizeof(Tsector), 82), 3,
                                  Noise(3 * sizeof(Twall), 83), 1, Noise(sizeof(Tsprite), 84));
  // The sprite record ends the file and its count stands in the two bytes before it: 246 - 44 - 2
  // = 200.
  const size_t sprites_count_at = whole.size() - sizeof(Tsprite) - 2;
  struct Case {
    const char* what;
    std::string bytes;
    int64_t need;
  };
  // The answer hangs on whether the last count can be read. Cut to 241 bytes, the file still has
  // all three counts and needs 246. Cut to 201, it has half of the last count and gives -1. With
  // 65535 sectors the wall count would stand at 22 + 65535 * 40 = 2621422, far past the end of a
  // 26-byte file, so that is -1 too.
  const Case cases[] = {
      {"whole", whole, static_cast<int64_t>(whole.size())},
      {"cut inside the last records", whole.substr(0, whole.size() - 5),
       static_cast<int64_t>(whole.size())},
      {"cut inside the last count", whole.substr(0, sprites_count_at + 1), -1},
      {"cut before the first count", whole.substr(0, 21), -1},
      {"counts past the end", Image(7, Noise(16, 85), 65535, "", 0, "", 0, ""), -1},
      {"empty", "", -1},
  };
  const std::string dir = ScratchDir();
  for (const Case& c : cases) {
    const std::string path = dir + "/level.map";
    WriteFile(path, c.bytes);
    EXPECT_EQ(MapFileNeededBytes(path.c_str()), c.need) << c.what;
  }
  // A missing file gives the same -1 as one whose counts cannot be reached.
  EXPECT_EQ(MapFileNeededBytes((dir + "/missing.map").c_str()), -1);
}

// Read requests seen by the file layer: size and offset in the destination.
struct Request {
  uint32_t offset;
  uint32_t size;
  // Lets whole request lists be compared with one EXPECT_EQ; both offset and size must match.
  bool operator==(const Request&) const = default;
};
// Observe is a plain function and captures nothing, so it finds the current list and buffer
// through these two. Both must be set before Observe is installed.
std::vector<Request>* seen = nullptr;
const char* seen_base = nullptr;
void Observe(int, const void* dest, uint32_t n) {
  // Notes the size asked for, which can be more than the file delivers, and turns the address into
  // an offset so that expected lists do not depend on where the buffer lies.
  seen->push_back({static_cast<uint32_t>(static_cast<const char*>(dest) - seen_base), n});
}

TEST(FileReadPieces, AtMost32000BytesPerRequestIncludingTheLastEmptyOne) {
  // Reading goes on until a request is for less than 32000 bytes. So 70000 splits into 32000 +
  // 32000 + 6000, while an exact multiple such as 64000 ends with an extra request for 0 bytes.
  struct Case {
    int32_t size;
    std::vector<Request> requests;
    // FileRead returns the count of its last request, not the sum: 6000 for 70000 bytes, and 0 for
    // 32000 or 64000. A caller cannot take 0 to mean that nothing was read.
    int result;
  } cases[] = {
      {4, {{0, 4}}, 4},
      {0, {{0, 0}}, 0},
      {32000, {{0, 32000}, {32000, 0}}, 0},
      {64000, {{0, 32000}, {32000, 32000}, {64000, 0}}, 0},
      {70000, {{0, 32000}, {32000, 32000}, {64000, 6000}}, 6000},
  };
  std::string data = Noise(70000, 5);
  std::string path = WriteFile(ScratchDir() + "/data.bin", data);
  for (const auto& c : cases) {
    std::vector<char> buf(70000);
    std::vector<Request> got;
    seen = &got;
    seen_base = buf.data();
    DosReadObserver = Observe;
    int h = DosOpen(path.c_str());
    ASSERT_GT(h, 0);
    int32_t before = BytesReadTotal();
    int result = FileRead(h, buf.data(), c.size);
    // Taken out before got and buf go out of scope; a later read would otherwise write through
    // dangling pointers.
    DosReadObserver = nullptr;
    DosClose(h);
    EXPECT_EQ(got, c.requests) << c.size;
    EXPECT_EQ(result, c.result) << c.size;
    // Unlike the return value, the running total grows by all the pieces together.
    EXPECT_EQ(BytesReadTotal() - before, c.size) << c.size;
    EXPECT_EQ(std::string(buf.data(), static_cast<size_t>(c.size)),
              data.substr(0, static_cast<size_t>(c.size)));
  }
}

TEST(FileReadPieces, LoadReadsEachArrayInPlaceWithFewestRequests) {
  // 1000 sectors are 40000 bytes: two requests straight into the sector block.
  std::string bytes = Image(7, Noise(16, 6), 1000, Noise(40000, 7), 0, "", 0, "");
  std::string path = WriteFile(ScratchDir() + "/big.map", bytes);
  std::vector<uint32_t> sizes;
  // A lambda without captures can use a static local but not an automatic one, so the list is
  // reached through this pointer.
  static std::vector<uint32_t>* record;
  record = &sizes;
  DosReadObserver = [](int, const void*, uint32_t n) { record->push_back(n); };
  MapFile f = LoadMap(path.c_str());
  DosReadObserver = nullptr;
  // In order: version, start, sector count, the sectors as 32000 + 8000, wall count, walls, sprite
  // count, sprites. The two empty arrays still cost a request of 0 bytes each.
  EXPECT_EQ(sizes, (std::vector<uint32_t>{4, 16, 2, 32000, 8000, 2, 0, 2, 0}));
  CloseMapFile(&f);
}

// Standard output goes to standard error inside a death test, where the matcher reads it.
void OutputToErrors() { dup2(STDERR_FILENO, STDOUT_FILENO); }

TEST(MapFileDeathTest, UnopenableFileEndsWithCode3) {
  // An empty record is enough, because the run ends at the file that cannot be created.
  // EXPECT_EXIT runs its statement in a child process, so neither the exit nor the redirected
  // output reaches this one.
  Tmap map{};
  EXPECT_EXIT(
      {
        OutputToErrors();
        LoadMap("no-such-dir/absent.map");
      },
      testing::ExitedWithCode(3), "^Can't find file: no-such-dir/absent\\.map$");
  EXPECT_EXIT(
      {
        OutputToErrors();
        SaveMap("no-such-dir/out.map", &map);
      },
      testing::ExitedWithCode(3), "^Can't find file: no-such-dir/out\\.map$");
}

TEST(FileWriteShort, BeepsOnceAndReturnsTheShorterCount) {
  struct Case {
    const char* what;
    // The limit makes the file layer accept fewer bytes than it is given, standing for a disk that
    // fills up.
    int32_t limit;  // write limit of the file layer, -1 none
    bool bad_handle;
    int result;
    int beeps;
  } cases[] = {
      {"whole write", -1, false, 100, 0},
      {"60 of 100", 60, false, 60, 1},
      {"nothing written", 0, false, 0, 1},
      {"failed request", -1, true, -1, 1},
  };
  std::string data = Noise(100, 9);
  std::string dir = ScratchDir();
  for (const auto& c : cases) {
    // The handle itself is valid, so the assertion below holds, and the failure comes from the
    // write request alone.
    int h = c.bad_handle ? DosOpen(WriteFile(dir + "/ro", "x").c_str())  // open for reading only
                         : DosCreate((dir + "/out").c_str());
    ASSERT_GT(h, 0);
    // Set after the files are prepared and lifted right after the write, so that it touches the
    // one request under test and no later case.
    DosWriteLimit = c.limit;
    int32_t before = BytesWroteTotal();
    int tones = SoundCount();
    int result = FileWrite(h, data.data(), 100);
    DosWriteLimit = -1;
    DosClose(h);
    EXPECT_EQ(result, c.result) << c.what;
    // The total moves by the returned value itself, so the failed request, which returns -1,
    // shifts it by -1.
    EXPECT_EQ(BytesWroteTotal() - before, c.result) << c.what;
    // A short write and a failed one each give one tone; a whole write is silent.
    EXPECT_EQ(SoundCount() - tones, c.beeps) << c.what;
  }
}


TEST(VerboseTraces, EveryTransferIsTraced) {
  std::string dir = ScratchDir();
  std::string path = WriteFile(dir + "/data.bin", Noise(100, 11));
  std::vector<char> buf(70000);

  int h = DosOpen(path.c_str());
  int32_t total = 0;
  std::string read = VerboseTraceOf([&] {
    // The first request asks for 32000 bytes and gets 100, which ends the read. The trace names
    // the full 70000 asked for, on a single line.
    FileRead(h, buf.data(), 70000);  // the file has only 100 bytes
    // Taken straight after the transfer, because the trace prints the running total, which depends
    // on what was read earlier in the process.
    total = BytesReadTotal();
  });
  DosClose(h);
  EXPECT_EQ(read, "Tried to read 70000 bytes, read 100 bytes in, total read is " +
                      std::to_string(total) + "\n");

  h = DosCreate((dir + "/out").c_str());
  // With 60 of 100 bytes accepted, the numbers for tried and wrote differ, so a trace that mixed
  // them up would fail.
  DosWriteLimit = 60;
  std::string wrote = VerboseTraceOf([&] {
    FileWrite(h, buf.data(), 100);
    total = BytesWroteTotal();
  });
  DosWriteLimit = -1;
  DosClose(h);
  EXPECT_EQ(wrote, "Tried to write 100 bytes, wrote 60 bytes out, total written is " +
                       std::to_string(total) + "\n");

  // With the switch off, nothing is printed.
  testing::internal::CaptureStdout();
  h = DosOpen(path.c_str());
  FileRead(h, buf.data(), 10);
  DosClose(h);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(MapFile, FileImageHoldsTheBytesSaveMapWritesAndCountsNothing) {
  struct Case {
    const char* what;
    uint32_t version;
    uint16_t s, w, n;
  } cases[] = {
      {"empty level", 7, 0, 0, 0},
      {"small level", 7, 3, 12, 5},
      {"odd version, no sprites", 0xDEADBEEF, 2, 7, 0},
      {"only sprites", 6, 0, 0, 9},
      {"arrays past one read piece", 7, 900, 1500, 800},
  };
  // The seeds advance by 5 and a case uses the four after its start, so no block of noise repeats
  // between cases.
  uint32_t seed = 500;
  for (const auto& c : cases) {
    const std::string start = Noise(16, seed + 1), sectors = Noise(40u * c.s, seed + 2),
                      walls = Noise(32u * c.w, seed + 3), sprites = Noise(44u * c.n, seed + 4);
    seed += 5;
    const std::string body = Image(c.version, start, c.s, sectors, c.w, walls, c.n, sprites);
    Tmap* map = LoadBytes(body);
    // Noted before the image is built and compared before MapBytes is called, so that any writing
    // MapBytes does cannot blur the result.
    const int32_t wrote = BytesWroteTotal();
    Verbose = 1;  // a trace would show on standard output
    testing::internal::CaptureStdout();
    const std::vector<uint8_t> image = MapFileImage(map);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Switched off again before the checks, since the flag is global and would make later
    // transfers print traces.
    Verbose = 0;
    EXPECT_EQ(printed, "") << c.what;
    EXPECT_EQ(BytesWroteTotal(), wrote) << c.what;
    const std::string got(image.begin(), image.end());
    // The image is held against two references: the bytes the map was loaded from, and the output
    // of MapBytes. A mistake shared by the two writers would still show against body.
    EXPECT_EQ(got, body) << c.what;
    EXPECT_EQ(got, MapBytes(map)) << c.what;
    MapFree(map);
  }
}

}  // namespace
