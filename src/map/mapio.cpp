// Map file reading and writing, raw transfers with totals and traces.
#include "map/mapio.h"

#include <cstdio>
#include <cstring>

#include "map/mapbuild.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/speaker.h"

int mapfile = 0;

namespace {

constexpr int32_t READ_PIECE = 32000;  // the largest single read request

int32_t Bytesread = 0;   // sum of every FileRead request's result
int32_t Byteswrote = 0;  // sum of every FileWrite request's result

// Adds a request's result to a running total; the 32-bit total wraps explicitly.
int32_t AddWrapped(int32_t total, int32_t amount) {
  return static_cast<int32_t>(static_cast<uint32_t>(total) + static_cast<uint32_t>(amount));
}

// Bytes of `count` records of `size` bytes; at most 65535 * 44, so 32 bits always hold it.
int32_t ArrayBytes(uint16_t count, uint32_t size) {
  return static_cast<int32_t>(static_cast<uint32_t>(count) * size);
}

// Reads `n` bytes into a header field that is cleared first, so a file that ends
// inside the header leaves zeros rather than what the record held before.
void ReadField(int handle, void* field, int32_t n) {
  std::memset(field, 0, static_cast<size_t>(n));
  FileRead(handle, field, n);
}

[[noreturn]] void CantFindFile(const char* filename) {
  ConPrintf("Can't find file: %s", filename);
  ConExit(3);
}

}  // namespace

MapFile LoadMap(const char* filename) {
  const MapFile f = OpenMapFile(filename);
  if (!f.map) CantFindFile(filename);
  // Nothing after the sprites is read; the file stays open for the driver.
  return f;
}

MapFile OpenMapFile(const char* path) {
  MapFile f;
  f.map = static_cast<Tmap*>(FPAllocMem(sizeof(Tmap)));
  f.handle = DosOpen(path);
  if (f.handle <= 0) {
    f.reason = DosOpenReason;
    FPFreeMem(f.map);
    f.map = nullptr;
    f.handle = -1;
    return f;
  }
  f.length = DosLength(f.handle);
  LoadMapFrom(f.handle, f.map);
  return f;
}

void CloseMapFile(MapFile* f) {
  if (f->handle > 0) DosClose(f->handle);
  f->handle = -1;
  if (f->map) MapFree(f->map);
  f->map = nullptr;
}

void LoadMapFrom(int h, Tmap* map) {
  // A file cut short reads less than its counts say; loading goes on and the
  // unread part of every array stays as FPAllocMem cleared it, all zeros.
  ReadField(h, &map->version, 4);
  ReadField(h, &map->playerstart, static_cast<int32_t>(sizeof(Tplayerstart)));

  ReadField(h, &map->numsectors, 2);
  int32_t sectorbytes = ArrayBytes(map->numsectors, sizeof(Tsector));
  map->sector = static_cast<Tsector*>(FPAllocMem(sectorbytes));
  FileRead(h, map->sector, sectorbytes);

  ReadField(h, &map->numwalls, 2);
  int32_t wallbytes = ArrayBytes(map->numwalls, sizeof(Twall));
  map->wall = static_cast<Twall*>(FPAllocMem(wallbytes));
  FileRead(h, map->wall, wallbytes);

  ReadField(h, &map->numsprites, 2);
  int32_t spritebytes = ArrayBytes(map->numsprites, sizeof(Tsprite));
  map->sprite = static_cast<Tsprite*>(FPAllocMem(spritebytes));
  FileRead(h, map->sprite, spritebytes);
}

int SaveMap(const char* filename, const Tmap* map) {
  int h = DosCreate(filename);
  if (h <= 0) CantFindFile(filename);
  FileWrite(h, &map->version, 4);
  FileWrite(h, &map->playerstart, static_cast<int32_t>(sizeof(Tplayerstart)));
  FileWrite(h, &map->numsectors, 2);
  FileWrite(h, map->sector, ArrayBytes(map->numsectors, sizeof(Tsector)));
  FileWrite(h, &map->numwalls, 2);
  FileWrite(h, map->wall, ArrayBytes(map->numwalls, sizeof(Twall)));
  FileWrite(h, &map->numsprites, 2);
  FileWrite(h, map->sprite, ArrayBytes(map->numsprites, sizeof(Tsprite)));
  DosClose(h);
  return 0;
}

std::vector<uint8_t> MapFileImage(const Tmap* map) {
  // The fields and arrays as they lie in memory, in SaveMap's order. An array that was never
  // allocated adds nothing, as SaveMap's write of it fails.
  const struct {
    const void* bytes;
    int32_t n;
  } pieces[] = {
      {&map->version, 4},
      {&map->playerstart, static_cast<int32_t>(sizeof(Tplayerstart))},
      {&map->numsectors, 2},
      {map->sector, ArrayBytes(map->numsectors, sizeof(Tsector))},
      {&map->numwalls, 2},
      {map->wall, ArrayBytes(map->numwalls, sizeof(Twall))},
      {&map->numsprites, 2},
      {map->sprite, ArrayBytes(map->numsprites, sizeof(Tsprite))},
  };
  size_t total = 0;
  for (const auto& piece : pieces)
    if (piece.bytes && piece.n > 0) total += static_cast<size_t>(piece.n);
  std::vector<uint8_t> image(total);
  size_t at = 0;
  for (const auto& piece : pieces) {
    if (!piece.bytes || piece.n <= 0) continue;
    std::memcpy(image.data() + at, piece.bytes, static_cast<size_t>(piece.n));
    at += static_cast<size_t>(piece.n);
  }
  return image;
}

int FileRead(int filehandle, void* buf, int32_t numbytes) {
  // A negative size is read as 0: one request for nothing, as a size of 0 makes.
  if (numbytes < 0) numbytes = 0;
  int32_t before = Bytesread;
  int got = 0;
  auto* dest = static_cast<char*>(buf);
  // Piece i goes to offset i * 32000. The last piece is asked for even when it is
  // empty, so a whole multiple of 32000 ends with a request for 0 bytes: the old
  // reader made that request, and its result is what FileRead returns.
  int32_t pieces = numbytes / READ_PIECE;
  for (int32_t i = 0; i <= pieces; ++i) {
    int32_t offset = i * READ_PIECE;
    int32_t left = numbytes - offset;
    int32_t n = left < READ_PIECE ? left : READ_PIECE;
    got = DosRead(filehandle, dest + offset, static_cast<uint32_t>(n));
    Bytesread = AddWrapped(Bytesread, got);
  }
  if (Verbose) {
    auto grown =
        static_cast<int32_t>(static_cast<uint32_t>(Bytesread) - static_cast<uint32_t>(before));
    ConPrintf("Tried to read %ld bytes, read %ld bytes in, total read is %ld\n",
              static_cast<long>(numbytes), static_cast<long>(grown), static_cast<long>(Bytesread));
  }
  return got;
}

int FileWrite(int filehandle, const void* buf, int32_t numbytes) {
  // A negative size writes nothing.
  uint32_t n = numbytes < 0 ? 0u : static_cast<uint32_t>(numbytes);
  int put = DosWrite(filehandle, buf, n);
  Byteswrote = AddWrapped(Byteswrote, put);
  if (Verbose) {
    ConPrintf("Tried to write %d bytes, wrote %ld bytes out, total written is %ld\n",
              static_cast<int>(numbytes), static_cast<long>(put), static_cast<long>(Byteswrote));
  }
  if (put < numbytes) {
    Sound(100);
    Delay(50);
    NoSound();
  }
  return put;
}

int32_t BytesReadTotal() { return Bytesread; }
int32_t BytesWroteTotal() { return Byteswrote; }

int64_t MapFileNeededBytes(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return -1;
  const int64_t record[3] = {sizeof(Tsector), sizeof(Twall), sizeof(Tsprite)};
  int64_t counts[3] = {0, 0, 0};
  int64_t at = MAP_COUNTS_AT;
  for (int k = 0; k < 3; ++k) {
    uint8_t b[2];
    if (std::fseek(f, static_cast<long>(at), SEEK_SET) != 0 || std::fread(b, 1, 2, f) != 2) {
      std::fclose(f);
      return -1;
    }
    counts[k] = b[0] | (b[1] << 8);
    at += 2 + record[k] * counts[k];
  }
  std::fclose(f);
  return MapFileBytes(counts[0], counts[1], counts[2]);
}
