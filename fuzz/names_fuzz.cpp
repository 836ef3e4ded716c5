// Fuzz target: tile-name text bytes through the table reader, the lookup and the release.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "names/nameh.h"
#include "platform/console.h"

namespace {

int file_fd = -1;
std::string file_path;

[[noreturn]] void Finding(const char* what, long a = 0, long b = 0) {
  fprintf(stderr, "names_fuzz: %s (%ld, %ld)\n", what, a, b);
  abort();
}

using Entries = std::vector<std::pair<std::string, int16_t>>;

// The table as it stands, checked for what every caller relies on.
Entries Snapshot(const Tnametable* table) {
  Entries out;
  if (!table) return out;
  if (table->count < 0) Finding("count below zero", table->count);
  if (table->count != NamedTiles) Finding("NamedTiles is not the count", NamedTiles, table->count);
  for (int i = 0; i < table->count; ++i) {
    if (!table->entries[i].name) Finding("an entry without a name text", i);
    out.emplace_back(table->entries[i].name, table->entries[i].tilenumber);
  }
  return out;
}

// Every lookup gives a text: the first entry's with that number, or an empty one.
void CheckLookup(const Tnametable* table, int16_t tile) {
  const char* name = nullptr;
  FindTileName(table, tile, &name);
  if (!name) Finding("FindTileName gave no text", tile);
  for (int i = 0; table && i < table->count; ++i) {
    if (table->entries[i].tilenumber == tile) {
      if (name != table->entries[i].name)
        Finding("FindTileName did not give the first match", tile, i);
      return;
    }
  }
  if (name[0] != '\0') Finding("FindTileName gave a name for a number with none", tile);
}

void LookUpEverywhere(const Tnametable* table) {
  for (int t = -40; t <= 2100; ++t) CheckLookup(table, static_cast<int16_t>(t));
  const int16_t extremes[] = {-32768, -32767, -1, 4095, 4096, 9999, 32766, 32767};
  for (int16_t t : extremes) CheckLookup(table, t);
  for (int i = 0; table && i < table->count && i < 256; ++i)
    CheckLookup(table, table->entries[i].tilenumber);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // "Out of memory on element" and friends go to the console, which writes nowhere here.
  if (!ConNowhere()) abort();
  ConSetOutput(ConNowhere());
  file_fd = memfd_create("pv_names", 0);
  if (file_fd < 0) abort();
  file_path = "/proc/self/fd/" + std::to_string(file_fd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // From memory: the bytes as a text-mode read would have delivered them.
  Tnametable* table = LoadNameHText(reinterpret_cast<const char*>(data), static_cast<long>(size));
  Entries from_text = Snapshot(table);
  LookUpEverywhere(table);
  FreeNamedTiles(table);
  if (NamedTiles != 0) Finding("NamedTiles not 0 after the release", NamedTiles);

  // From a file: the text-mode reading drops carriage returns and stops at Ctrl-Z.
  if (ftruncate(file_fd, 0) != 0) abort();
  if (size && pwrite(file_fd, data, size, 0) != static_cast<ssize_t>(size)) abort();
  table = LoadNameHFrom(file_path.c_str());
  Entries from_file = Snapshot(table);
  LookUpEverywhere(table);
  FreeNamedTiles(table);

  // Both roads must agree on what a text-mode read gives.
  std::string text;
  for (size_t i = 0; i < size && data[i] != 26; ++i)
    if (data[i] != '\r') text.push_back(static_cast<char>(data[i]));
  table = LoadNameHText(text.data(), static_cast<long>(text.size()));
  Entries cooked = Snapshot(table);
  FreeNamedTiles(table);
  if (cooked != from_file)
    Finding("the file and the same text in memory gave different tables",
            static_cast<long>(cooked.size()), static_cast<long>(from_file.size()));
  (void)from_text;
  return 0;
}
