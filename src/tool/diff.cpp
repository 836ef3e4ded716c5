// plantool diff: two versions of a level compared as levels, in text or JSON, and git's external diff driver.
#include "tool/diff.h"

#include "interaction/difftext.h"
#include "map/diff.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "names/nameh.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/json.h"
#include "tool/batch.h"
#include "tool/commands.h"
#include "tool/common.h"

namespace {

// The shared codes read here as a verdict: 1 says that the levels differ, not that a map has
// problems. When RunDiff gives 2 or 3, no result was printed.
constexpr int EXIT_SAME = EXIT_DONE, EXIT_DIFFER = EXIT_PROBLEMS;
// git passes seven arguments to an external diff driver: the path, then the old and the new
// file's name, hash and mode.
constexpr size_t GIT_ARGUMENTS = 7;
// Compared as text in LoadDiffLevel before any file is opened, so only this exact spelling counts.
constexpr const char* EMPTY_SIDE = "/dev/null";

// Each pair is added raw because it is already JSON: a field named lotag going from 0 to 20
// becomes "lotag":[0,20].
std::string JsonFields(const DiffEntry& e) {
  JsonObject o;
  for (const DiffField& f : e.fields)
    JsonAddRaw(&o, f.name, "[" + std::to_string(f.before) + "," + std::to_string(f.after) + "]");
  return JsonText(o);
}

// A negative number is no record index and is written as null, so a reader needs to know no
// special value; 0 is a valid index and stays a number.
void JsonIndex(JsonObject* o, const char* key, int32_t v) {
  if (v < 0)
    JsonAddNull(o, key);
  else
    JsonAddInt(o, key, v);
}

std::string JsonCounts(const DiffCounts& c) {
  JsonObject o;
  JsonAddInt(&o, "added", c.added);
  JsonAddInt(&o, "removed", c.removed);
  JsonAddInt(&o, "moved", c.moved);
  JsonAddInt(&o, "changed", c.changed);
  JsonAddInt(&o, "renumbered", c.renumbered);
  return JsonText(o);
}

// {"summary":{...},"changes":[...]} on one line; tile fields carry their names beside them.
std::string DiffJson(const std::string& oldpath, const std::string& newpath, const LevelDiff& d) {
  JsonObject s;
  JsonAddText(&s, "old", oldpath);
  JsonAddText(&s, "new", newpath);
  // The same test picks the exit code in RunDiff, so this flag and the code agree outside --git.
  JsonAddBool(&s, "same", !LevelsDiffer(d));
  JsonAddBool(&s, "start", d.startchanged);
  JsonAddRaw(&s, "sector", JsonCounts(d.sectors));
  JsonAddRaw(&s, "wall", JsonCounts(d.walls));
  JsonAddRaw(&s, "sprite", JsonCounts(d.sprites));
  std::string list;
  for (const DiffEntry& e : d.changes) {
    JsonObject o;
    JsonAddText(&o, "record", DiffRecordWord(e.record));
    JsonAddText(&o, "change", DiffChangeWord(e.change));
    JsonIndex(&o, "old", e.oldindex);
    JsonIndex(&o, "new", e.newindex);
    JsonAddInt(&o, "x", e.x);
    JsonAddInt(&o, "y", e.y);
    JsonAddRaw(&o, "fields", JsonFields(e));
    std::string names;
    for (const DiffField& f : e.fields) {
      if (!DiffTileField(f)) continue;
      // Both start as empty text, so there is something to print even if a lookup sets nothing.
      const char *a = "", *b = "";
      FindTileName(element, static_cast<int16_t>(f.before), &a);
      FindTileName(element, static_cast<int16_t>(f.after), &b);
      // Joined by hand, with a comma before every pair but the first: a tile field picnum whose
      // tiles are named A and B adds "picnum":["A","B"].
      names += (names.empty() ? "" : ",") + JsonString(f.name) + ":[" + JsonString(a) + "," + JsonString(b) + "]";
    }
    // The key is left out when no tile field changed, so readers must treat it as optional.
    if (!names.empty()) JsonAddRaw(&o, "names", "{" + names + "}");
    list += (list.empty() ? "" : ",") + JsonText(o);
  }
  JsonObject top;
  JsonAddRaw(&top, "summary", JsonText(s));
  JsonAddRaw(&top, "changes", "[" + list + "]");
  return JsonText(top);
}

// Decides whether a missing names.h is worth a message: when no tile field changed, no tile name
// would be shown.
bool ShowsTiles(const LevelDiff& d) {
  for (const DiffEntry& e : d.changes)
    for (const DiffField& f : e.fields)
      if (DiffTileField(f)) return true;
  return false;
}

constexpr const char* DIFF_USAGE =
    "plantool diff [--json] [--names FILE] OLD.map NEW.map\n"
    "       plantool diff --git PATH OLDFILE OLDHEX OLDMODE NEWFILE NEWHEX NEWMODE\n";
constexpr const char* DIFF_SUMMARY = "what changed between two versions of a level";
// The matching order told here is carried out by DiffLevels, so the two must change together.
constexpr const char* DIFF_DETAILS =
    "Compares two levels as levels: records are matched across renumbering (walls by\n"
    "their segment, then their first point, then their end; sectors by their walls;\n"
    "sprites by their whole record, then their place and tile, then their tile and tags\n"
    "at the nearest place within 1024 units, then their place), so a record that only\n"
    "got another number is no change. One line per change: the player start, then\n"
    "sectors, walls and sprites, each added, removed, moved (a wall's segment or a\n"
    "sprite's place, nothing else) or changed, with both numbers, its place and every\n"
    "field that differs as old -> new; then a summary line. Tile names come from the\n"
    "names of NEW.\n"
    "\n"
    "  --json        one object: summary (counts per record) and changes (record,\n"
    "                change, old, new, x, y, fields: name -> [old, new], names)\n"
    "  --names FILE  the tile names (default: names.h here, else beside NEW)\n"
    "  --git         git's external diff driver: a header naming PATH, then the changes;\n"
    "                /dev/null is an empty level; exit 0 whenever it compared\n";

// The true marks --names as the option that takes a value, which RunDiff reads from the options
// map.
std::vector<OptionSpec> DiffOptions() {
  return {{"--json", false, nullptr}, {"--names", true, nullptr}, {"--git", false, nullptr}};
}

std::string DiffExits() {
  return "  0  the levels are the same (renumbering alone is no change); with --git, compared\n"
         "  1  the levels differ\n"
         "  2  usage: unknown option, not two maps\n"
         "  3  a map or the names file cannot be opened or is not a regular file\n"
         "  4  an output could not be written\n";
}

// A usage error is reported by filling *usage, which CmdDiff tests. All loading comes before the
// first print, so a failed run leaves no partial result on standard output.
int RunDiff(const CommandLine& line, std::string* usage) {
  const bool git = line.options.count("--git") != 0;
  const bool json = line.options.count("--json") != 0;
  const std::vector<std::string>& ops = line.operands;
  if (git && ops.size() != GIT_ARGUMENTS) {
    *usage = "diff --git takes the seven arguments git passes: PATH OLDFILE OLDHEX OLDMODE NEWFILE NEWHEX NEWMODE";
    return 2;
  }
  if (git && json) {
    *usage = "diff --git writes text: give no --json";
    return 2;
  }
  if (!git && ops.size() != 2) {
    *usage = "diff needs two maps, OLD and NEW";
    return 2;
  }
  // The operand counts were checked above, so these indexes exist. In git's order PATH is 0,
  // OLDFILE 1 and NEWFILE 4.
  const std::string& oldpath = git ? ops[1] : ops[0];
  const std::string& newpath = git ? ops[4] : ops[1];
  // git's new file can be a temporary copy: the names are looked for beside the level's path.
  const std::string& namesbeside = git ? ops[0] : newpath;
  Tmap* a = LoadDiffLevel(oldpath, git);
  if (!a) return EXIT_INPUT;
  Tmap* b = LoadDiffLevel(newpath, git);
  if (!b) {
    MapFree(a);
    return EXIT_INPUT;
  }
  // The result is still read after both maps are freed, so it must hold its own values and never
  // point into them.
  const LevelDiff d = DiffLevels(a, b);
  MapFree(a);
  MapFree(b);
  auto given = line.options.find("--names");
  // The names load after the comparison because ShowsTiles needs its result. On failure the table
  // was not filled, so there is nothing to release.
  if (!LoadToolNames(given != line.options.end() ? given->second.c_str() : nullptr, namesbeside,
                     ShowsTiles(d)))
    return EXIT_INPUT;
  if (json) {
    ConPrintf("%s\n", DiffJson(oldpath, newpath, d).c_str());
  } else {
    if (git) ConPrintf("plantool diff %s\n", ops[0].c_str());
    for (const DiffEntry& e : d.changes) ConPrintf("%s\n", DiffLineText(e, element).c_str());
    ConPrintf("%s\n", DiffSummaryText(d).c_str());
  }
  // Must follow the printing: DiffJson and DiffLineText both use the global table.
  ReleaseToolNames();
  // git takes a nonzero code from an external diff driver as a failure and stops, so differing
  // levels give 0 here too.
  if (git) return EXIT_SAME;
  return LevelsDiffer(d) ? EXIT_DIFFER : EXIT_SAME;
}

// The text, not the code, tells a usage error: when it is filled, Usage prints it and supplies the
// exit code.
int CmdDiff(const Command& cmd, const CommandLine& line) {
  std::string why;
  const int code = RunDiff(line, &why);
  return why.empty() ? code : Usage(cmd, why);
}

}  // namespace

// The caller owns the level and releases it with MapFree, whether it was loaded or made empty.
Tmap* LoadDiffLevel(const std::string& path, bool empty_null) {
  if (empty_null && path == EMPTY_SIDE) return MapNew();
  MapFile f = LoadToolMap(path);
  Tmap* map = f.map;
  f.map = nullptr;  // kept; only the file is closed
  // Runs after a failed load too; the map is then null and so is the result.
  CloseMapFile(&f);
  return map;
}

const Command& DiffCommand() {
  // Built once, on the first call, so the returned reference stays valid for the program's run.
  // The last field gives the general help one line in place of the two-form usage.
  static const Command command{"diff",        DIFF_USAGE, DIFF_SUMMARY, DIFF_DETAILS, DiffOptions(),
                               CmdDiff,       DiffExits(), "plantool diff [OPTION]... OLD.map NEW.map\n"};
  return command;
}
