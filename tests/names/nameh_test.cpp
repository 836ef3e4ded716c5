// Tile-name table: the header text's reading, classing, room and lookups, from memory and from
// files.
#include "names/nameh.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "support/support.h"

namespace {

using Entries = std::vector<std::pair<std::string, int16_t>>;

// Flattens a table into pairs so that one comparison checks names, numbers, order and length
// together. A null table and one with no entries both come out empty, so this alone can't tell
// them apart.
Entries TableOf(const Tnametable* table) {
  Entries e;
  if (!table) return e;
  for (int i = 0; i < table->count; ++i)
    e.emplace_back(table->entries[i].name, table->entries[i].tilenumber);
  return e;
}

// The pointer starts as null, so the check proves that FindTileName stored a text even for a tile
// without a name. The fallback text keeps a failed lookup from building a std::string out of null,
// which is undefined.
std::string Lookup(const Tnametable* table, int16_t tile) {
  const char* name = nullptr;
  FindTileName(table, tile, &name);
  EXPECT_NE(name, nullptr);
  return name ? name : "<null>";
}

// Definition lines "#define T<i> <i>\n" for i in [from, to).
std::string Defines(int from, int to) {
  std::string s;
  for (int i = from; i < to; ++i)
    s += "#define T" + std::to_string(i) + " " + std::to_string(i) + "\n";
  return s;
}
// Counterpart of Defines for the stored part of a text. A text made with Defines(0, k) is matched
// by Expected(0, k - 1), since the last definition gets no room. Numbers must stay below 32768 to
// survive the cast.
Entries Expected(int from, int to) {
  Entries e;
  // Appended, not "T" + std::to_string(i): GCC 12's Release build sees a false overlap there
  // (-Wrestrict).
  for (int i = from; i < to; ++i) {
    std::string name = "T";
    name += std::to_string(i);
    e.emplace_back(name, static_cast<int16_t>(i));
  }
  return e;
}

// A name with bytes above 127 and a byte 0 inside; it reads as the text before the 0.
constexpr char kBinary[] = "x\n#define \x01\xff\x80\x00Z 42\n#define B 2\n";

struct NameCase {
  std::string what;
  std::string text;
  Entries entries;  // exactly the table, in order
};

std::vector<NameCase> Cases() {
  std::vector<NameCase> c = {
      {"k definitions give k-1 entries",
       "// tile names\n#define ALPHA 1\n#define BETA 2\n#define GAMMA 3\n",
       {{"ALPHA", 1}, {"BETA", 2}}},
      {"no final line end drops the last two",
       "x\n#define A 1\n#define B 2\n#define C 3",
       {{"A", 1}}},
      {"nothing after line 1", "only a header line\n", {}},
      {"no line end at all", "#define A 1 #define B 2", {}},
      {"empty text", "", {}},
      {"tabs stay inside tokens",
       "x\n#define\tTABBED\t5\n#define NA\tME 7\n#define B 2\n",
       {{"NA\tME", 7}, {"B", 2}}},
      {"negative number is a name",
       "x\n#define NEG -1\n#define NEXT 4\n#define LAST 5\n#define END 6\n",
       {{"NEXT", 4}, {"LAST", 5}, {"END", 6}}},
      {"comment and empty lines count for the room",
       "x\n#define A 1\n// a comment here\n\n#define B 2\n#define C 3\n",
       {{"A", 1}, {"B", 2}, {"C", 3}}},
      {"number with no name", "x\n#define 12\n#define A 3\n", {{"", 12}}},
      {"runs of blanks separate like one",
       "x\n   #define    WIDE     8   \n#define N 9\n",
       {{"WIDE", 8}}},
      {"carriage returns are dropped wherever they stand",
       "x\r\n#define A 1\r\n#define RE\rTURN 6\r\n#define C 3\r\n",
       {{"A", 1}, {"RETURN", 6}}},
      {"Ctrl-Z ends the text",
       "x\n#define A 1\n#define B 2\n\x1a#define C 3\n#define D 4\n",
       {{"A", 1}}},
      {"Ctrl-Z in line 1 leaves nothing", "he\x1a" "der\n#define A 1\n#define B 2\n", {}},
      {"leading digits only",
       "x\n#define A 12ab\n#define B 0x10\n#define C 70000\n#define D 40000\n#define E 9\n",
       {{"A", 12}, {"B", 0}, {"C", 4464}, {"D", -25536}}},
      {"first match kept in the table",
       "x\n#define FIRST 5\n#define SECOND 5\n#define X 1\n",
       {{"FIRST", 5}, {"SECOND", 5}}},
      {"binary bytes are token bytes",
       std::string(kBinary, sizeof kBinary - 1),
       {{"\x01\xff\x80", 42}}},
      {"10 kB token",
       "x\n#define " + std::string(10000, 'Q') + " 9\n#define E 1\n",
       {{std::string(10000, 'Q'), 9}}},
  };

  // More than 30000 bytes after line 1, with a name running across byte 30000.
  {
    std::string body;
    int n = 0;
    while (body.size() < 29900) body += Defines(n, n + 1), ++n;
    // The loop stops at 29909 bytes with n = 1691, so the name begins at offset 29917. Its length
    // is then 30000 - 29917 + 20 = 103, which puts its end at 30020, past the boundary wherever it
    // began. The loop's limit of 29900 keeps this unsigned subtraction from going below zero.
    size_t begins = body.size() + 8;  // after "#define "
    std::string across = "SPAN" + std::string(30000 - begins + 20 - 4, 'S');
    body += "#define " + across + " 31000\n" + Defines(n, n + 500);
    Entries e = Expected(0, n);
    e.emplace_back(across, 31000);
    Entries rest = Expected(n, n + 499);  // the last definition is not stored
    e.insert(e.end(), rest.begin(), rest.end());
    c.push_back({"token across byte 30000 of a long text", "x\n" + body, e});
  }
  // More line ends than a 16-bit signed count holds: the room stops at 32767.
  c.push_back({"room capped at 32767", "x\n" + Defines(0, 33000), Expected(0, 32767)});
  // A megabyte after line 1 without a line end: no room at all.
  {
    std::string mb = "x\n";
    while (mb.size() < (1u << 20)) mb += "#define A 1 ";
    c.push_back({"megabyte without line end", mb, {}});
    c.push_back({"megabyte as line 1", mb.substr(2) + "\n#define B 2\n", {}});
  }
  return c;
}

TEST(NameTable, CasesFromMemoryAndFromAFile) {
  std::string dir = ScratchDir();
  for (const auto& c : Cases()) {
    // The length is passed along because one case holds a byte 0 inside its text, where a length
    // taken from the C string would stop.
    Tnametable* table = LoadNameHText(c.text.data(), static_cast<long>(c.text.size()));
    EXPECT_EQ(TableOf(table), c.entries) << c.what;
    EXPECT_EQ(NamedTiles, table->count) << c.what;
    // The first entry of each tile number answers its lookups (the first few, and the last).
    for (size_t i = 0; i < c.entries.size(); ++i) {
      // Looking up each of up to 32767 entries, with the search for the first match below, would
      // take quadratic time. The last entry stays in because it shows that a lookup reaches the
      // table's end.
      if (i >= 40 && i + 1 != c.entries.size()) continue;
      int16_t tile = c.entries[i].second;
      // With FIRST and SECOND both numbered 5, both rounds stop at index 0 and expect "FIRST".
      size_t first = 0;
      while (c.entries[first].second != tile) ++first;
      EXPECT_EQ(Lookup(table, tile), std::string(c.entries[first].first.c_str())) << c.what;
    }
    // No case defines this number, so the lookup has to run out of entries.
    EXPECT_EQ(Lookup(table, -32768), "") << c.what;
    FreeNamedTiles(table);
    EXPECT_EQ(NamedTiles, 0);

    std::string path = WriteFile(dir + "/names.h", c.text);
    table = LoadNameHFrom(path.c_str());
    EXPECT_EQ(TableOf(table), c.entries) << c.what << " (file)";
    FreeNamedTiles(table);
  }
}

TEST(NameTable, LastDefinitionAndUnknownTilesGiveTheEmptyText) {
  std::string text = "x\n#define DOOR 10\n#define LAMP 11\n#define KEY 12\n";
  Tnametable* table = LoadNameHText(text.data(), static_cast<long>(text.size()));
  struct Case {
    int16_t tile;
    const char* name;
  } cases[] = {{10, "DOOR"}, {11, "LAMP"}, {12, ""}, {0, ""}, {-1, ""}, {32767, ""}};
  for (const auto& c : cases) EXPECT_EQ(Lookup(table, c.tile), c.name) << c.tile;
  FreeNamedTiles(table);
  // An empty or missing table answers every lookup with the empty text too.
  EXPECT_EQ(Lookup(nullptr, 10), "");
}

TEST(NameTable, FileIsReadInPiecesOfAtMost30000Bytes) {
  std::string text = "x\n" + Defines(0, 60000);  // about 1.2 MB
  std::string path = WriteFile(ScratchDir() + "/names.h", text);
  // The observer lambda captures nothing, so it reaches the local vector through this static
  // pointer, which must be set before the first read.
  static std::vector<uint32_t>* sizes;
  std::vector<uint32_t> got;
  sizes = &got;
  DosReadObserver = [](int, const void*, uint32_t n) { sizes->push_back(n); };
  Tnametable* table = LoadNameHFrom(path.c_str());
  // Removed before the checks: a failing ASSERT leaves the test at once, and the observer would
  // then outlive the vector it writes to.
  DosReadObserver = nullptr;
  ASSERT_FALSE(got.empty());
  uint64_t asked = 0;
  for (uint32_t n : got) {
    EXPECT_LE(n, 30000u);
    asked += n;
  }
  // The observer sees the sizes asked for, not the bytes returned, so the sum may exceed the
  // file's length.
  EXPECT_GE(asked, text.size());
  EXPECT_EQ(NamedTiles, 32767);
  EXPECT_EQ(Lookup(table, 32766), "T32766");
  FreeNamedTiles(table);
}

TEST(NameTable, ArbitraryBytesGiveATableWithinItsRoom) {
  std::mt19937 gen(1234);
  for (int round = 0; round < 50; ++round) {
    std::string text(static_cast<size_t>(gen() % 5000), '\0');
    // A quarter of the bytes come from seven characters that matter to the reader; "0-9" here is
    // three literal characters, not a range. The fixed seed repeats the same texts on each run.
    for (auto& ch : text)
      ch = static_cast<char>(gen() % 4 == 0 ? " \n\r#0-9"[gen() % 7] : gen() & 0xFF);
    Tnametable* table = LoadNameHText(text.data(), static_cast<long>(text.size()));
    size_t lf = text.find('\n'), stop = text.find('\x1a');
    if (stop == std::string::npos) stop = text.size();
    long lineends = 0;
    // Recounts the room independently of the loader. Without a first line end lf + 1 wraps to 0,
    // so the npos test is what keeps the loop from running. Random text may define fewer names
    // than there is room for, hence an upper bound below.
    for (size_t i = lf + 1; lf != std::string::npos && i < stop; ++i) lineends += text[i] == '\n';
    EXPECT_LE(table->count, lineends > 0 ? lineends - 1 : 0);
    for (int i = 0; i < table->count; ++i) EXPECT_NE(table->entries[i].name, nullptr);
    FreeNamedTiles(table);
  }
}

TEST(NameTable, LoadNameHReadsTheCurrentDirectoryAndReleasesToZero) {
  std::string dir = ScratchDir();
  WriteFile(dir + "/names.h", "header\n#define CRATE 300\n#define BARREL 301\n#define END 0\n");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  element = LoadNameH();
  // The old directory is restored before the checks, so a failure there doesn't leave later tests
  // in the scratch directory.
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(NamedTiles, 2);
  EXPECT_EQ(Lookup(element, 301), "BARREL");
  FreeNamedTiles(element);
  EXPECT_EQ(NamedTiles, 0);
  EXPECT_EQ(element, nullptr);
}

// Each table answers from its own entries, whatever was read or released after it.
TEST(NameTable, LookupsSeeOnlyTheirOwnTablesEntries) {
  const std::string big =
      "x\n#define CRATE 300\n#define BARREL 301\n#define LAMP 302\n#define END 0\n";
  const std::string small = "x\n#define DOOR 10\n#define END 0\n";
  // Both tables stay alive at once, and NamedTiles follows the later one. A lookup bounded by
  // NamedTiles instead of the table's own count would stop after one entry and miss LAMP at index
  // 2.
  Tnametable* first = LoadNameHText(big.data(), static_cast<long>(big.size()));
  Tnametable* second = LoadNameHText(small.data(), static_cast<long>(small.size()));
  ASSERT_EQ(first->count, 3);
  ASSERT_EQ(second->count, 1);
  EXPECT_EQ(NamedTiles, 1);               // the table read last
  EXPECT_EQ(Lookup(first, 302), "LAMP");  // its third entry, past the later table's count
  EXPECT_EQ(Lookup(second, 300), "");     // nor does the small one read past its own
  EXPECT_EQ(Lookup(second, 10), "DOOR");
  FreeNamedTiles(second);
  EXPECT_EQ(NamedTiles, 0);
  EXPECT_EQ(Lookup(first, 300), "CRATE");  // still whole after the other's release
  FreeNamedTiles(first);
}

TEST(NameTable, ResetReleasesTheTableOfTheRun) {
  const std::string text = "x\n#define CRATE 300\n#define END 0\n";
  // ResetNames takes no argument and works on the global, so the table has to be stored there
  // first.
  element = LoadNameHText(text.data(), static_cast<long>(text.size()));
  ASSERT_NE(element, nullptr);
  ResetNames();
  EXPECT_EQ(element, nullptr);
  EXPECT_EQ(NamedTiles, 0);
  EXPECT_EQ(Lookup(element, 300), "");
  ResetNames();  // nothing left to release
  EXPECT_EQ(element, nullptr);
}

// The one search order of both programs, in a current folder holding what each row names and a
// map in its sub-folder "maps" (or in the current folder itself). Each file names tile 1 after
// its place, so the name read shows which was taken.
TEST(NamesSearch, GivenThenCurrentFolderThenBesideTheMap) {
  enum Here : uint8_t { NONE, FILE_, FOLDER };  // what stands at a place
  const struct {
    const char* what;
    Here given, current, beside;
    const char* map;
    NamesPlace place;
    const char* name;  // tile 1's name, "" when nothing was opened
  } cases[] = {
      {"the given file before both names.h", FILE_, FILE_, FILE_, "maps/level.map", NAMES_GIVEN, "GIVEN"},
      {"a given file that cannot be read tries no other", NONE, FILE_, FILE_, "maps/level.map", NAMES_GIVEN, ""},
      {"a given folder is no names file", FOLDER, FILE_, FILE_, "maps/level.map", NAMES_GIVEN, ""},
      {"the current folder before beside the map", NONE, FILE_, FILE_, "maps/level.map", NAMES_CURRENT, "CURRENT"},
      {"beside the map", NONE, NONE, FILE_, "maps/level.map", NAMES_BESIDE, "BESIDE"},
      {"a folder named names.h is passed over", NONE, FOLDER, FILE_, "maps/level.map", NAMES_BESIDE, "BESIDE"},
      {"nowhere", NONE, NONE, NONE, "maps/level.map", NAMES_NONE, ""},
      {"a map without a folder lies in the current one", NONE, NONE, FILE_, "level.map", NAMES_NONE, ""},
  };
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  for (const auto& c : cases) {
    const std::string dir = ScratchDir();
    ASSERT_EQ(mkdir((dir + "/maps").c_str(), 0755), 0);
    auto put = [](Here h, const std::string& path, const char* name) {
      if (h == FILE_) WriteFile(path, std::string("// names\n#define ") + name + " 1\n#define END 0\n");
      if (h == FOLDER) mkdir(path.c_str(), 0755);
    };
    put(c.given, dir + "/given.h", "GIVEN");
    put(c.current, dir + "/names.h", "CURRENT");
    put(c.beside, dir + "/maps/names.h", "BESIDE");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const NamesFile f = OpenNamesFile(c.place == NAMES_GIVEN ? "given.h" : nullptr, c.map);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(f.place, c.place) << c.what;
    EXPECT_EQ(f.handle > 0, *c.name != 0) << c.what;
    if (f.handle > 0) {
      Tnametable* table = LoadNameHHandle(f.handle);
      EXPECT_EQ(Lookup(table, 1), c.name) << c.what;
      FreeNamedTiles(table);
    } else {
      EXPECT_NE(f.reason, "") << c.what;
    }
  }
}

TEST(NameTableDeathTest, MissingFileEndsWithCode3) {
  std::string empty = ScratchDir();
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        if (chdir(empty.c_str()) == 0) LoadNameH();
      },
      testing::ExitedWithCode(3), "^Can't find file NAMES\\.H$");
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        LoadNameHFrom((empty + "/tiles.h").c_str());
      },
      testing::ExitedWithCode(3), "^Can't find file NAMES\\.H$");
  // The viewer's start-up: nothing found keeps the classic message, a given file is named.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        if (chdir(empty.c_str()) == 0) LoadNamesFor(nullptr, "maps/level.map");
      },
      testing::ExitedWithCode(3), "^Can't find file NAMES\\.H$");
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        if (chdir(empty.c_str()) == 0) LoadNamesFor("tiles.h", "level.map");
      },
      testing::ExitedWithCode(3), "^Can't find file: tiles\\.h$");
}

}  // namespace
