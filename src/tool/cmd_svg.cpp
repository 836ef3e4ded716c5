// plantool svg: the command line of the whole level's SVG picture: the map, the names, the marks asked for, the output.
#include <cstdint>
#include <string>
#include <vector>

#include "interaction/info.h"
#include "interaction/query.h"
#include "map/mapbuild.h"
#include "names/nameh.h"
#include "tool/commands.h"
#include "tool/diff.h"
#include "tool/records.h"
#include "tool/svg.h"
#include "view/start.h"
#include "view/view.h"

namespace {

// What the command line asked for. ReadOptions fills it before a map is loaded, so the record
// given to --links is at first just a kind and the text of a number. CmdSvg completes linkfrom,
// and adds the marks and the diff to settings, once the levels are in memory.
struct SvgOptions {
  std::string map, out;
  std::string names;  // the --names file, or empty (the names are searched for)
  // This flag, not the string, decides whether LoadToolNames gets a file name or a null pointer.
  bool names_given = false;
  std::string links;  // KIND:N, or empty
  std::string linkkind, linknumber;  // its two halves
  RecordRef linkfrom{RECORD_SPRITE, -1};
  bool find_given = false;
  FindQuery find;
  std::string diff;  // --diff OLD, or empty
  SvgSettings settings;
};

// Returns the first problem found as a message, or an empty string when there is none. What
// depends on the map's contents, such as whether a record exists, is left to CmdSvg.
std::string ReadOptions(const CommandLine& line, SvgOptions* o) {
  if (line.operands.size() != 1) return line.operands.empty() ? "svg needs a map" : "svg takes one map";
  o->map = line.operands[0];
  for (const auto& [name, v] : line.options) {
    int64_t n = 0;
    if (name == "-o") {
      o->out = v;
    } else if (name == "--names") {
      o->names = v;
      o->names_given = true;
    } else if (IsViewOption(name)) {  // --scale, --sprite-level, --wall-level: svg takes no other
      static_assert(SVG_MAX_SCALE == MAXSCALE, "the picture's scales end where the plan's do");
      // SetViewOption works on a ViewSettings, so the three values the picture shares with it are
      // copied in and back out for each option. Copying in matters: with --scale 4 and then
      // --wall-level 1, the second pass starts from scale 4 and writes 4 back. From a fresh
      // ViewSettings it would overwrite the scale with that type's default.
      ViewSettings view;
      view.spritelevel = o->settings.spritelevel;
      view.walllevel = o->settings.walllevel;
      view.scale = o->settings.scale;
      const std::string why = SetViewOption(name, v, &view, SVG_MIN_SCALE);
      if (!why.empty()) return why;
      o->settings.scale = view.scale;
      o->settings.spritelevel = view.spritelevel;
      o->settings.walllevel = view.walllevel;
    } else if (name == "--labels") {
      if (!ParseSvgLabels(v, &o->settings)) return "--labels takes sectors,walls,sprites,tags, not " + v;
    } else if (name == "--theme") {
      if (v != "dark" && v != "light") return "--theme takes dark or light, not " + v;
      o->settings.light = v == "light";
    } else if (name == "--links") {
      // The tests run from left to right, and the later ones need the halves that SplitRecord
      // stores. For sprite:12 these are "sprite" and "12". The parsed n is dropped, as only its
      // range matters here: wall:-1 passes, and PickableRecordOf judges the number's text against
      // the map later.
      if (!SplitRecord(v, &o->linkkind, &o->linknumber) ||
          !RecordKindOf(o->linkkind, &o->linkfrom.kind) ||
          !ParseInteger(o->linknumber, INT32_MIN, INT32_MAX, &n))
        return "--links takes KIND:N (sprite, wall or sector), not " + v;
      o->links = v;
    } else if (name == "--find") {
      std::string why;
      if (!ParseFindQuery(v, &o->find, &why)) return "bad query: " + why;
      o->find_given = true;
    } else if (name == "--diff") {
      o->diff = v;
    }
  }
  // Tested after the loop because -o may come anywhere among the options.
  if (o->out.empty()) return "svg needs -o OUT.svg";
  return "";
}

// The picked record as the window shows it: a sprite boxed in the selection colour with its
// sector outlined, a wall thick in the selection colour, a sector's walls thin in the sector
// colour.
void AddPick(const Tmap* map, RecordRef pick, std::vector<SvgMark>* marks) {
  // The index is used unchecked below, so pick must already have been matched against this same
  // map; CmdSvg does that through PickableRecordOf.
  if (pick.kind == RECORD_SPRITE) {
    const int16_t sector = map->sprite[pick.index].sectnum;
    // A sprite's sector number may lie outside the map's sectors. With 10 sectors, 9 gets its
    // outline, while -1 or 10 leaves just the boxed sprite.
    if (sector >= 0 && sector < map->numsectors)
      marks->push_back({{RECORD_SECTOR, sector}, Colors.sector, "pick", false});
    marks->push_back({pick, Colors.spritebox, "pick"});
  } else if (pick.kind == RECORD_WALL) {
    marks->push_back({pick, Colors.spritebox, "pick"});
  } else {
    marks->push_back({pick, Colors.sector, "pick", false});
  }
}

// Validates in stages, cheapest first: the options, the map, the records named in it, the old
// level, the tile names. Each early return releases what was loaded up to that point, so a new
// step that can fail has to do the same.
int CmdSvg(const Command& cmd, const CommandLine& line) {
  SvgOptions o;
  std::string why = ReadOptions(line, &o);
  if (!why.empty()) return Usage(cmd, why);
  MapFile file = LoadToolMap(o.map);
  if (!file.map) return EXIT_INPUT;
  Tmap* map = file.map;
  if (!o.links.empty()) why = PickableRecordOf(map, o.linkkind, o.linknumber, &o.linkfrom);
  // Skipped when the --links check has already failed, so that its message is not overwritten.
  if (why.empty() && o.find_given) why = QueryRecordRange(map, o.find);
  if (!why.empty()) {
    CloseMapFile(&file);
    return Usage(cmd, why);
  }
  // Stays null without --diff. The tests of old below therefore mean both that a diff was asked
  // for and that there is a second level to free.
  Tmap* old = nullptr;
  if (!o.diff.empty() && !(old = LoadDiffLevel(o.diff, false))) {
    CloseMapFile(&file);
    return EXIT_INPUT;
  }
  // The titles always show tile names.
  if (!LoadToolNames(o.names_given ? o.names.c_str() : nullptr, o.map, true)) {
    if (old) MapFree(old);
    CloseMapFile(&file);
    return EXIT_INPUT;
  }
  // settings.diff points to drawn, which in turn points to diff and marks, so all three live at
  // function level and must outlast the LevelSvg call. Taking the addresses before the two are
  // filled is fine, since the assignments below change the objects in place.
  LevelDiff diff;
  DiffMarks marks;
  SvgDiff drawn{old, &diff, &marks};
  if (old) {
    diff = DiffLevels(old, map);
    marks = DiffMarksOf(old, map, diff);
    o.settings.diff = &drawn;
  }
  // The viewer's colour table, without opening a screen.
  ResetView();
  Screen.Usinggraph = 0;
  // AddPick copies values out of Colors as it adds marks, so the colour table has to be ready
  // before the marks below are built.
  InitScreen(&map->playerstart);
  // What the window marks after l on the record, or after the query at the f prompt.
  if (!o.links.empty()) {
    for (const Link& l : FindLinks(map, o.linkfrom)) o.settings.marks.push_back({l.ref, MARK_COLOUR, "link"});
    AddPick(map, o.linkfrom, &o.settings.marks);
  }
  if (o.find_given)
    for (const RecordRef& r : FindMatches(map, element, o.find))
      o.settings.marks.push_back({r, SVG_MATCH_COLOUR, "match"});
  WorkBudget budget;
  const std::string svg = LevelSvg(map, o.settings, &budget);
  if (budget.cut)
    FileError(o.map, std::string(o.find_given ? "find" : "links") + " stopped after " +
                         std::to_string(budget.spent) + " walls: result partial");
  // The picture is now a string of its own, so the names and both levels can go before it is
  // written, and a failed write has nothing left to release.
  ReleaseToolNames();
  if (old) MapFree(old);
  CloseMapFile(&file);
  return WriteOutput(o.out, svg);
}

}  // namespace

// Built on the first call and kept, so the reference stays valid. The option names in the table
// must agree with those ReadOptions compares: its chain has no final else, so an option listed
// here without a branch there would be accepted and do nothing.
const Command& SvgCommand() {
  static const Command command{
      "svg",
      "plantool svg MAP -o OUT.svg [--scale S] [--sprite-level L] [--wall-level L]\n"
      "             [--labels sectors,walls,sprites,tags] [--names FILE]\n"
      "             [--links KIND:N] [--find QUERY] [--theme dark|light]\n"
      "             [--diff OLD.map]\n",
      "the whole level as one SVG picture of any size",
      "Draws the whole plan as one SVG picture, by the plan's drawing rules but without the\n"
      "screen's frame: every wall and sprite the levels draw, wherever it lies. Each wall,\n"
      "sprite and sector is one element with an id (wall-12, sprite-3, sector-5), classes\n"
      "naming its kind and a title holding its information lines; a legend under the level\n"
      "names every colour and dash. Without --scale the picture has no fixed size and fits\n"
      "the window it is shown in.\n"
      "\n"
      "  -o OUT.svg            the file to write (- for standard output)\n"
      "  --scale S             map units per pixel, 1..32767 (default: the smallest at\n"
      "                        which the level fits 4096 pixels)\n"
      "  --sprite-level L      0..5, as the s key cycles them\n"
      "  --wall-level L        0..2, as the w key cycles them\n"
      "  --labels LIST         sectors,walls,sprites: their numbers; tags: L12 H3 where\n"
      "                        a tag is not 0 (a two-sided pair's walls once, 12/40;\n"
      "                        a label that would overlap another moves or is left out)\n"
      "  --names FILE          tile names for the titles (default: names.h here, else\n"
      "                        beside the map)\n"
      "  --links KIND:N        the record and its tag links marked, as the l key\n"
      "  --find QUERY          the query's matches marked, as the f prompt\n"
      "  --theme dark|light    on black, as the screen (default), or on white for paper\n"
      "  --diff OLD.map        the changes from OLD: classes same, added, changed, moved\n"
      "                        and the colours of render --diff; OLD's removed records in\n"
      "                        a layer of their own; changed titles list old -> new\n",
      {{"-o", true, nullptr},
       {"--scale", true, nullptr},
       {"--sprite-level", true, nullptr},
       {"--wall-level", true, nullptr},
       {"--labels", true, nullptr},
       {"--names", true, nullptr},
       {"--links", true, nullptr},
       {"--find", true, nullptr},
       {"--theme", true, nullptr},
       {"--diff", true, nullptr}},
      CmdSvg,
      std::string("  0  done\n") + EXITS_USAGE + EXITS_INPUT + EXITS_OUTPUT,
      "plantool svg MAP -o OUT.svg [OPTION]...\n"};
  return command;
}
