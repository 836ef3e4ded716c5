// Questions about a level's records: which share a tag value, and which answer a find query.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/geometry.h"
#include "map/maptypes.h"
#include "names/nameh.h"

// What a record reference names.
enum RecordKind : uint8_t { RECORD_SPRITE = 0, RECORD_WALL = 1, RECORD_SECTOR = 2 };

struct RecordRef {
  RecordKind kind;  // which array
  int32_t index;    // the record's index in it (-1: none)
};
inline bool operator==(const RecordRef& a, const RecordRef& b) {
  return a.kind == b.kind && a.index == b.index;
}

// The colour of link and find marks: green, which no drawing rule of the plan uses.
constexpr int MARK_COLOUR = 2;

// "sprite", "wall" or "sector".
const char* RecordWord(RecordKind kind);
// The kind a word names; false for any other word.
bool RecordKindOf(const std::string& word, RecordKind* kind);
// Whether the reference names a record of the level.
bool RecordExists(const Tmap* map, RecordRef ref);
// A record's lotag and hitag, as the file holds them (0..65535); 0 and 0 for none.
void RecordTags(const Tmap* map, RecordRef ref, uint16_t* lotag, uint16_t* hitag);
// The map point a record stands for, where the view centres on it: a sprite's position, a
// wall's midpoint (its own point when point2 is outside the array), the middle of a sector's
// segment box (its first wall's point when it has no segment). False when there is none.
// sectorboxes: every sector's box (SectorBoxes), for callers placing many sectors; null: the
// sector's run is walked here.
bool RecordPoint(const Tmap* map, RecordRef ref, int32_t* x, int32_t* y,
                 const std::vector<PlanBox>* sectorboxes = nullptr);

// ---- Tag links ----

// Which of the other record's fields hold one of the pick's values.
constexpr uint8_t LINK_LOTAG = 1, LINK_HITAG = 2;

struct Link {
  RecordRef ref;   // the linked record
  uint8_t fields;  // LINK_LOTAG and/or LINK_HITAG
};

// Which of the pick's tags link: both (any of its two values against any of the other's two),
// its lotag against the others' lotags only, or its hitag against their hitags only.
constexpr uint8_t LINKS_BOTH = LINK_LOTAG | LINK_HITAG;

// Every sprite, wall and sector other than the pick whose lotag or hitag equals one of the
// pick's non-zero tag values (narrowed by tags): sprites, then walls, then sectors, each by
// index. A value link only; it knows nothing of what the tags mean to a game. Empty when the
// pick has no non-zero tag of those asked for.
std::vector<Link> FindLinks(const Tmap* map, RecordRef pick, uint8_t tags = LINKS_BOTH);
// "lotag", "hitag" or "lotag,hitag".
const char* LinkFieldsText(uint8_t fields);
// The tags a word names: "lo", "hi" or "both"; false for any other word.
bool LinkTagsOf(const std::string& word, uint8_t* tags);

// ---- Find ----

enum QueryKind : uint8_t {
  QUERY_TILE,    // a sprite's, wall's, masked wall's, floor's or ceiling's tile number
  QUERY_NAME,    // the same records, by a case-insensitive prefix of the tile name
  QUERY_LOTAG,   // lotag equal
  QUERY_HITAG,   // hitag equal
  QUERY_TAG,     // either tag equal
  QUERY_SPRITE,  // one record by index
  QUERY_WALL,
  QUERY_SECTOR,
  QUERY_CLASS,   // sprites of one colour rule, by its name
};

// One condition of a query: a word and its value.
struct FindCondition {
  QueryKind kind;
  int32_t number;    // the tile, tag or index
  std::string text;  // the name prefix or the class name
};

// The most conditions one query takes: each costs a pass over the records.
constexpr size_t QUERY_MAX_CONDITIONS = 16;

// A query: every one of its conditions must hold for a record.
struct FindQuery {
  std::vector<FindCondition> conditions;
};

// Reads a query: one or more conditions, each a word and one value ("tile 1405",
// "name door", "tile 1 lotag 7", "class enemy hitag 3"). Any bytes of any length are safe;
// false, with a one-line reason naming the word that failed in *why, when it does not parse.
bool ParseFindQuery(const std::string& text, FindQuery* query, std::string* why);
// The records every condition matches: sprites, then walls, then sectors, each by index. The
// names table is used for name queries (null: no tile has a name).
std::vector<RecordRef> FindMatches(const Tmap* map, const Tnametable* names, const FindQuery& q);
// The words a class query takes, space-separated (help and messages).
std::string ClassNames();

// "(0..n-1)", or "(empty)" for an array without records.
std::string Span(int64_t count);
// "" when n is a record of the kind's array, else the reason, the number as it was written
// ("wall 900 is outside the wall array (0..511)").
std::string OutsideArray(const Tmap* map, RecordKind kind, int64_t n, const std::string& written);
// "" when no condition of the query names a record by a number outside its array, else the
// first such condition's reason ("sector 65534 is outside the sector array (0..63)"): plantool
// refuses the query with it, the window's find line shows it.
std::string QueryRecordRange(const Tmap* map, const FindQuery& query);
