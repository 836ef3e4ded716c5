// Fuzz target: map file bytes through the whole level as an svg picture, at the fit scale and the scale's ends, with labels and marks.
#include <cstdint>
#include <string>

#include "interaction/query.h"
#include "map_fuzz.h"
#include "tool/svg.h"
#include "view/view.h"

namespace {

using map_fuzz::Finding;

// Records of each kind the picture is drawn with: the picture is linear in the records, but
// each record costs a title, a label and its place, and a level of this size reaches every
// path of the writer.
constexpr uint32_t kSvgRecords = 256;

// Any level and settings give a whole picture (its well-formedness is the tests').
void Picture(const Tmap* map, const SvgSettings& settings) {
  const std::string svg = LevelSvg(map, settings);
  if (svg.find("<svg") == std::string::npos)
    Finding("the level picture has no svg element");
  if (svg.find("</svg>") == std::string::npos) Finding("the level picture is cut short");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  map_fuzz::Init("map_svg_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int handle = -1;
  Tmap* map = map_fuzz::LoadBounded(data, size, kSvgRecords, &handle);
  // The viewer's colour table, without opening a screen, as plantool svg takes it.
  ResetView();
  Screen.Usinggraph = 0;
  InitScreen(&map->playerstart);

  // The default picture.
  SvgSettings plain;
  const int32_t fit = SvgFitScale(map);
  if (fit < SVG_MIN_SCALE || fit > SVG_MAX_SCALE) Finding("the fit scale is outside the scales");
  Picture(map, plain);

  // Every label, at one of the scale's ends or the fit scale, and at levels, all taken from
  // the input; marks on the first and last records of each kind and on records outside the
  // arrays, which are left out.
  const uint8_t turn = size ? data[size - 1] : 0;
  SvgSettings full;
  const int32_t scales[3] = {SVG_MIN_SCALE, fit, SVG_MAX_SCALE};
  full.scale = scales[turn % 3];
  full.spritelevel = static_cast<int16_t>(turn / 3 % 6);
  full.walllevel = static_cast<int16_t>(turn / 18 % 3);
  if (!ParseSvgLabels("sectors,walls,sprites,tags", &full)) Finding("the labels did not parse");
  const int32_t counts[3] = {map->numsprites, map->numwalls, map->numsectors};
  for (int kind = 0; kind < 3; ++kind)
    for (int32_t i : {int32_t{-1}, int32_t{0}, counts[kind] - 1, counts[kind], int32_t{65535}})
      full.marks.push_back({{static_cast<RecordKind>(kind), i}, 14, "match", (i & 1) == 0});
  Picture(map, full);

  map_fuzz::Release(map, handle);
  return 0;
}
