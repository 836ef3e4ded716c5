// The SVG writer: the whole level as one SVG picture drawn by the plan's rules, with ids, titles and labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interaction/query.h"
#include "map/diff.h"
#include "map/geometry.h"
#include "map/maptypes.h"
#include "view/diffplan.h"

// The longest side, in pixels, that the default scale fits the level's box into.
constexpr int64_t SVG_FIT_PIXELS = 4096;
// The scales the picture takes, map units per pixel.
constexpr int32_t SVG_MIN_SCALE = 1, SVG_MAX_SCALE = 32767;

// The picture's colours: the palette's 16 and, beside them, the find matches' own, which no
// drawing rule uses (the window marks them in the links' green; here they are told apart).
constexpr int SVG_MATCH_COLOUR = 16, SVG_COLOURS = 17;

// A record marked over the plan as the window marks it: a sprite boxed, a wall or a sector's
// walls drawn solid, in one colour.
struct SvgMark {
  RecordRef ref;     // a record outside its array is left out
  int colour;        // palette index, or SVG_MATCH_COLOUR
  const char* role;  // the mark's class beside "mark": "link", "match", "pick"
  bool thick = true;  // false: one pixel wide (a picked sector's outline)
};

// A diff drawn on the picture of NEW: every record in the diff's colours with its class (same,
// added, changed, moved), the changed ones' titles listing each field old -> new, and OLD's
// removed records in a layer of their own (id "removed").
struct SvgDiff {
  const Tmap* old;
  const LevelDiff* diff;
  const DiffMarks* marks;
};

struct SvgSettings {
  int32_t scale = 0;  // map units per pixel, 1..32767; 0: SvgFitScale of the level
  int16_t spritelevel = 5;
  int16_t walllevel = 0;
  bool label_sectors = false, label_walls = false, label_sprites = false, label_tags = false;
  bool light = false;  // --theme light: on white, the palette mapped for paper
  std::vector<SvgMark> marks;  // drawn over the plan, in order
  const SvgDiff* diff = nullptr;  // --diff OLD: the changes from OLD
};

// The smallest scale at which the level's box (every wall point, every sprite, the player
// start) fits SVG_FIT_PIXELS on its longer side, within SVG_MIN_SCALE..SVG_MAX_SCALE.
int32_t SvgFitScale(const Tmap* map);

// The picture: every wall and sprite the plan's rules draw at the settings' levels, wherever
// it lies, and the player start, at the settings' scale. The colour table must hold the
// viewer's start-up colours (InitScreen) and the tile-name table the names the titles show.
// The same level and settings give the same bytes. The marks' walls are paid from the budget
// (its own when null); a cut leaves the marks after it out.
std::string LevelSvg(const Tmap* map, const SvgSettings& settings, WorkBudget* budget = nullptr);

// Reads "sectors,walls,sprites,tags" (any of them, in any order) into the settings' label
// switches; false for an empty word or a word of no label kind.
bool ParseSvgLabels(const std::string& text, SvgSettings* settings);
