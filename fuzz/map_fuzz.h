// What the map fuzz targets share: the quiet headless set-up, the input as a file or as a level of bounded size, and the finding report.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "map/mapbuild.h"
#include "map/mapio.h"
#include "map/maptypes.h"
#include "names/nameh.h"
#include "platform/console.h"
#include "platform/files.h"
#include "surface/graph.h"
#include "view/view.h"

namespace map_fuzz {

// The name each target reports its findings under, set by Init.
inline const char* target_name = "map_fuzz";

[[noreturn]] inline void Finding(const char* what) {
  fprintf(stderr, "%s: %s\n", target_name, what);
  abort();
}

// A file that lives in memory only; its name is the descriptor's entry under /proc.
struct MemFile {
  int fd = -1;
  std::string path;
};

inline MemFile MakeMemFile(const char* tag) {
  MemFile f;
  f.fd = memfd_create(tag, 0);
  if (f.fd < 0) {
    char tmpl[] = "/tmp/pv_fuzz_XXXXXX";
    f.fd = mkstemp(tmpl);
    if (f.fd < 0) abort();
    unlink(tmpl);
  }
  f.path = "/proc/self/fd/" + std::to_string(f.fd);
  return f;
}

inline void Fill(const MemFile& f, const uint8_t* data, size_t size) {
  if (ftruncate(f.fd, 0) != 0) abort();
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(f.fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) abort();
    done += static_cast<size_t>(n);
  }
}

// The file's bytes into *out, whose room is kept from one input to the next.
inline void Slurp(const MemFile& f, std::vector<uint8_t>* out) {
  out->clear();
  off_t at = 0;
  for (;;) {
    constexpr size_t kPiece = 65536;
    out->resize(static_cast<size_t>(at) + kPiece);
    ssize_t n = pread(f.fd, out->data() + at, kPiece, at);
    if (n < 0) abort();
    at += n;
    out->resize(static_cast<size_t>(at));
    if (n == 0) break;
  }
}

// Invented tile names, so that the information lines and the queries have names to look up.
inline constexpr char kNames[] =
    "// invented tile names\n"
    "#define MARKERGLOW 1\n"
    "#define REBIRTHSPOT 9\n"
    "#define CRATEPILE 40\n"
    "#define TELLYWALL 502\n"
    "#define LOOKOUTEYE 621\n"
    "#define ROAMERBEAST 1700\n"
    "#define STARTPAD 1405\n"
    "#define LASTWORD 2000\n";

// The file the level is read from; made once by Init.
inline MemFile map_in;

// The viewer talks a lot on its console; the fuzzer reports on standard error. Every target
// draws off-screen and has the invented names.
inline void Init(const char* name) {
  target_name = name;
  if (!ConNowhere()) abort();
  ConSetOutput(ConNowhere());
  map_in = MakeMemFile("pv_map_in");
  SetHeadless(true);
  element = LoadNameHText(kNames, static_cast<long>(sizeof kNames - 1));
}

// The bytes SaveMap gives back for a level read from this file: a file cut short reads as if
// it went on with zeros (the blocks are cleared), and whatever follows the sprites is not read.
// The room of *out is kept from one input to the next.
inline void LevelImage(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
  std::vector<uint8_t>& img = *out;
  img.clear();
  size_t from = 0;  // where the next byte is read in the file
  auto copy = [&](size_t n) {  // n bytes from the file, zeros past its end
    const size_t have = from < size ? std::min(n, size - from) : 0;
    img.insert(img.end(), data + from, data + from + have);
    img.resize(img.size() + (n - have), 0);
    from += n;
  };
  copy(static_cast<size_t>(MAP_COUNTS_AT));
  for (size_t bytes : {sizeof(Tsector), sizeof(Twall), sizeof(Tsprite)}) {
    copy(2);
    copy((img[img.size() - 2] | (size_t{img[img.size() - 1]} << 8)) * bytes);
  }
}

// How many walls, per record kept of each kind, the sectors kept may claim in all: the sectors
// method, the sector picks and the svg's labels walk every sector's walls, so sectors that all
// claim one long run of walls would cost the product of the two counts.
inline constexpr uint32_t kSectorWallsPerRecord = 8;

// The file with only the first cap records of each kind, and counts that say so, so that a
// count of 65535 costs a target no more than cap records; of the sectors, only as many as
// claim at most kSectorWallsPerRecord * cap walls in all. The rest is the file's, byte for
// byte: a file cut short is cut at the same place in what is kept, and a level within the
// bounds gives the file itself, bytes after the sprites included.
inline std::vector<uint8_t> BoundedFile(const uint8_t* data, size_t size, uint32_t cap) {
  std::vector<uint8_t> out;
  size_t from = 0;  // where the next byte is read in the file
  auto byte_at = [&](size_t at) -> uint32_t { return at < size ? data[at] : 0; };
  auto copy = [&](size_t n) {
    const size_t have = from < size ? std::min(n, size - from) : 0;
    out.insert(out.end(), data + from, data + from + have);
    from += n;
  };
  copy(static_cast<size_t>(MAP_COUNTS_AT));
  for (size_t bytes : {sizeof(Tsector), sizeof(Twall), sizeof(Tsprite)}) {
    const uint32_t count = byte_at(from) | (byte_at(from + 1) << 8);
    uint32_t kept = std::min(count, cap);
    if (bytes == sizeof(Tsector)) {
      uint32_t claimed = 0, k = 0;  // walls the first k sectors claim, each at most cap
      for (; k < kept; ++k) {
        const size_t at = from + 2 + k * bytes + offsetof(Tsector, wallnum);
        const auto wallnum = static_cast<int16_t>(byte_at(at) | (byte_at(at + 1) << 8));
        claimed += std::min<uint32_t>(wallnum < 0 ? 0 : static_cast<uint32_t>(wallnum), cap);
        if (claimed > kSectorWallsPerRecord * cap) break;
      }
      kept = k;
    }
    // A count cut in two is below 256; a count kept whole keeps its bytes.
    if (from < size) out.push_back(static_cast<uint8_t>(kept & 0xFFu));
    if (from + 1 < size) out.push_back(static_cast<uint8_t>(kept >> 8));
    from += 2;
    copy(kept * bytes);
    from += (count - kept) * bytes;  // the records left out
  }
  if (from < size) copy(size - from);
  return out;
}

// The level of the input, loaded through the file as the programs load it; *handle is the
// file's handle, for DosClose once the level is done with.
inline Tmap* LoadInput(const uint8_t* data, size_t size, int* handle) {
  Fill(map_in, data, size);
  const MapFile f = LoadMap(map_in.path.c_str());
  Tmap* map = f.map;
  *handle = f.handle;
  if (!map->sector || !map->wall || !map->sprite) Finding("LoadMap left an array missing");
  return map;
}

// The level of the input cut as BoundedFile cuts it.
inline Tmap* LoadBounded(const uint8_t* data, size_t size, uint32_t cap, int* handle) {
  const std::vector<uint8_t> file = BoundedFile(data, size, cap);
  return LoadInput(file.data(), file.size(), handle);
}

// Everything a target's input left behind, so the next input starts as a fresh run does.
inline void Release(Tmap* map, int handle) {
  closegraph();
  DosClose(handle);
  MapFree(map);
  ResetView();
}

}  // namespace map_fuzz
