// JSON text: the byte rule, string escaping, the record objects and the information-line object.
#include "tool/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "interaction/info.h"
#include "map/mapbuild.h"
#include "names/nameh.h"

namespace {

using nlohmann::ordered_json;

// The label doubles as the test's name, so it must be unique and made of letters, digits and
// underscores. The texts are std::string so that they can hold a NUL byte.
struct ByteCase {
  const char* what;
  std::string in;
  std::string out;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of raw bytes.
[[maybe_unused]] void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.what; }

const ByteCase kByteCases[] = {
    {"ascii", "Plain text 123", "Plain text 123"},
    {"empty", "", ""},
    {"two_byte", "caf\xC3\xA9", "caf\xC3\xA9"},
    {"three_byte", "\xE2\x82\xAC", "\xE2\x82\xAC"},
    {"four_byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    {"highest_code_point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    {"last_before_surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"},
    {"first_after_surrogates", "\xEE\x80\x80", "\xEE\x80\x80"},
    {"replacement_character", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
    {"c1_control_is_xml_char", "\xC2\x85", "\xC2\x85"},
    {"del_kept",
     "a\x7F"
     "b",
     "a\x7F"
     "b"},
    {"tab_lf_cr_kept", "a\tb\nc\rd", "a\tb\nc\rd"},
    {"control_01",
     "a\x01"
     "b",
     "a?b"},
    {"control_0b",
     "a\x0B"
     "b",
     "a?b"},
    {"control_1f",
     "a\x1F"
     "b",
     "a?b"},
    {"nul_byte", std::string("a\0b", 3), "a?b"},
    {"escape_byte", "\x1B[31m", "?[31m"},
    {"lone_continuation",
     "A\x80"
     "B",
     "A?B"},
    {"continuations_in_a_row", "\xBF\x80", "??"},
    {"cut_three_byte_at_end", "x\xE2\x82", "x??"},
    {"cut_three_byte_before_ascii",
     "\xE2\x82"
     "A",
     "??A"},
    {"cut_four_byte", "\xF0\x9F\x98", "???"},
    {"lead_then_lead", "\xC3\xC3\xA9", "?\xC3\xA9"},
    {"single_latin1_byte", "NAME\xE9", "NAME?"},
    {"overlong_slash_two_bytes", "\xC0\xAF", "??"},
    {"overlong_c1_lead", "\xC1\xBF", "??"},
    {"overlong_three_bytes", "\xE0\x80\xAF", "???"},
    {"overlong_four_bytes", "\xF0\x80\x80\xAF", "????"},
    {"overlong_nul", "\xC0\x80", "??"},
    {"surrogate_high", "\xED\xA0\x80", "???"},
    {"surrogate_low", "\xED\xBF\xBF", "???"},
    {"above_10ffff", "\xF4\x90\x80\x80", "????"},
    {"f5_lead", "\xF5\x80\x80\x80", "????"},
    {"ff_byte", "\xFF", "?"},
    {"fffe_forbidden_by_xml",
     "a\xEF\xBF\xBE"
     "b",
     "a?b"},
    {"ffff_forbidden_by_xml", "\xEF\xBF\xBF", "?"},
    {"quote_and_backslash_kept", "a\"b\\c", "a\"b\\c"},
};

class ByteRule : public testing::TestWithParam<ByteCase> {};

TEST_P(ByteRule, CleanTextGivesTheExpectedBytes) {
  EXPECT_EQ(CleanText(GetParam().in), GetParam().out);
}

// The literal is parsed by an independent JSON library, so both the quoting and the cleaning
// before it are checked: what comes back must be the cleaned text, not the input.
TEST_P(ByteRule, JsonStringParsesBackToTheCleanText) {
  const std::string literal = JsonString(GetParam().in);
  ordered_json parsed;
  ASSERT_NO_THROW(parsed = ordered_json::parse(literal)) << literal;
  ASSERT_TRUE(parsed.is_string());
  EXPECT_EQ(parsed.get<std::string>(), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Json, ByteRule, testing::ValuesIn(kByteCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(JsonString, EscapesQuoteBackslashAndTheKeptControls) {
  EXPECT_EQ(JsonString("a\"b\\c\td\ne\rf/"), "\"a\\\"b\\\\c\\td\\ne\\rf/\"");
  EXPECT_EQ(JsonString(""), "\"\"");
}

// Whether a string must come through CleanText unchanged, decided by the parser's own
// UTF-8 check (dump throws on malformed UTF-8) plus the characters XML forbids.
bool ShouldSurvive(const std::string& s) {
  // With its default error handler dump throws type_error on malformed UTF-8, including overlong
  // forms and surrogates.
  try {
    (void)ordered_json(s).dump();
  } catch (const ordered_json::type_error&) {
    return false;
  }
  // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and count as
  // controls. DEL, 0x7F, passes.
  for (unsigned char c : s)
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
  // The string is known to be well-formed here, so these byte patterns can match only the whole
  // characters U+FFFE and U+FFFF, not pieces of neighbours.
  return s.find("\xEF\xBF\xBE") == std::string::npos && s.find("\xEF\xBF\xBF") == std::string::npos;
}

// Every byte pair and a run of pseudo-random strings rich in high bytes: the literal always
// parses, gives back the cleaned text, and the cleaning keeps a string exactly when it is
// well-formed and free of forbidden characters, never growing it.
TEST(JsonString, AnyBytesRoundTripThroughTheParser) {
  // 65536 pairs and 20000 longer strings make 85536 inputs.
  std::vector<std::string> inputs;
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b)
      inputs.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
  // A fixed seed repeats the same strings in each run, so a failure can be reproduced.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so bits 16 to 30 are taken,
    // giving 0 to 32767. The unsigned multiplication above wraps by definition.
    return (seed >> 16) & 0x7FFFu;
  };
  // Uniform random bytes would seldom form long sequences. These are lead bytes and the edges of
  // the second-byte ranges (80, 8F, 90, 9F, A0, BF) that decide between valid, overlong, surrogate
  // and too large, with some bytes that UTF-8 does not use at all.
  const unsigned char alphabet[] = {'a',  '"',  '\\', '\t', 0x01, 0x7F, 0x80, 0x8F,
                                    0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0,
                                    0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0xBE};
  for (int n = 0; n < 20000; ++n) {
    std::string s;
    // Lengths run from 0 to 8, so empty strings and two four-byte characters in a row can both
    // occur.
    const uint32_t len = next() % 9;
    for (uint32_t k = 0; k < len; ++k) s += static_cast<char>(alphabet[next() % sizeof alphabet]);
    inputs.push_back(s);
  }
  for (const std::string& s : inputs) {
    const std::string clean = CleanText(s);
    // A '?' stands for one bad byte or for a whole forbidden character, so the result can shrink
    // but not grow.
    ASSERT_LE(clean.size(), s.size());
    ASSERT_EQ(clean == s, ShouldSurvive(s)) << testing::PrintToString(s);
    // Cleaning twice changes nothing more, because '?' is itself a kept character.
    ASSERT_EQ(CleanText(clean), clean);
    ordered_json parsed;
    // Fatal checks end the test at the first bad input, which is printed, instead of reporting
    // thousands of them.
    ASSERT_NO_THROW(parsed = ordered_json::parse(JsonString(s))) << testing::PrintToString(s);
    ASSERT_EQ(parsed.get<std::string>(), clean);
  }
}

TEST(JsonObject, PairsInOrderOnOneLine) {
  JsonObject o;
  EXPECT_EQ(JsonText(o), "{}");
  // The two ends of the 64-bit range would lose digits if a number went through a double, as
  // INT64_MAX has no exact double value.
  JsonAddInt(&o, "low", INT64_MIN);
  JsonAddText(&o, "text", "a\nb");
  JsonAddNull(&o, "none");
  JsonAddInt(&o, "high", INT64_MAX);
  JsonObject inner;
  JsonAddBool(&inner, "yes", true);
  JsonAddBool(&inner, "no", false);
  // Raw values are inserted as finished JSON, so the inner object must come back as an object and
  // not as a quoted string.
  JsonAddRaw(&o, "inner", JsonText(inner));
  JsonAddRaw(&o, "list", "[1,2]");
  const std::string text = JsonText(o);
  // The newline inside "a\nb" has to be written as an escape, or one record would spread over two
  // lines.
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // ordered_json keeps the keys in the order of the text; the plain json type sorts them and would
  // hide a wrong order.
  const ordered_json j = ordered_json::parse(text);
  ASSERT_EQ(j.size(), 6u);
  auto it = j.begin();
  EXPECT_EQ(it.key(), "low");
  EXPECT_EQ(it->get<int64_t>(), INT64_MIN);
  ++it;
  EXPECT_EQ(it.key(), "text");
  EXPECT_EQ(it->get<std::string>(), "a\nb");
  ++it;
  EXPECT_EQ(it.key(), "none");
  EXPECT_TRUE(it->is_null());
  ++it;
  EXPECT_EQ(it.key(), "high");
  EXPECT_EQ(it->get<int64_t>(), INT64_MAX);
  ++it;
  EXPECT_EQ(it.key(), "inner");
  EXPECT_EQ(*it, ordered_json::parse(R"({"yes":true,"no":false})"));
  ++it;
  EXPECT_EQ(it.key(), "list");
  EXPECT_EQ(*it, ordered_json::parse("[1,2]"));
}

// ---- records ----

// One field of a record as the test reads it: its name, its width and its value widened
// from its declared type (flag words as the file's unsigned word).
template <class R>
struct Field {
  const char* name;
  size_t size;
  // A plain function pointer is enough, since the lambdas that fill it capture nothing.
  int64_t (*get)(const R&);
};

// clang-format off
#define FIELD(R, f) Field<R>{#f, sizeof(R::f), [](const R& r) -> int64_t { return r.f; }}
// The cast to uint16_t keeps a full flag word at 65535 instead of -1. As in FIELD, the member's
// own name becomes the expected key.
#define FLAGS(R, f) Field<R>{#f, sizeof(R::f), \
  [](const R& r) -> int64_t { return static_cast<uint16_t>(FlagWord(r.f)); }}
// clang-format on

const std::vector<Field<Tsector>> kSectorFields = {
    FIELD(Tsector, wallptr),       FIELD(Tsector, wallnum),         FIELD(Tsector, ceilingz),
    FIELD(Tsector, floorz),        FLAGS(Tsector, ceilingstat),     FLAGS(Tsector, floorstat),
    FIELD(Tsector, ceilingpicnum), FIELD(Tsector, ceilingheinum),   FIELD(Tsector, ceilingshade),
    FIELD(Tsector, ceilingpal),    FIELD(Tsector, ceilingxpanning), FIELD(Tsector, ceilingypanning),
    FIELD(Tsector, floorpicnum),   FIELD(Tsector, floorheinum),     FIELD(Tsector, floorshade),
    FIELD(Tsector, floorpal),      FIELD(Tsector, floorxpanning),   FIELD(Tsector, floorypanning),
    FIELD(Tsector, visibility),    FIELD(Tsector, filler),          FIELD(Tsector, lotag),
    FIELD(Tsector, hitag),         FIELD(Tsector, extra),
};

// The position in the list is the expected position in the JSON, so a reordered entry fails even
// when the values agree. cstat is the one flag word of a wall.
const std::vector<Field<Twall>> kWallFields = {
    FIELD(Twall, x),        FIELD(Twall, y),          FIELD(Twall, point2),
    FIELD(Twall, nextwall), FIELD(Twall, nextsector), FLAGS(Twall, cstat),
    FIELD(Twall, picnum),   FIELD(Twall, overpicnum), FIELD(Twall, shade),
    FIELD(Twall, pal),      FIELD(Twall, xrepeat),    FIELD(Twall, yrepeat),
    FIELD(Twall, xpanning), FIELD(Twall, ypanning),   FIELD(Twall, lotag),
    FIELD(Twall, hitag),    FIELD(Twall, extra),
};

// Adding the widths gives the offsets: three 4-byte coordinates, two 2-byte words and eight single
// bytes put sectnum at 12 + 4 + 8 = 24 and statnum at 26.
const std::vector<Field<Tsprite>> kSpriteFields = {
    FIELD(Tsprite, x),       FIELD(Tsprite, y),        FIELD(Tsprite, z),
    FLAGS(Tsprite, cstat),   FIELD(Tsprite, picnum),   FIELD(Tsprite, shade),
    FIELD(Tsprite, pal),     FIELD(Tsprite, clipdist), FIELD(Tsprite, filler),
    FIELD(Tsprite, xrepeat), FIELD(Tsprite, yrepeat),  FIELD(Tsprite, xoffset),
    FIELD(Tsprite, yoffset), FIELD(Tsprite, sectnum),  FIELD(Tsprite, statnum),
    FIELD(Tsprite, ang),     FIELD(Tsprite, owner),    FIELD(Tsprite, xvel),
    FIELD(Tsprite, yvel),    FIELD(Tsprite, zvel),     FIELD(Tsprite, lotag),
    FIELD(Tsprite, hitag),   FIELD(Tsprite, extra),
};

#undef FIELD
#undef FLAGS

// Byte patterns repeated over a whole record. With every 16-bit field at an even offset
// and every 32-bit one at a multiple of four, they put -1/65535, 0, 127, -128/128,
// 32767, -32768, INT32_MIN and INT32_MAX into the fields.
const std::vector<std::vector<uint8_t>> kPatterns = {
    {0x00},
    {0xFF},
    {0x80},
    {0x7F},
    {0x00, 0x00, 0x00, 0x80},
    {0xFF, 0xFF, 0xFF, 0x7F},
    {0xFF, 0x7F, 0x00, 0x80},
    {0x00, 0x80, 0xFF, 0x7F},
    {0xFF, 0xFF, 0x00, 0x00},
    {0x01, 0x02, 0x03, 0x04, 0x05},  // odd period: every field a different value
};

// Builds a record from raw bytes, so members take whatever value their place and type give them.
// {0x00, 0x00, 0x00, 0x80} makes a 32-bit member at a multiple of four INT32_MIN on a
// little-endian machine.
template <class R>
R Filled(const std::vector<uint8_t>& pattern) {
  uint8_t bytes[sizeof(R)];
  for (size_t i = 0; i < sizeof(R); ++i) bytes[i] = pattern[i % pattern.size()];
  R r;
  // memcpy avoids reading the byte array through a pointer of another type; it needs R to be
  // trivially copyable.
  std::memcpy(&r, bytes, sizeof(R));
  return r;
}

template <class R>
void ExpectEveryField(const char* what, const std::vector<Field<R>>& fields,
                      std::string (*json)(const R&)) {
  // The list is the whole record: its widths add up to the record's size.
  size_t bytes = 0;
  // A member forgotten in the list, or padding inside the record, makes the sum fall short of
  // sizeof(R).
  for (const Field<R>& f : fields) bytes += f.size;
  ASSERT_EQ(bytes, sizeof(R)) << what;
  for (const std::vector<uint8_t>& pattern : kPatterns) {
    // The expected values are read from this same record through the field list, so no table of
    // numbers is needed for each pattern.
    const R r = Filled<R>(pattern);
    const std::string text = json(r);
    // Adds the record kind and its JSON to the failure messages raised further down in this pass.
    SCOPED_TRACE(std::string(what) + " " + text);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const ordered_json j = ordered_json::parse(text);
    ASSERT_TRUE(j.is_object());
    // Equal counts keep fields[k] in range in the loop below.
    ASSERT_EQ(j.size(), fields.size());
    size_t k = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++k) {
      EXPECT_EQ(it.key(), fields[k].name) << "field " << k << " out of file order";
      // get<int64_t> would quietly convert a float or a boolean, so the kind of value is checked
      // first.
      ASSERT_TRUE(it->is_number_integer()) << it.key();
      EXPECT_EQ(it->get<int64_t>(), fields[k].get(r)) << it.key();
    }
  }
}

TEST(RecordJson, SectorHasEveryFieldInFileOrder) {
  ExpectEveryField<Tsector>("sector", kSectorFields, &SectorJson);
}

TEST(RecordJson, WallHasEveryFieldInFileOrder) {
  ExpectEveryField<Twall>("wall", kWallFields, &WallJson);
}

TEST(RecordJson, SpriteHasEveryFieldInFileOrder) {
  ExpectEveryField<Tsprite>("sprite", kSpriteFields, &SpriteJson);
}

// The ranges the file's types give, pinned with known answers: the same byte is -128 in a
// wall's xrepeat and 128 in a sprite's, tags and flag words are unsigned words, the rest
// signed.
TEST(RecordJson, ValuesKeepTheirTypesInTheFile) {
  // The field lists read members through their declared types, so a changed type would change both
  // sides of those comparisons alike. The literal numbers here do not follow the types and would
  // expose it.
  struct Case {
    const char* what;
    std::string json;
    const char* key;
    int64_t value;
  };
  // Filled with 0x80, a signed byte reads -128 and an unsigned one 128, an unsigned word 0x8080 =
  // 32896, and a signed 32-bit value 0x80808080 = -2139062144.
  const Tsector s80 = Filled<Tsector>({0x80});
  const Tsector sff = Filled<Tsector>({0xFF});
  const Twall w80 = Filled<Twall>({0x80});
  // In a wall, x takes all four pattern bytes and becomes INT32_MIN, while nextwall at offset 10
  // gets only the last two, 00 80, which is -32768.
  const Twall wmin = Filled<Twall>({0x00, 0x00, 0x00, 0x80});
  const Tsprite p80 = Filled<Tsprite>({0x80});
  const Tsprite pff = Filled<Tsprite>({0xFF});
  // sectnum at offset 24 takes FF FF and reads -1; statnum at 26 takes FF 7F and reads 32767.
  const Tsprite pmax = Filled<Tsprite>({0xFF, 0xFF, 0xFF, 0x7F});
  const Case cases[] = {
      {"sector lotag 0xFFFF", SectorJson(sff), "lotag", 65535},
      {"sector extra 0x8080", SectorJson(s80), "extra", 32896},
      {"sector wallptr 0xFFFF", SectorJson(sff), "wallptr", -1},
      {"sector floorstat 0xFFFF", SectorJson(sff), "floorstat", 65535},
      {"sector floorypanning 0x80", SectorJson(s80), "floorypanning", -128},
      {"sector ceilingz 0x80808080", SectorJson(s80), "ceilingz", -2139062144},
      {"wall xrepeat 0x80", WallJson(w80), "xrepeat", -128},
      {"wall cstat 0x8080", WallJson(w80), "cstat", 32896},
      {"wall x INT32_MIN", WallJson(wmin), "x", INT32_MIN},
      {"wall nextwall 0x8000", WallJson(wmin), "nextwall", -32768},
      {"sprite xrepeat 0x80", SpriteJson(p80), "xrepeat", 128},
      {"sprite yrepeat 0xFF", SpriteJson(pff), "yrepeat", 255},
      {"sprite shade 0x80", SpriteJson(p80), "shade", -128},
      {"sprite cstat 0xFFFF", SpriteJson(pff), "cstat", 65535},
      {"sprite picnum 0xFFFF", SpriteJson(pff), "picnum", -1},
      {"sprite hitag 0xFFFF", SpriteJson(pff), "hitag", 65535},
      {"sprite sectnum 0x7FFF", SpriteJson(pmax), "sectnum", -1},  // offset 24: low half
      {"sprite statnum 0x7FFF", SpriteJson(pmax), "statnum", 32767},
      {"sprite z INT32_MAX", SpriteJson(pmax), "z", INT32_MAX},
  };
  for (const Case& c : cases) {
    const ordered_json j = ordered_json::parse(c.json);
    // The object is const, and indexing a const one with a missing key is undefined, so this check
    // must be fatal.
    ASSERT_TRUE(j.contains(c.key)) << c.what;
    EXPECT_EQ(j[c.key].get<int64_t>(), c.value) << c.what;
  }
}

// ---- the information line ----

// Invented names. The table keeps one entry fewer than the lines after the first, hence
// the closing empty line. Tile 1 has no name; tile 30's name carries a byte that is not
// UTF-8 and a control character, tile 31's a tab.
const char kNames[] =
    "// invented tile names for the JSON tests\n"
    "#define CRATE 21\n"
    "#define GATEWAY 9\n"
    "#define FLAGPOLE 1405\n"
    "#define ODD\xFFNAME\x01X 30\n"
    "#define TAB\tNAME 31\n"
    "\n";

// The names live in the global element, so each test loads its own table and clears it again;
// otherwise names would leak into other tests of this program.
class InfoJsonTest : public testing::Test {
 protected:
  void SetUp() override {
    if (element) FreeNamedTiles(element);
    // sizeof counts the array's closing NUL, which is not part of the text, hence the minus one.
    element = LoadNameHText(kNames, static_cast<long>(sizeof kNames - 1));
  }
  void TearDown() override {
    if (element) FreeNamedTiles(element);
    // With the pointer cleared a second call does nothing, which lets a test call TearDown itself.
    element = nullptr;
  }
  // Only the tags, the sector and the tile vary between cases; the position stays at the origin.
  static Tsprite Sprite(int16_t picnum, uint16_t lotag, uint16_t hitag, int16_t sectnum) {
    Tsprite s = MapSprite(picnum, 0, 0);
    s.lotag = lotag;
    s.hitag = hitag;
    s.sectnum = sectnum;
    return s;
  }
};

// line2_text separates null, for a sprite without such a text, from "", for a text that came out
// empty.
struct InfoCase {
  const char* what;
  int16_t spritenum;
  int16_t picnum;
  uint16_t lotag;
  uint16_t hitag;
  int16_t sectnum;
  const char* name;
  const char* line2_text;  // nullptr: null
  const char* line2;
};

TEST_F(InfoJsonTest, FieldsForEachKindOfLineTwo) {
  // Tile 1 takes its text from the lotag (6 gives Subway, 37 an unknown one), tile 9 names the
  // tile in its hitag, and tile 1405 tells lotag 1 from 2. The text runs straight into "Sector
  // number:" without a space. That line prints the sector as an unsigned 32-bit number, so -1
  // shows as 4294967295 and -32768 as 4294967296 - 32768 = 4294934528, while the JSON's own sector
  // field stays signed.
  const InfoCase cases[] = {
      {"effect name", 12, 1, 6, 0, 3, "", "Subway", "SE type: SubwaySector number: 3"},
      {"unknown effect", 0, 1, 37, 0, 0, "", "[Unknown]", "SE type: [Unknown]Sector number: 0"},
      {"no line-2 text, no sector", 3, 21, 0, 0, -1, "CRATE", nullptr, "Sector number: 4294967295"},
      {"respawn of a named tile", 9, 9, 0, 21, 5, "GATEWAY", "CRATE",
       "Respawns a: CRATESector number: 5"},
      {"respawn of an unnamed tile", 9, 9, 0, 22, 5, "GATEWAY", "", "Respawns a: Sector number: 5"},
      {"co-op start", 7, 1405, 1, 0, 2, "FLAGPOLE", "Co-op start point",
       "Co-op start pointSector number: 2"},
      {"other start", 7, 1405, 2, 0, -32768, "FLAGPOLE", "Varkmatch start point",
       "Varkmatch start pointSector number: 4294934528"},
      {"tags unsigned, tile negative", -5, -5, 65535, 32768, 32767, "", nullptr,
       "Sector number: 32767"},
      {"name bytes cleaned", 1, 30, 0, 0, 0, "ODD?NAME?X", nullptr, "Sector number: 0"},
      {"tab kept in the name", 1, 31, 0, 0, 0, "TAB\tNAME", nullptr, "Sector number: 0"},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Tsprite s = Sprite(c.picnum, c.lotag, c.hitag, c.sectnum);
    const std::string text = InfoJson(&s, c.spritenum);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    ordered_json j;
    ASSERT_NO_THROW(j = ordered_json::parse(text)) << text;
    std::string line1, line2;
    SpriteInfoText(&s, c.spritenum, &line1, &line2);
    // The expected first line comes from the plain text function, so the JSON has to follow it and
    // differ only by the cleaning.
    EXPECT_EQ(j["line1"], CleanText(line1));
    EXPECT_EQ(j["line2"], c.line2);
    EXPECT_EQ(j["tile"].get<int64_t>(), c.picnum);
    EXPECT_EQ(j["name"], c.name);
    EXPECT_EQ(j["lotag"].get<int64_t>(), c.lotag);
    EXPECT_EQ(j["hitag"].get<int64_t>(), c.hitag);
    EXPECT_EQ(j["sector"].get<int64_t>(), c.sectnum);
    // On this non-const object, indexing a missing key would insert a null, and the null check
    // below would then pass without the key being there.
    ASSERT_TRUE(j.contains("line2_text"));
    if (c.line2_text)
      EXPECT_EQ(j["line2_text"], c.line2_text);
    else
      EXPECT_TRUE(j["line2_text"].is_null());
  }
}

TEST_F(InfoJsonTest, KeysInOrderAndLineOneCleaned) {
  const Tsprite s = Sprite(30, 6, 0, -1);
  const ordered_json j = ordered_json::parse(InfoJson(&s, 4));
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  // The keys are compared as a list, so order, spelling and number are checked at once.
  EXPECT_EQ(keys, (std::vector<std::string>{"line1", "line2", "tile", "name", "lotag", "hitag",
                                            "sector", "line2_text"}));
  // The name's FF and 01 bytes each become one '?', giving ODD?NAME?X.
  EXPECT_EQ(j["line1"], "Sprite number 4   Tile number 30  Hitag: 0  Lotag: 6   Name: ODD?NAME?X");
  EXPECT_EQ(j["sector"].get<int64_t>(), -1);
}

TEST_F(InfoJsonTest, NoTableGivesEmptyNames) {
  // Called by hand to drop the table that SetUp loaded; GoogleTest's own call after the test then
  // finds a null pointer and does nothing.
  TearDown();
  const Tsprite s = Sprite(9, 0, 21, 0);
  const ordered_json j = ordered_json::parse(InfoJson(&s, 0));
  EXPECT_EQ(j["name"], "");
  // Tile 9 still has a second-line text when hitag 21 cannot be looked up, so the field is an
  // empty string and not null.
  EXPECT_EQ(j["line2_text"], "");
  EXPECT_EQ(j["line2"], "Respawns a: Sector number: 0");
}

}  // namespace
