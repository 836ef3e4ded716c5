// Tile-name table: reading "names.h", looking a tile's name up by number, releasing the table.
#include "names/nameh.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"

Tnametable* element = nullptr;
int16_t NamedTiles = 0;

namespace {

constexpr uint32_t READ_PIECE = 30000;  // the largest single read of the header text
constexpr int32_t MAX_ROOM = 32767;     // NamedTiles is 16-bit signed
constexpr char CTRL_Z = 26;             // ends a text-mode file
constexpr const char* NAMES_FILE = "names.h";  // the tile names' file in a folder

// The name of entries that were completed without one; never released.
char EmptyName[] = "";

// The table being filled and the entry being formed.
struct NameParse {
  Telement* entries;  // the array being filled
  int32_t room;       // entries the table has room for
  int32_t stored;     // entries completed and stored so far
  char* name;         // name of the entry being formed (EmptyName when none yet)
};

void ReleaseName(char* name) {
  if (name != EmptyName) std::free(name);
}

// The value of the leading decimal digits, wrapped to 16 bits as the old 16-bit
// number conversion wrapped it (70000 gives 4464, 40000 gives -25536); the tile
// numbers of a sane header are far below the wrap, so only nonsense is affected.
int16_t LeadingNumber(const char* token, size_t length) {
  uint32_t value = 0;
  for (size_t i = 0; i < length && token[i] >= '0' && token[i] <= '9'; ++i)
    value = (value * 10u + static_cast<uint32_t>(token[i] - '0')) & 0xFFFFu;
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// One token, classed by its first character.
void TakeToken(NameParse& p, const char* token, size_t length) {
  if (token[0] == '#') return;  // #define and every other #-word
  if (token[0] >= '0' && token[0] <= '9') {
    p.entries[p.stored].name = p.name;
    p.entries[p.stored].tilenumber = LeadingNumber(token, length);
    ++p.stored;
    p.name = EmptyName;
    return;
  }
  // Anything else, a minus sign included, names the entry being formed; a later
  // name replaces an earlier one. A byte 0 inside the token is copied too, so such a
  // name reads as the text before it.
  auto* copy = static_cast<char*>(std::malloc(length + 1));
  if (!copy) {
    ConPrintf("Out of memory on element %d", static_cast<int>(p.stored));
    return;
  }
  std::memcpy(copy, token, length);
  copy[length] = 0;
  ReleaseName(p.name);
  p.name = copy;
}

}  // namespace

// The whole text after line 1 is used, however long: the file is read in pieces of at
// most 30000 bytes, and a token may run across the end of a piece. The room is still
// one less than the number of line ends after line 1, as the old table sized itself (so
// the last definition of a header is never stored and its tile shows no name, which
// the headers made for it took into account), but capped at 32767 as NamedTiles is
// 16-bit signed; the count (and NamedTiles) is exactly the entries formed and stored.
Tnametable* LoadNameHText(const char* bytes, long length) {
  // An empty file's buffer may be null; a negative length comes from no caller and reads as none.
  if (!bytes || length < 0) {
    bytes = "";
    length = 0;
  }
  // Text mode: a byte 26 ends the text wherever it stands.
  const char* stop =
      static_cast<const char*>(std::memchr(bytes, CTRL_Z, static_cast<size_t>(length)));
  if (!stop) stop = bytes + length;
  // Line 1 is skipped up to and including its line feed; without one nothing is left.
  const char* lf =
      static_cast<const char*>(std::memchr(bytes, '\n', static_cast<size_t>(stop - bytes)));
  const char* start = lf ? lf + 1 : stop;

  auto lineends = static_cast<int64_t>(std::count(start, stop, '\n'));
  int64_t room = std::clamp<int64_t>(lineends - 1, 0, MAX_ROOM);

  // Room for at least one entry, so a good table never holds a null array.
  auto* table = static_cast<Tnametable*>(std::calloc(1, sizeof(Tnametable)));
  auto* entries =
      static_cast<Telement*>(std::calloc(static_cast<size_t>(room ? room : 1), sizeof(Telement)));
  if (!table || !entries) {
    // No table can be had: an empty one, every lookup gives the empty text.
    std::free(table);
    std::free(entries);
    NamedTiles = 0;
    return nullptr;
  }
  table->entries = entries;

  NameParse p{entries, static_cast<int32_t>(room), 0, EmptyName};
  std::string token;
  // Once the table is full no later token can change a stored entry, so the rest of
  // the text is left unread.
  for (const char* c = start; c <= stop && p.stored < p.room; ++c) {
    char ch = c < stop ? *c : ' ';  // the end of the text ends the last token
    if (ch == '\r') continue;       // text mode drops carriage returns wherever they stand
    if (ch == ' ' || ch == '\n') {  // blanks separate; a line end counts as a blank
      if (!token.empty()) TakeToken(p, token.data(), token.size());
      token.clear();
      continue;
    }
    token.push_back(ch);  // tabs and every other byte stay inside the token
  }
  ReleaseName(p.name);  // an entry left unfinished is not stored
  table->count = p.stored;
  NamedTiles = static_cast<int16_t>(p.stored);
  return table;
}

Tnametable* LoadNameHFrom(const char* path) {
  int h = DosOpen(path);
  if (h <= 0) {
    ConPrintf("Can't find file NAMES.H");
    ConExit(3);
  }
  return LoadNameHHandle(h);
}

Tnametable* LoadNameHHandle(int h) {
  std::vector<char> text;
  for (;;) {
    size_t at = text.size();
    text.resize(at + READ_PIECE);
    int got = DosRead(h, text.data() + at, READ_PIECE);
    text.resize(at + static_cast<size_t>(got > 0 ? got : 0));
    if (got <= 0) break;
  }
  DosClose(h);
  return LoadNameHText(text.data(), static_cast<long>(text.size()));
}

Tnametable* LoadNameH() { return LoadNameHFrom(NAMES_FILE); }

NamesFile OpenNamesFile(const char* given, const char* mappath) {
  if (given) {
    const int h = DosOpen(given);
    return {h > 0 ? h : -1, NAMES_GIVEN, given, h > 0 ? "" : DosOpenReason};
  }
  const int here = DosOpen(NAMES_FILE);
  if (here > 0) return {here, NAMES_CURRENT, NAMES_FILE, ""};
  const std::string reason = DosOpenReason;
  // The map's folder is the text before its last slash; a map named without one lies in the
  // current folder, which was just tried.
  const std::string map = mappath ? mappath : "";
  const size_t slash = map.rfind('/');
  if (slash != std::string::npos) {
    const std::string beside = map.substr(0, slash + 1) + NAMES_FILE;
    const int h = DosOpen(beside.c_str());
    if (h > 0) return {h, NAMES_BESIDE, beside, ""};
  }
  return {-1, NAMES_NONE, NAMES_FILE, reason};
}

Tnametable* LoadNamesFor(const char* given, const char* mappath) {
  const NamesFile f = OpenNamesFile(given, mappath);
  if (f.handle <= 0) {
    if (f.place == NAMES_GIVEN)
      ConPrintf("Can't find file: %s", f.path.c_str());
    else
      ConPrintf("Can't find file NAMES.H");
    ConExit(3);
  }
  return LoadNameHHandle(f.handle);
}

void FindTileName(const Tnametable* table, int16_t tile, const char** name) {
  if (!name) return;
  *name = EmptyName;
  if (!table) return;
  for (int32_t i = 0; i < table->count; ++i) {
    if (table->entries[i].tilenumber == tile) {
      *name = table->entries[i].name;
      return;
    }
  }
}

void FreeNamedTiles(Tnametable* table) {
  if (table) {
    for (int32_t i = table->count - 1; i >= 0; --i) ReleaseName(table->entries[i].name);
    std::free(table->entries);
    std::free(table);
  }
  if (table == element) element = nullptr;
  NamedTiles = 0;
}

void ResetNames() {
  if (element) FreeNamedTiles(element);
  element = nullptr;
  NamedTiles = 0;
}
