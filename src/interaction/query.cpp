// Tag links and find queries over a level's sprites, walls and sectors.
#include "interaction/query.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "map/geometry.h"
#include "view/kinds.h"

namespace {

// An index is good from 0 to one below the level's count, so a level with none of a kind passes no
// index for it. RecordExists, RecordPoint and the single-record queries ask here before a number
// given by a caller, or read from a record's own field, is used as an index.
bool SpriteOk(const Tmap* m, int32_t i) { return i >= 0 && i < m->numsprites; }
bool WallOk(const Tmap* m, int32_t i) { return i >= 0 && i < m->numwalls; }
bool SectorOk(const Tmap* m, int32_t i) { return i >= 0 && i < m->numsectors; }

// A whole decimal number in lo..hi: an optional minus and digits only, at most 10 of them.
bool ReadNumber(const std::string& s, int64_t lo, int64_t hi, int32_t* out) {
  size_t i = 0;
  const bool minus = !s.empty() && s[0] == '-';
  if (minus) i = 1;
  // Refuses an empty text and a lone minus. Ten digits keep v at 9999999999 at most, so the 64-bit
  // sum below cannot overflow. Leading zeros count towards the ten.
  if (i >= s.size() || s.size() - i > 10) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  if (minus) v = -v;
  // Tested on the 64-bit value, since the cast below would wrap a number beyond 32 bits into one
  // that might look valid. *out is written only on success.
  if (v < lo || v > hi) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether name starts with prefix, ASCII letters compared without case.
bool HasPrefix(const char* name, const std::string& prefix) {
  for (size_t i = 0; i < prefix.size(); ++i) {
    // The terminator is tested first, so a name shorter than the prefix ends the loop before
    // anything past it is read: "DOOR" against "doors" fails at i = 4.
    if (name[i] == '\0' || Lower(name[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

// A query word that takes a number. "name" and "class" take a text, so ParseFindQuery handles them
// before it looks in this table.
struct Word {
  const char* word;
  QueryKind kind;
  int64_t lo, hi;  // the number's range
};
// Tile numbers are the records' 16-bit fields; tags read 0..65535; indices 0..65535.
constexpr Word WORDS[] = {
    {"tile", QUERY_TILE, -32768, 32767},   {"lotag", QUERY_LOTAG, 0, 65535},
    {"hitag", QUERY_HITAG, 0, 65535},      {"tag", QUERY_TAG, 0, 65535},
    {"sprite", QUERY_SPRITE, 0, 65535},    {"wall", QUERY_WALL, 0, 65535},
    {"sector", QUERY_SECTOR, 0, 65535},
};

// Which fields of a record's tag pair (lo, hi) hold one of the pick's values (a its lotag, b
// its hitag): any against any for both tags; narrowed, the pick's lotag against lotags only
// or its hitag against hitags only.
uint8_t FieldsHolding(uint16_t lo, uint16_t hi, uint16_t a, uint16_t b, uint8_t tags) {
  // A tag of 0 counts as no tag, hence the tests for non-zero; without them every untagged record
  // would link to every other.
  if (tags == LINK_LOTAG) return a != 0 && lo == a ? LINK_LOTAG : 0;
  if (tags == LINK_HITAG) return b != 0 && hi == b ? LINK_HITAG : 0;
  // Crosswise matches count here: a pick with lotag 5 and hitag 9 against a record with lotag 9
  // and hitag 5 gives both bits. Narrowed to lotags, the same pair gives 0.
  uint8_t f = 0;
  if ((a != 0 && lo == a) || (b != 0 && lo == b)) f |= LINK_LOTAG;
  if ((a != 0 && hi == a) || (b != 0 && hi == b)) f |= LINK_HITAG;
  return f;
}

// The first words of a text, at most limit of them, split at spaces (a tab is part of a
// word, as in names.h).
std::vector<std::string> SpaceWords(const std::string& text, size_t limit) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size() && out.size() < limit) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    // Spaces at the end of the text leave j equal to i, and no empty word is added: "  tile  5 "
    // gives "tile" and "5".
    if (j > i) out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

// A word of the user's as a message shows it: at most 24 bytes.
std::string Quoted(const std::string& word) { return word.substr(0, 24); }

// The records one condition matches, sprites, then walls, then sectors, each by index.
std::vector<RecordRef> ConditionMatches(const Tmap* map, const Tnametable* names,
                                        const FindCondition& q);

}  // namespace

const char* RecordWord(RecordKind kind) {
  return kind == RECORD_SPRITE ? "sprite" : kind == RECORD_WALL ? "wall" : "sector";
}

// The reverse of RecordWord, with case counting. *kind keeps its old value when the word is
// unknown.
bool RecordKindOf(const std::string& word, RecordKind* kind) {
  if (word == "sprite") *kind = RECORD_SPRITE;
  else if (word == "wall") *kind = RECORD_WALL;
  else if (word == "sector") *kind = RECORD_SECTOR;
  else return false;
  return true;
}

bool RecordExists(const Tmap* map, RecordRef ref) {
  switch (ref.kind) {
    case RECORD_SPRITE: return SpriteOk(map, ref.index);
    case RECORD_WALL: return WallOk(map, ref.index);
    default: return SectorOk(map, ref.index);
  }
}

// Both tags read 0 for a record that does not exist, which FindLinks then takes as a pick without
// links.
void RecordTags(const Tmap* map, RecordRef ref, uint16_t* lotag, uint16_t* hitag) {
  *lotag = *hitag = 0;
  if (!RecordExists(map, ref)) return;
  const size_t i = static_cast<size_t>(ref.index);
  switch (ref.kind) {
    case RECORD_SPRITE: *lotag = map->sprite[i].lotag; *hitag = map->sprite[i].hitag; break;
    case RECORD_WALL: *lotag = map->wall[i].lotag; *hitag = map->wall[i].hitag; break;
    default: *lotag = map->sector[i].lotag; *hitag = map->sector[i].hitag; break;
  }
}

// Gives one map point to stand for a record: a sprite's position, a wall's midpoint, or the middle
// of a sector's box. When it returns false, *x and *y are left unwritten.
bool RecordPoint(const Tmap* map, RecordRef ref, int32_t* x, int32_t* y,
                 const std::vector<PlanBox>* sectorboxes) {
  if (!RecordExists(map, ref)) return false;
  const size_t i = static_cast<size_t>(ref.index);
  if (ref.kind == RECORD_SPRITE) {
    *x = map->sprite[i].x;
    *y = map->sprite[i].y;
    return true;
  }
  if (ref.kind == RECORD_WALL) {
    const Twall& w = map->wall[i];
    *x = w.x;
    *y = w.y;
    // With point2 outside the wall array there is no far end to read, and the wall's own start
    // stays as the answer.
    if (WallOk(map, w.point2)) {
      const Twall& e = map->wall[static_cast<size_t>(w.point2)];
      const PlanPoint mid = WallMidpoint(w, e);
      *x = mid.x;
      *y = mid.y;
    }
    return true;
  }
  int32_t first, last;
  // When no run of walls can be had, first and last are not used; the sector's first wall gives
  // the point if that index is good, and otherwise the sector has no point.
  if (!SectorRun(map, ref.index, &first, &last)) {
    const int32_t p = map->sector[i].wallptr;
    if (!WallOk(map, p)) return false;
    *x = map->wall[static_cast<size_t>(p)].x;
    *y = map->wall[static_cast<size_t>(p)].y;
    return true;
  }
  // Boxes handed in spare working one out for each call. They are indexed by sector number without
  // a check, so the vector must hold an entry for every sector of this same map.
  const PlanBox b = sectorboxes != nullptr ? (*sectorboxes)[i] : SectorBox(map, ref.index);
  if (b.empty) {
    *x = map->wall[static_cast<size_t>(first)].x;
    *y = map->wall[static_cast<size_t>(first)].y;
  } else {
    *x = Midpoint32(b.minx, b.maxx);
    *y = Midpoint32(b.miny, b.maxy);
  }
  return true;
}

// Lists the records that share a tag value with the pick, each with the fields that hold it, as
// sprites, then walls, then sectors, by index.
std::vector<Link> FindLinks(const Tmap* map, RecordRef pick, uint8_t tags) {
  std::vector<Link> out;
  uint16_t a, b;
  RecordTags(map, pick, &a, &b);
  // Clearing the tag that is left out lets the test below end early: a pick with lotag 0 and hitag
  // 7, narrowed to lotags, has no links and no array is scanned.
  if (tags == LINK_LOTAG) b = 0;
  if (tags == LINK_HITAG) a = 0;
  if (a == 0 && b == 0) return out;
  auto consider = [&](RecordKind kind, int32_t i, uint16_t lo, uint16_t hi) {
    // The pick holds its own tags and would link to itself. The kind is compared too, so wall 3
    // can still link to sprite 3.
    if (kind == pick.kind && i == pick.index) return;
    const uint8_t f = FieldsHolding(lo, hi, a, b, tags);
    if (f) out.push_back({{kind, i}, f});
  };
  for (int32_t i = 0; i < map->numsprites; ++i)
    consider(RECORD_SPRITE, i, map->sprite[i].lotag, map->sprite[i].hitag);
  for (int32_t i = 0; i < map->numwalls; ++i)
    consider(RECORD_WALL, i, map->wall[i].lotag, map->wall[i].hitag);
  for (int32_t i = 0; i < map->numsectors; ++i)
    consider(RECORD_SECTOR, i, map->sector[i].lotag, map->sector[i].hitag);
  return out;
}

const char* LinkFieldsText(uint8_t fields) {
  switch (fields & (LINK_LOTAG | LINK_HITAG)) {
    case LINK_LOTAG: return "lotag";
    case LINK_HITAG: return "hitag";
    case LINK_LOTAG | LINK_HITAG: return "lotag,hitag";
    default: return "";
  }
}

bool LinkTagsOf(const std::string& word, uint8_t* tags) {
  if (word == "lo") *tags = LINK_LOTAG;
  else if (word == "hi") *tags = LINK_HITAG;
  else if (word == "both") *tags = LINKS_BOTH;
  else return false;
  return true;
}

std::string ClassNames() {
  std::string s;
  for (int c = 0; c < SPRITECLASS_COUNT; ++c) {
    if (!s.empty()) s += ' ';
    s += SpriteClassName(static_cast<SpriteClass>(c));
  }
  return s;
}

// Reads the text as pairs of word and value, all of which must hold. On false, *why has the reason
// and q may still hold the conditions read before the bad one, so q is usable only after true.
bool ParseFindQuery(const std::string& text, FindQuery* q, std::string* why) {
  q->conditions.clear();
  // One word past the most conditions' words is enough to tell that there are too many.
  const std::vector<std::string> words = SpaceWords(text, 2 * QUERY_MAX_CONDITIONS + 1);
  if (words.empty()) {
    *why = "empty query";
    return false;
  }
  // Each condition is a word and one value; the reason names the word that failed.
  for (size_t i = 0; i < words.size(); i += 2) {
    const std::string& word = words[i];
    // An odd number of words leaves the last without a value: "tile 5 lotag" fails with "lotag
    // needs a number 0..65535".
    const bool valued = i + 1 < words.size();
    const std::string value = valued ? words[i + 1] : std::string();
    // Asked before the word itself is looked at, so one condition too many gives this reason even
    // when its word is unknown.
    if (q->conditions.size() == QUERY_MAX_CONDITIONS) {
      *why = "more than " + std::to_string(QUERY_MAX_CONDITIONS) + " conditions";
      return false;
    }
    FindCondition c{QUERY_TILE, 0, ""};
    if (word == "name" || word == "class") {
      if (!valued) {
        *why = word + " needs a text";
        return false;
      }
      c.kind = word == "name" ? QUERY_NAME : QUERY_CLASS;
      c.text = value;
      // A class is looked up now and kept as its number, which ConditionMatches compares with each
      // sprite's class. A name stays a text, as its tiles depend on the names table given to the
      // search.
      if (c.kind == QUERY_CLASS) {
        bool known = false;
        for (int k = 0; k < SPRITECLASS_COUNT && !known; ++k) {
          if (value == SpriteClassName(static_cast<SpriteClass>(k))) {
            c.number = k;
            known = true;
          }
        }
        if (!known) {
          *why = "no class " + Quoted(value) + " (classes: " + ClassNames() + ")";
          return false;
        }
      }
      q->conditions.push_back(c);
      continue;
    }
    const Word* w = nullptr;
    for (const Word& each : WORDS)
      if (word == each.word) w = &each;
    if (w == nullptr) {
      *why = "unknown word " + Quoted(word) +
             " (tile, name, lotag, hitag, tag, sprite, wall, sector, class)";
      return false;
    }
    const std::string range = std::to_string(w->lo) + ".." + std::to_string(w->hi);
    c.kind = w->kind;
    if (!valued) {
      *why = word + " needs a number " + range;
      return false;
    }
    if (!ReadNumber(value, w->lo, w->hi, &c.number)) {
      *why = word + " takes a number " + range + ", not " + Quoted(value);
      return false;
    }
    q->conditions.push_back(c);
  }
  return true;
}

std::vector<RecordRef> FindMatches(const Tmap* map, const Tnametable* names, const FindQuery& q) {
  // Each condition's matches come in the same order, so the records every one holds for are
  // their running intersection; once it is empty, no further condition is looked at.
  auto before = [](const RecordRef& x, const RecordRef& y) {
    // set_intersection needs both lists sorted by this same test. ConditionMatches adds sprites,
    // walls, then sectors, so the values of RecordKind must rise in that order too.
    return x.kind != y.kind ? x.kind < y.kind : x.index < y.index;
  };
  std::vector<RecordRef> out;
  for (size_t i = 0; i < q.conditions.size(); ++i) {
    std::vector<RecordRef> these = ConditionMatches(map, names, q.conditions[i]);
    // The first list is taken whole, since intersecting it with the still empty out would lose
    // everything. A query with no conditions gives no records.
    if (i == 0) {
      out = std::move(these);
    } else {
      std::vector<RecordRef> both;
      // If the first condition gives sprite 2, wall 4 and wall 9, and the second wall 4 and sector
      // 1, wall 4 is left. Conditions naming records of two kinds, as "sprite 3 wall 4", therefore
      // match nothing.
      std::set_intersection(out.begin(), out.end(), these.begin(), these.end(),
                            std::back_inserter(both), before);
      out = std::move(both);
    }
    if (out.empty()) break;
  }
  return out;
}

namespace {

std::vector<RecordRef> ConditionMatches(const Tmap* map, const Tnametable* names,
                                        const FindCondition& q) {
  std::vector<RecordRef> out;
  const int32_t ns = map->numsprites, nw = map->numwalls, nc = map->numsectors;
  // Tile and name queries test records against a set of tile numbers.
  std::vector<uint8_t> tiles;
  if (q.kind == QUERY_TILE || q.kind == QUERY_NAME) {
    // One flag for each 16-bit pattern. Numbers are cast to unsigned both here and in the lookup,
    // so tile -1 uses entry 65535. Without a names table no flag is set and a name query matches
    // nothing.
    tiles.assign(65536, 0);
    if (q.kind == QUERY_TILE) {
      tiles[static_cast<uint16_t>(q.number)] = 1;
    } else if (names != nullptr && names->entries != nullptr) {
      // A tile's name is that of the first entry with its number, as every lookup gives it.
      std::vector<uint8_t> seen(65536, 0);
      for (int32_t e = 0; e < names->count; ++e) {
        const Telement& el = names->entries[e];
        const uint16_t t = static_cast<uint16_t>(el.tilenumber);
        if (seen[t]) continue;
        // Marked before the name is tested, so an entry that fails still hides later ones: with
        // tile 10 listed as DOOR and then as SWITCH, the prefix "sw" leaves tile 10 out.
        seen[t] = 1;
        if (el.name != nullptr && HasPrefix(el.name, q.text)) tiles[t] = 1;
      }
    }
  }
  // For other kinds of query the table is empty, so this may be called only in the tile and name
  // cases.
  auto tile = [&](int16_t t) { return tiles[static_cast<uint16_t>(t)] != 0; };
  auto tag = [&](uint16_t lo, uint16_t hi) {
    const auto n = static_cast<uint16_t>(q.number);
    // Each half is switched off by the query for the other tag, and QUERY_TAG keeps both. Unlike
    // in links, 0 is an ordinary value here: "lotag 0" finds the records whose lotag is 0.
    return (q.kind != QUERY_HITAG && lo == n) || (q.kind != QUERY_LOTAG && hi == n);
  };
  switch (q.kind) {
    case QUERY_SPRITE:
      // The parser knows no level and lets any index up to 65535 through. One beyond the array
      // gives an empty result here; QueryRecordRange words the reason.
      if (SpriteOk(map, q.number)) out.push_back({RECORD_SPRITE, q.number});
      break;
    case QUERY_WALL:
      if (WallOk(map, q.number)) out.push_back({RECORD_WALL, q.number});
      break;
    case QUERY_SECTOR:
      if (SectorOk(map, q.number)) out.push_back({RECORD_SECTOR, q.number});
      break;
    case QUERY_CLASS:
      for (int32_t i = 0; i < ns; ++i)
        if (SpriteClassOf(map->sprite[i]) == q.number) out.push_back({RECORD_SPRITE, i});
      break;
    case QUERY_TILE:
    case QUERY_NAME:
      for (int32_t i = 0; i < ns; ++i)
        if (tile(map->sprite[i].picnum)) out.push_back({RECORD_SPRITE, i});
      for (int32_t i = 0; i < nw; ++i) {
        const Twall& w = map->wall[i];
        // The second tile counts only on a masked wall; on others a value left in overpicnum is no
        // match.
        if (tile(w.picnum) || (w.cstat.masked && tile(w.overpicnum)))
          out.push_back({RECORD_WALL, i});
      }
      for (int32_t i = 0; i < nc; ++i)
        if (tile(map->sector[i].floorpicnum) || tile(map->sector[i].ceilingpicnum))
          out.push_back({RECORD_SECTOR, i});
      break;
    default:  // the tag queries
      for (int32_t i = 0; i < ns; ++i)
        if (tag(map->sprite[i].lotag, map->sprite[i].hitag)) out.push_back({RECORD_SPRITE, i});
      for (int32_t i = 0; i < nw; ++i)
        if (tag(map->wall[i].lotag, map->wall[i].hitag)) out.push_back({RECORD_WALL, i});
      for (int32_t i = 0; i < nc; ++i)
        if (tag(map->sector[i].lotag, map->sector[i].hitag)) out.push_back({RECORD_SECTOR, i});
      break;
  }
  return out;
}

}  // namespace

// The last index is one below the count, so 12 gives "(0..11)"; 0 has its own text, as it would
// otherwise read "(0..-1)".
std::string Span(int64_t count) {
  return count ? "(0.." + std::to_string(count - 1) + ")" : "(empty)";
}

// An empty result means that n is inside the array. The message shows the number as passed in
// written: "wall 500 is outside the wall array (0..11)".
std::string OutsideArray(const Tmap* map, RecordKind kind, int64_t n, const std::string& written) {
  const int64_t count = kind == RECORD_SPRITE ? map->numsprites
                        : kind == RECORD_WALL ? map->numwalls
                                              : map->numsectors;
  if (n >= 0 && n < count) return "";
  const std::string word = RecordWord(kind);
  return word + " " + written + " is outside the " + word + " array " + Span(count);
}

std::string QueryRecordRange(const Tmap* map, const FindQuery& query) {
  // The first condition naming a record outside its array answers for the whole query.
  for (const FindCondition& c : query.conditions) {
    RecordKind kind;
    if (c.kind == QUERY_SPRITE)
      kind = RECORD_SPRITE;
    else if (c.kind == QUERY_WALL)
      kind = RECORD_WALL;
    else if (c.kind == QUERY_SECTOR)
      kind = RECORD_SECTOR;
    else
      continue;
    std::string why = OutsideArray(map, kind, c.number, std::to_string(c.number));
    if (!why.empty()) return why;
  }
  return "";
}
