// plantool: the viewer's work without a window: statistics, dumps, checks, the demo level,
// sprite descriptions and the start-up screen as a PNG, with honest exit codes.
#include "tool/plantool.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "interaction/dumps.h"
#include "interaction/info.h"
#include "interaction/inspect.h"
#include "interaction/mouseu.h"
#include "interaction/navigate.h"
#include "interaction/planlabels.h"
#include "interaction/query.h"
#include "interaction/select.h"
#include "map/geometry.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "names/nameh.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/outfile.h"
#include "stats/stats.h"
#include "stats/statsjson.h"
#include "surface/graph.h"
#include "surface/png.h"
#include "tool/batch.h"
#include "tool/check.h"
#include "tool/cli.h"
#include "tool/collection.h"
#include "tool/demo.h"
#include "tool/inputs.h"
#include "tool/json.h"
#include "tool/records.h"
#include "tool/site.h"
#include "tool/svg.h"
#include "view/start.h"
#include "view/view.h"

namespace {

// The project's version, given by the build.
constexpr const char* PLANTOOL_VERSION = PLANVIEW_VERSION;

// Exit codes, the one table of the README and of --help.
constexpr int EXIT_DONE = 0;
constexpr int EXIT_PROBLEMS = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_INPUT = 3;
constexpr int EXIT_OUTPUT = 4;

constexpr const char* EXIT_TABLE =
    "Exit codes:\n"
    "  0  done; find and links found something\n"
    "  1  check found an error (or a warning with --strict); find and links found nothing\n"
    "  2  usage: unknown option, bad number, bad query, a record number outside its array\n"
    "  3  an input cannot be opened or is not a regular file\n"
    "  4  an output could not be written\n"
    "With many maps, the exit code is the highest of the maps' codes.\n";

// The lines of the exit-code table a command's own help shows, the codes it can give.
constexpr const char* EXITS_USAGE =
    "  2  usage: unknown option, bad number, a record number outside its array\n";
constexpr const char* EXITS_MAPS_USAGE = "  2  usage: unknown option, no map\n";
constexpr const char* EXITS_MAP = "  3  a map cannot be opened or is not a regular file\n";
constexpr const char* EXITS_INPUT = "  3  the map or the names file cannot be opened or is not a regular file\n";
constexpr const char* EXITS_OUTPUT = "  4  an output could not be written\n";
constexpr const char* EXITS_BATCH = "With many maps, the exit code is the highest of the maps' codes.\n";

struct Command {
  const char* name;
  const char* usage;    // the synopsis lines, each starting "plantool "
  const char* summary;  // what the command does, for the general help
  const char* details;  // the command's own help: what it prints and its options
  std::vector<OptionSpec> options;
  int (*run)(const Command& cmd, const CommandLine& line);
  std::string exits;    // the exit codes it can give, as lines of the table
  const char* synopsis = nullptr;  // a one-line synopsis for the general help, when usage is longer
};

const OptionSpec HELP_OPTION{"--help", false, "-h"};

int Usage(const Command& cmd, const std::string& why) {
  std::fprintf(stderr, "plantool: %s\nusage: %s", why.c_str(), cmd.usage);
  return EXIT_USAGE;
}

// "plantool: PATH: REASON" on standard error (or held with the file's result in a batch).
void FileError(const std::string& path, const std::string& reason) {
  ErrorLine("plantool: " + path + ": " + reason);
}

// A loaded level and its open file.
struct Loaded {
  Tmap* map = nullptr;
  int handle = -1;
  int64_t length = -1;  // the file's length in bytes
};

// Opens and loads a map like the viewer, but a file that can't be opened (or is not a
// regular file) is reported as "plantool: PATH: REASON" and gives false. A file that is not
// a sound level is told so once on standard error (tell; check reports it as a problem).
bool Load(const std::string& path, Loaded* l, bool tell = true) {
  l->handle = DosOpen(path.c_str());
  if (l->handle <= 0) {
    FileError(path, DosOpenReason);
    return false;
  }
  struct stat st {};
  l->length = fstat(l->handle, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
  l->map = static_cast<Tmap*>(FPAllocMem(sizeof(Tmap)));
  LoadMapFrom(l->handle, l->map);
  if (tell) TellNotLevel(path, l->map, l->length);
  return true;
}

void Release(Loaded* l) {
  DosClose(l->handle);
  MapFree(l->map);
  l->map = nullptr;
}


// Writes a whole output file (or standard output for "-") without destroying anything.
int WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string why;
  int err = 0;
  if (WriteWholeFile(path.c_str(), bytes.data(), bytes.size(), &why, &err)) return EXIT_DONE;
  // A reader of standard output that went away needs no message.
  if (!(path == "-" && err == EPIPE)) FileError(OutputName(path.c_str()), why);
  return EXIT_OUTPUT;
}

bool Has(const CommandLine& line, const char* option) { return line.options.count(option) != 0; }

// ---- stats ----

// A file that can't be read, in JSON mode: its line on standard output too.
void JsonFileError(const std::string& path) {
  JsonObject o;
  JsonAddText(&o, "file", path);
  JsonAddText(&o, "error", DosOpenReason);
  ConPrintf("%s\n", JsonText(o).c_str());
}

int StatsOne(const std::string& path, bool json, bool header) {
  if (header) ConPrintf("== %s\n", path.c_str());
  Loaded l;
  if (!Load(path, &l)) {
    if (json) JsonFileError(path);
    return EXIT_INPUT;
  }
  if (!json) {
    // Exactly what the viewer prints: the gathering's messages, then the report.
    GatherStats(l.map);
    ShowStats();
  } else {
    std::FILE* was = ConSetOutput(ConNowhere());
    GatherStats(l.map);
    ConSetOutput(was);
    ConPrintf("%s\n", StatsJson(path, l.map).c_str());
  }
  Release(&l);
  return EXIT_DONE;
}

int CmdStats(const Command& cmd, const CommandLine& line) {
  const std::vector<std::string>& maps = line.operands;
  if (maps.empty()) return Usage(cmd, "stats needs a map");
  const bool json = Has(line, "--json"), header = !json && maps.size() > 1;
  return RunJobs(maps, [&](size_t i) { return StatsOne(maps[i], json, header); });
}

// ---- check ----

int CheckOne(const std::string& path, bool json, bool strict, bool header) {
  if (header) ConPrintf("== %s\n", path.c_str());
  Loaded l;
  if (!Load(path, &l, false)) {
    if (json) JsonFileError(path);
    return EXIT_INPUT;
  }
  std::vector<Problem> problems = CheckLevel(l.map, l.length);
  Release(&l);
  size_t errors = 0, warnings = 0;
  for (const Problem& p : problems) ++(p.severity == Severity::ERROR ? errors : warnings);
  const int code = errors || (strict && warnings) ? EXIT_PROBLEMS : EXIT_DONE;
  if (json) {
    std::string list;
    for (const Problem& p : problems) {
      JsonObject o;
      JsonAddText(&o, "severity", p.severity == Severity::ERROR ? "error" : "warning");
      JsonAddText(&o, "kind", p.kind);
      JsonAddText(&o, "record", p.record);
      if (p.index < 0)
        JsonAddNull(&o, "index");
      else
        JsonAddInt(&o, "index", p.index);
      JsonAddText(&o, "message", p.message);
      if (!list.empty()) list += ',';
      list += JsonText(o);
    }
    JsonObject o;
    JsonAddText(&o, "file", path);
    JsonAddBool(&o, "ok", code == EXIT_DONE);
    JsonAddRaw(&o, "problems", "[" + list + "]");
    ConPrintf("%s\n", JsonText(o).c_str());
    return code;
  }
  for (const Problem& p : problems)
    ConPrintf("%s%s\n", p.severity == Severity::WARNING ? "warning: " : "", p.message.c_str());
  auto plural = [](size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
  };
  if (problems.empty())
    ConPrintf("no problems\n");
  else if (warnings == 0)
    ConPrintf("%s\n", plural(errors, "problem").c_str());
  else
    ConPrintf("%s (%s, %s)\n", plural(problems.size(), "problem").c_str(),
              plural(errors, "error").c_str(), plural(warnings, "warning").c_str());
  return code;
}

int CmdCheck(const Command& cmd, const CommandLine& line) {
  const std::vector<std::string>& maps = line.operands;
  if (maps.empty()) return Usage(cmd, "check needs a map");
  const bool json = Has(line, "--json"), strict = Has(line, "--strict");
  const bool header = !json && maps.size() > 1;
  return RunJobs(maps, [&](size_t i) { return CheckOne(maps[i], json, strict, header); });
}

// ---- dump ----

int CmdDump(const Command& cmd, const CommandLine& line) {
  const std::vector<std::string>& ops = line.operands;
  if (ops.size() != 3) return Usage(cmd, "dump needs a map, sector, wall or sprite, and a number");
  const std::string& kind = ops[1];
  if (kind != "sector" && kind != "wall" && kind != "sprite")
    return Usage(cmd, "dump takes sector, wall or sprite, not " + kind);
  int64_t n;
  if (!ParseInteger(ops[2], INT64_MIN, INT64_MAX, &n))
    return Usage(cmd, "not a record number: " + ops[2]);
  Loaded l;
  if (!Load(ops[0], &l)) return EXIT_INPUT;
  const Tmap* m = l.map;
  const int64_t count = kind == "sector" ? m->numsectors : kind == "wall" ? m->numwalls
                                                                          : m->numsprites;
  if (n < 0 || n >= count) {
    Release(&l);
    return Usage(cmd, kind + " " + ops[2] + " is outside the " + kind + " array " + Span(count));
  }
  const size_t i = static_cast<size_t>(n);
  if (Has(line, "--json")) {
    const std::string text = kind == "sector" ? SectorJson(m->sector[i])
                             : kind == "wall" ? WallJson(m->wall[i])
                                              : SpriteJson(m->sprite[i]);
    ConPrintf("%s\n", text.c_str());
  } else {
    if (kind == "sector")
      ShowSectorTxt(&m->sector[i]);
    else if (kind == "wall")
      ShowWallTxt(&m->wall[i]);
    else
      ShowSpriteTxt(&m->sprite[i]);
    ConPrintf("\n");
  }
  Release(&l);
  return EXIT_DONE;
}

// ---- demo ----

int CmdDemo(const Command& cmd, const CommandLine& line) {
  if (Has(line, "--collection"))
    return line.operands.empty() ? CollectionCommand(line.options.at("--collection"))
                                 : Usage(cmd, "demo --collection takes no output file");
  if (line.operands.size() != 1) return Usage(cmd, "demo takes one output file");
  Tmap* map = BuildDemoLevel();
  std::vector<uint8_t> bytes = MapFileImage(map);
  MapFree(map);
  return WriteOutput(line.operands[0], bytes);
}

// ---- info ----

// The --names file given, or null (the names are searched for beside the map).
const char* NamesGiven(const CommandLine& line) {
  auto it = line.options.find("--names");
  return it != line.options.end() ? it->second.c_str() : nullptr;
}

int CmdInfo(const Command& cmd, const CommandLine& line) {
  const std::vector<std::string>& ops = line.operands;
  if (ops.size() != 2 && ops.size() != 3)
    return Usage(cmd, "info needs a map and a sprite number, or a map, wall or sector and a number");
  const std::string kind = ops.size() == 3 ? ops[1] : "sprite";
  const std::string& number = ops.back();
  RecordKind k;
  if (!RecordKindOf(kind, &k)) return Usage(cmd, "info takes sprite, wall or sector, not " + kind);
  int64_t n;
  if (!ParseInteger(number, INT64_MIN, INT64_MAX, &n))
    return Usage(cmd, "not a " + kind + " number: " + number);
  Loaded l;
  if (!Load(ops[0], &l)) return EXIT_INPUT;
  RecordRef ref{};
  const std::string why = PickableRecordOf(l.map, kind, number, &ref);
  if (!why.empty()) {
    Release(&l);
    return Usage(cmd, why);
  }
  if (!LoadToolNames(NamesGiven(line), ops[0], true)) {
    Release(&l);
    return EXIT_INPUT;
  }
  const bool json = Has(line, "--json");
  if (k == RECORD_SPRITE) {
    const Tsprite* sprite = &l.map->sprite[static_cast<size_t>(n)];
    if (json) {
      ConPrintf("%s\n", InfoJson(sprite, static_cast<int16_t>(n)).c_str());
    } else {
      std::string line1, line2;
      SpriteInfoText(sprite, static_cast<int16_t>(n), &line1, &line2);
      ConPrintf("%s\n%s\n", line1.c_str(), line2.c_str());
    }
  } else {
    const InfoRecord info =
        k == RECORD_WALL ? WallInfo(l.map, ref.index) : SectorInfo(l.map, ref.index);
    const std::vector<InfoLine> lines = LayOutInfo(info, STRIP_COLUMNS);
    if (json) {
      JsonObject o;
      JsonAddText(&o, "record", RecordWord(k));
      JsonAddInt(&o, "index", ref.index);
      std::string list;
      for (const InfoLine& t : lines) list += (list.empty() ? "" : ",") + JsonString(t.text);
      JsonAddRaw(&o, "lines", "[" + list + "]");
      JsonAddRaw(&o, "fields", JsonText(info.fields));
      JsonAddRaw(&o, kind.c_str(), k == RECORD_WALL ? WallJson(l.map->wall[static_cast<size_t>(n)])
                                                    : SectorJson(l.map->sector[static_cast<size_t>(n)]));
      ConPrintf("%s\n", JsonText(o).c_str());
    } else {
      for (const InfoLine& t : lines) ConPrintf("%s\n", t.text.c_str());
      // What the strip's columns left out or shortened, after the lines: each such line whole.
      const std::vector<InfoLine> whole = LayOutInfo(info, SIZE_MAX);
      for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].whole) ConPrintf("line %zu in full: %s\n", i + 1, whole[i].text.c_str());
    }
  }
  ReleaseToolNames();
  Release(&l);
  return EXIT_DONE;
}

// ---- links and find ----

// Where the found or linked records lie: every sector's box and every wall's sector, worked out
// once for all the lines, within one budget.
struct Places {
  WorkBudget budget;
  std::vector<PlanBox> sectorbox;
  int32_t placed = 0;               // sectors 0..placed-1 have their box
  std::vector<int32_t> wallsector;  // the first sector whose run holds the wall; -1 none
};

Places PlacesOf(const Tmap* map) {
  Places p;
  // In the order the lines come: the walls' sectors, then the sectors' boxes.
  if (SpendWork(&p.budget, uint64_t{map->numwalls} + map->numsectors)) p.wallsector = WallFirstSectors(map);
  p.sectorbox = SectorBoxes(map, &p.budget, &p.placed);
  return p;
}

// Whether a record's line can be written within the budget (records come sprites, walls, then
// sectors, so a cut keeps the lines before it).
bool Placed(const Places& p, RecordRef r) {
  if (r.kind == RECORD_SPRITE) return true;
  if (r.kind == RECORD_WALL) return !p.wallsector.empty() || r.index < 0;
  return r.index < p.placed;
}

// One line about a found or linked record; field is the matched tag field (links) or null.
std::string RecordLine(const Tmap* map, const Places& places, RecordRef r, const char* field,
                       bool json) {
  int32_t x = 0, y = 0;
  const bool placed = RecordPoint(map, r, &x, &y, &places.sectorbox);
  const size_t i = static_cast<size_t>(r.index);
  int32_t sector = -1;
  int16_t tile = 0;
  uint16_t lotag, hitag;
  RecordTags(map, r, &lotag, &hitag);
  if (r.kind == RECORD_SPRITE) {
    sector = map->sprite[i].sectnum;
    tile = map->sprite[i].picnum;
  } else if (r.kind == RECORD_WALL) {
    sector = places.wallsector[i];
    tile = map->wall[i].picnum;
  } else {
    sector = r.index;
    tile = map->sector[i].floorpicnum;
  }
  const char* name = "";
  FindTileName(element, tile, &name);
  if (json) {
    JsonObject o;
    JsonAddText(&o, "record", RecordWord(r.kind));
    JsonAddInt(&o, "index", r.index);
    if (field) JsonAddText(&o, "field", field);
    if (placed) {
      JsonAddInt(&o, "x", x);
      JsonAddInt(&o, "y", y);
    } else {
      JsonAddNull(&o, "x");
      JsonAddNull(&o, "y");
    }
    JsonAddInt(&o, "sector", sector);
    JsonAddInt(&o, "tile", tile);
    JsonAddText(&o, "name", name);
    JsonAddInt(&o, "lotag", lotag);
    JsonAddInt(&o, "hitag", hitag);
    return JsonText(o);
  }
  std::string s = std::string(RecordWord(r.kind)) + " " + std::to_string(r.index);
  if (field) s += std::string("  ") + field;
  s += placed ? "  at " + std::to_string(x) + "," + std::to_string(y) : std::string("  at -");
  s += "  sector " + std::to_string(sector) + "  tile " + std::to_string(tile);
  if (*name) s += std::string(" ") + name;
  s += "  lotag " + std::to_string(lotag) + "  hitag " + std::to_string(hitag);
  return s;
}

// Lines up to the budget's cut, then the one line saying the rest was left out.
void PrintRecords(const Tmap* map, const std::string& path, const char* what, const Places& p,
                  const std::vector<RecordRef>& refs, const std::vector<Link>* links, bool json) {
  for (size_t k = 0; k < refs.size(); ++k) {
    if (!Placed(p, refs[k])) {
      if (json) {
        JsonObject o;
        JsonAddText(&o, "record", "file");
        JsonAddBool(&o, "partial", true);
        JsonAddInt(&o, "walls", static_cast<int64_t>(p.budget.spent));
        ConPrintf("%s\n", JsonText(o).c_str());
      }
      ErrorLine("plantool: " + path + ": " + what + " stopped after " + std::to_string(p.budget.spent) +
                " walls: result partial");
      return;
    }
    const char* field = links ? LinkFieldsText((*links)[k].fields) : nullptr;
    ConPrintf("%s\n", RecordLine(map, p, refs[k], field, json).c_str());
  }
}

int CmdLinks(const Command& cmd, const CommandLine& line) {
  const std::vector<std::string>& ops = line.operands;
  if (ops.size() != 3) return Usage(cmd, "links needs a map, sprite, wall or sector, and a number");
  RecordRef k{};
  if (!RecordKindOf(ops[1], &k.kind)) return Usage(cmd, "links takes sprite, wall or sector, not " + ops[1]);
  uint8_t tags = LINKS_BOTH;
  if (Has(line, "--tag") && !LinkTagsOf(line.options.at("--tag"), &tags))
    return Usage(cmd, "--tag takes lo, hi or both, not " + line.options.at("--tag"));
  Loaded l;
  if (!Load(ops[0], &l)) return EXIT_INPUT;
  RecordRef ref{};
  const std::string why = PickableRecordOf(l.map, ops[1], ops[2], &ref);
  if (!why.empty()) {
    Release(&l);
    return Usage(cmd, why);
  }
  if (!LoadToolNames(NamesGiven(line), ops[0], true)) {
    Release(&l);
    return EXIT_INPUT;
  }
  const std::vector<Link> links = FindLinks(l.map, ref, tags);
  std::vector<RecordRef> refs;
  for (const Link& k2 : links) refs.push_back(k2.ref);
  PrintRecords(l.map, ops[0], "links", PlacesOf(l.map), refs, &links, Has(line, "--json"));
  ReleaseToolNames();
  Release(&l);
  return links.empty() ? EXIT_PROBLEMS : EXIT_DONE;
}

int CmdFind(const Command& cmd, const CommandLine& line) {
  const std::vector<std::string>& ops = line.operands;
  if (ops.size() < 2) return Usage(cmd, "find needs a map and a query");
  std::string text;
  for (size_t i = 1; i < ops.size(); ++i) text += (i > 1 ? " " : "") + ops[i];
  FindQuery q;
  std::string why;
  if (!ParseFindQuery(text, &q, &why)) return Usage(cmd, "bad query: " + why);
  Loaded l;
  if (!Load(ops[0], &l)) return EXIT_INPUT;
  why = QueryRecordRange(l.map, q);
  if (!why.empty()) {
    Release(&l);
    return Usage(cmd, why);
  }
  if (!LoadToolNames(NamesGiven(line), ops[0], true)) {
    Release(&l);
    return EXIT_INPUT;
  }
  const std::vector<RecordRef> found = FindMatches(l.map, element, q);
  PrintRecords(l.map, ops[0], "find", PlacesOf(l.map), found, nullptr, Has(line, "--json"));
  ReleaseToolNames();
  Release(&l);
  return found.empty() ? EXIT_PROBLEMS : EXIT_DONE;
}

// ---- render ----

struct RenderOptions {
  std::string map, out;
  std::string names;  // the --names file, or empty (the names are searched for)
  bool names_given = false;
  ViewSettings view;  // the viewer's start-up, changed by the options
  int32_t select = -1;
  std::string pick, links;  // KIND:N as given
  std::string find;         // a query, as typed at the prompt
  FindQuery query{};        // the query parsed
  bool find_given = false;
  int64_t match = 1;        // the match to step to (n pressed match - 1 times)
  bool fit = false;         // Home pressed after start-up
  bool status = false;      // the status line with the pointer at (statusx, statusy)
  int32_t statusx = 0, statusy = 0;
  bool help = false;        // F1's panel open over it all
  LabelMode labels = LABELS_OFF;  // t pressed once (sectors) or twice (walls)
};

// The options' values, or the one-line reason they are wrong.
std::string ReadRender(const CommandLine& line, RenderOptions* o) {
  if (line.operands.size() != 1)
    return line.operands.empty() ? "render needs a map" : "render takes one map";
  o->map = line.operands[0];
  for (const auto& [name, v] : line.options) {
    int64_t n = 0;
    if (name == "-o") {
      o->out = v;
    } else if (name == "--names") {
      o->names = v;
      o->names_given = true;
    } else if (IsViewOption(name)) {
      const std::string why = SetViewOption(name, v, &o->view);
      if (!why.empty()) return why;
    } else if (name == "--select") {
      if (!ParseInteger(v, 0, 32767, &n))
        return "--select takes a sprite number 0..32767, not " + v;
      o->select = static_cast<int32_t>(n);
    } else if (name == "--pick" || name == "--links") {
      std::string kind, number;
      if (!SplitRecord(v, &kind, &number))
        return name + " takes KIND:N (sprite, wall or sector), not " + v;
      (name == "--pick" ? o->pick : o->links) = v;
    } else if (name == "--find") {
      o->find = v;
      o->find_given = true;
    } else if (name == "--clip") {
      o->view.clip = true;
    } else if (name == "--fit") {
      o->fit = true;
    } else if (name == "--help-screen") {
      o->help = true;
    } else if (name == "--labels") {
      if (v == "sectors")
        o->labels = LABELS_SECTORS;
      else if (v == "walls")
        o->labels = LABELS_WALLS;
      else
        return "--labels takes sectors or walls, not " + v;
    } else if (name == "--status") {
      if (!ParsePoint(v, &o->statusx, &o->statusy) || o->statusx < -32768 || o->statusx > 32767 ||
          o->statusy < -32768 || o->statusy > 32767)
        return "--status takes the pointer's screen point X,Y, not " + v;
      o->status = true;
    } else if (name == "--match") {
      if (!ParseInteger(v, 1, INT32_MAX, &n)) return "--match takes a match number from 1, not " + v;
      o->match = n;
    }
  }
  if (o->out.empty()) return "render needs -o OUT.png";
  if ((o->select >= 0) + !o->pick.empty() + !o->links.empty() > 1)
    return "--select, --pick and --links each pick a record: give one";
  if (line.options.count("--match") && !o->find_given) return "--match needs --find";
  if (o->find_given) {
    std::string why;
    if (!ParseFindQuery(o->find, &o->query, &why)) return "bad query: " + why;
  }
  return "";
}

int CmdRender(const Command& cmd, const CommandLine& line) {
  RenderOptions o;
  std::string bad = ReadRender(line, &o);
  if (!bad.empty()) return Usage(cmd, bad);
  Loaded l;
  if (!Load(o.map, &l)) return EXIT_INPUT;
  Tmap* map = l.map;
  if (o.select >= map->numsprites) {
    const std::string why = "sprite " + std::to_string(o.select) +
                            " is outside the sprite array " + Span(map->numsprites);
    Release(&l);
    return Usage(cmd, why);
  }
  if (o.select >= 0) o.pick = "sprite:" + std::to_string(o.select);
  RecordRef pick{RECORD_SPRITE, -1};
  const std::string& given = !o.pick.empty() ? o.pick : o.links;
  if (!given.empty()) {
    std::string kind, number;
    SplitRecord(given, &kind, &number);
    const std::string why = PickableRecordOf(map, kind, number, &pick);
    if (!why.empty()) {
      Release(&l);
      return Usage(cmd, why);
    }
  }
  if (o.find_given) {
    const std::string why = QueryRecordRange(map, o.query);
    if (!why.empty()) {
      Release(&l);
      return Usage(cmd, why);
    }
  }
  // A --names file is read whatever is drawn, so one that cannot be read always fails.
  const bool names = pick.index >= 0 || o.find_given || o.names_given;
  if (names && !LoadToolNames(o.names_given ? o.names.c_str() : nullptr, o.map,
                              pick.index >= 0 || o.find_given)) {
    Release(&l);
    return EXIT_INPUT;
  }

  // The viewer's start-up, without a window. Its memory line and any out-of-range
  // messages stay off standard output; the messages still land on the screen, where
  // the viewer shows them too, because they are printed while the screen is open.
  SetHeadless(true);
  std::FILE* was = ConSetOutput(ConNowhere());
  StartView(map, o.view);
  ConSetOutput(was);
  // The window's steps, in the order a user takes them: Home, the pick (hovering over the
  // record, after Tab to its mode), l, the find prompt and n, c with the pointer at a point, F1.
  // The labels (t) are drawn by every redraw from then on, whenever t was pressed.
  Labels.mode = o.labels;
  if (o.labels != LABELS_OFF) RedrawAll(map);
  if (o.fit && FitView(map)) RedrawAll(map);
  if (pick.index >= 0 && InspectSetPick(map, pick)) RedrawAll(map);
  if (!o.links.empty() && InspectToggleLinks(map)) RedrawAll(map);
  if (o.find_given) {
    int16_t redraw = InspectRunQuery(map, o.find);
    const auto found = static_cast<int64_t>(Inspect.matches.size());
    if (o.match > 1 && o.match > found) {
      closegraph();
      ReleaseToolNames();
      Release(&l);
      return Usage(cmd, "--match " + std::to_string(o.match) + ": the query has " +
                            std::to_string(found) + " match" + (found == 1 ? "" : "es"));
    }
    for (int64_t i = 1; i < o.match; ++i) redraw |= InspectStepMatch(map, 1);
    if (redraw) RedrawAll(map);
  }
  if (o.status) {
    Mousex = static_cast<int16_t>(o.statusx);
    Mousey = static_cast<int16_t>(o.statusy);
    Navigate.status = 1;
    DrawStatus(map, true);
  }
  if (o.help) {
    Navigate.help = true;
    DrawHelp();
  }
  if (names) ReleaseToolNames();

  std::vector<uint8_t> png;
  const char* why = "";
  const bool encoded = EncodeFramebufferPng(&png, &why);
  closegraph();
  Release(&l);
  if (!encoded) {
    FileError(o.out, why);
    return EXIT_OUTPUT;
  }
  return WriteOutput(o.out, png);
}

// ---- the command table ----

int CmdHelp(const Command& cmd, const CommandLine& line);

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"stats", "plantool stats [--json] MAP...\n",
       "the statistics report planview prints when it ends",
       "Prints, for each map, exactly what planview prints at the end of a run: the range\n"
       "messages of the gathering, then the report. With two or more maps each report\n"
       "follows a line \"== MAP\". Maps are read in parallel; the output keeps their order.\n"
       "\n"
       "  --json      one JSON object per map and line: the gathered figures under the\n"
       "              report's field names (two-sided walls and mirrors not halved),\n"
       "              outofrange, file, version, start and counts\n",
       {{"--json", false, nullptr}},
       CmdStats,
       std::string("  0  done\n") + EXITS_MAPS_USAGE + EXITS_MAP + EXITS_OUTPUT + EXITS_BATCH},
      {"check", "plantool check [--json] [--strict] MAP...\n",
       "every index, relation and room shape the viewer relies on",
       "Prints one line per problem and a summary line for each map. Errors are broken\n"
       "relations or geometry that cannot be a room; warnings (lines starting \"warning: \")\n"
       "are likely mistakes in a level that loads. Exit 1 when a map has an error.\n"
       "\n"
       "  --json      one JSON object per map and line: file, ok and problems (severity,\n"
       "              kind, record, index, message)\n"
       "  --strict    warnings count as errors for the exit code\n",
       {{"--json", false, nullptr}, {"--strict", false, nullptr}},
       CmdCheck,
       std::string("  0  no error (and no warning with --strict)\n"
                   "  1  an error (or a warning with --strict)\n") +
           EXITS_MAPS_USAGE + EXITS_MAP + EXITS_OUTPUT + EXITS_BATCH},
      {"dump", "plantool dump [--json] MAP sector|wall|sprite N\n",
       "one sector, wall or sprite record, field by field",
       "Prints every field of the record with its label on one line, as planview's dumps do.\n"
       "\n"
       "  --json      the record as one JSON object, every field under its name\n",
       {{"--json", false, nullptr}},
       CmdDump,
       std::string("  0  done\n") + EXITS_USAGE + EXITS_MAP + EXITS_OUTPUT},
      {"info", "plantool info [--json] [--names FILE] MAP [sprite|wall|sector] N\n",
       "the information lines of a sprite, wall or sector",
       "Prints the lines planview writes under the plan for sprite N (two lines), or for\n"
       "wall or sector N as the Tab pick shows them (four lines).\n"
       "\n"
       "  --names FILE  the tile names (default: names.h here, else beside the map)\n"
       "  --json        a sprite: line1, line2, tile, name, lotag, hitag, sector and\n"
       "                line2_text; a wall or sector: record, index, lines and the record\n",
       {{"--json", false, nullptr}, {"--names", true, nullptr}},
       CmdInfo,
       std::string("  0  done\n") + EXITS_USAGE + EXITS_INPUT + EXITS_OUTPUT},
      {"links", "plantool links [--json] [--names FILE] [--tag lo|hi|both] "
                "MAP sprite|wall|sector N\n",
       "the records sharing a tag value with one record",
       "Lists every sprite, wall and sector whose lotag or hitag equals one of the record's\n"
       "non-zero tags (the l key's green marks): one line each with the field that\n"
       "matched and its position. A value link only: what tags mean is the game's business.\n"
       "Exit 0 when something is linked, 1 when nothing is. The n and N keys step through\n"
       "the links in this order.\n"
       "\n"
       "  --tag lo|hi|both  lo: the record's lotag against the others' lotags only;\n"
       "                    hi: its hitag against their hitags only; both (the\n"
       "                    default): either of its tags against either of theirs\n"
       "  --names FILE  the tile names (default: names.h here, else beside the map)\n"
       "  --json        one object per line: record, index, field, x, y, sector, tile,\n"
       "                name, lotag, hitag\n",
       {{"--json", false, nullptr}, {"--names", true, nullptr}, {"--tag", true, nullptr}},
       CmdLinks,
       std::string("  0  something is linked\n  1  nothing is linked\n") + EXITS_USAGE +
           EXITS_INPUT + EXITS_OUTPUT},
      {"find", "plantool find [--json] [--names FILE] MAP QUERY...\n",
       "the records a find query matches",
       "Lists the records the f key's query matches, sprites then walls then sectors. The\n"
       "query is the remaining words: one or more conditions, each of tile N, name TEXT\n"
       "(prefix of the tile name, any case), lotag N, hitag N, tag N, sprite N, wall N,\n"
       "sector N, class NAME; a record matches when every condition holds (tile 1 lotag 7).\n"
       "Exit 0 with matches, 1 without, 2 for a query that does not parse.\n"
       "\n"
       "  --names FILE  the tile names (default: names.h here, else beside the map)\n"
       "  --json        one object per line: record, index, x, y, sector, tile, name,\n"
       "                lotag, hitag\n",
       {{"--json", false, nullptr}, {"--names", true, nullptr}},
       CmdFind,
       std::string("  0  something matched\n  1  nothing matched\n") +
           "  2  usage: unknown option, bad query, a record number outside its array\n" + EXITS_INPUT +
           EXITS_OUTPUT},
      {"render",
       "plantool render MAP -o OUT.png [--centre X,Y] [--scale S] [--zoom N]\n"
       "                [--sprite-level L] [--wall-level L] [--method walls|sectors]\n"
       "                [--select N] [--pick KIND:N] [--links KIND:N]\n"
       "                [--find QUERY [--match K]] [--clip] [--fit] [--status X,Y]\n"
       "                [--help-screen] [--labels sectors|walls] [--names FILE]\n",
       "the screen right after start-up, as a 16-colour PNG",
       "Draws the screen as planview shows it right after start-up, pixel for pixel.\n"
       "--centre and --scale are set first, then the --zoom steps are taken from there.\n"
       "\n"
       "  -o OUT.png            the file to write (- for standard output)\n"
       "  --centre X,Y          the view centre in map units (also --center)\n"
       "  --scale S             map units per pixel, 2..32767\n"
       "  --zoom N              zoom steps in (N > 0) or out (N < 0)\n"
       "  --sprite-level L      0..5, as the s key cycles them\n"
       "  --wall-level L        0..2, as the w key cycles them\n"
       "  --method walls|sectors  how walls are drawn\n"
       "  --select N            what hovering over sprite N shows (--pick sprite:N)\n"
       "  --pick KIND:N         what hovering over sprite, wall or sector N shows (after\n"
       "                        Tab to that pick mode)\n"
       "  --links KIND:N        the record picked and its links shown, as the l key\n"
       "  --find QUERY          the query run at the f prompt: matches marked, the view\n"
       "                        centred on the first\n"
       "  --match K             then n pressed to reach match K\n"
       "  --clip                the plan cut at the frame, as the x key draws it\n"
       "  --fit                 the whole level in view, as the Home key shows it\n"
       "  --status X,Y          the status line (c) with the pointer at screen point X,Y\n"
       "  --help-screen         the help panel (F1) over it all\n"
       "  --labels sectors|walls  the labels of t: sector numbers and tags (t once), and\n"
       "                        wall numbers too (t twice)\n"
       "  --names FILE          tile names (default: names.h here, else beside the map)\n",
       {{"-o", true, nullptr},
        {"--centre", true, "--center"},
        {"--scale", true, nullptr},
        {"--zoom", true, nullptr},
        {"--sprite-level", true, nullptr},
        {"--wall-level", true, nullptr},
        {"--method", true, nullptr},
        {"--select", true, nullptr},
        {"--pick", true, nullptr},
        {"--links", true, nullptr},
        {"--find", true, nullptr},
        {"--match", true, nullptr},
        {"--clip", false, nullptr},
        {"--fit", false, nullptr},
        {"--status", true, nullptr},
        {"--help-screen", false, nullptr},
        {"--labels", true, nullptr},
        {"--names", true, nullptr}},
       CmdRender,
       std::string("  0  done\n") + EXITS_USAGE + EXITS_INPUT + EXITS_OUTPUT,
       "plantool render MAP -o OUT.png [OPTION]...\n"},
      {"svg",
       "plantool svg MAP -o OUT.svg [--scale S] [--sprite-level L] [--wall-level L]\n"
       "             [--labels sectors,walls,sprites,tags] [--names FILE]\n"
       "             [--links KIND:N] [--find QUERY] [--theme dark|light]\n",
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
       "  --theme dark|light    on black, as the screen (default), or on white for paper\n",
       {{"-o", true, nullptr},
        {"--scale", true, nullptr},
        {"--sprite-level", true, nullptr},
        {"--wall-level", true, nullptr},
        {"--labels", true, nullptr},
        {"--names", true, nullptr},
        {"--links", true, nullptr},
        {"--find", true, nullptr},
        {"--theme", true, nullptr}},
       [](const Command& cmd, const CommandLine& line) {
         std::string why;
         const int code = SvgCommand(line, &why);
         return why.empty() ? code : Usage(cmd, why);
       },
       std::string("  0  done\n") + EXITS_USAGE + EXITS_INPUT + EXITS_OUTPUT,
       "plantool svg MAP -o OUT.svg [OPTION]...\n"},
      {"site", SITE_USAGE, "a static site of many levels: index, pages, thumbnails, viewer",
       SITE_DETAILS, SiteOptions(),
       [](const Command& cmd, const CommandLine& line) {
         std::string why;
         const int code = SiteCommand(line, &why);
         return why.empty() ? code : Usage(cmd, why);
       },
       SITE_EXITS},
      {"demo", "plantool demo OUT.map\nplantool demo --collection DIR\n",
       "writes the bundled demo level, or a sample collection",
       "Writes the bundled demo level (- for standard output).\n"
       "\n"
       "  --collection DIR  instead, eight generated levels laid out like real ones (rooms,\n"
       "                    corridors, doors with their switches, stairs, a courtyard),\n"
       "                    the same every time, into DIR (made when missing)\n",
       {{"--collection", true, nullptr}}, CmdDemo,
       std::string("  0  done\n  2  usage: not one output file\n") + EXITS_OUTPUT,
       "plantool demo OUT.map | --collection DIR\n"},
      {"help", "plantool help [COMMAND]\n", "this help, or a command's usage and options",
       "Prints the usage and options of a command, or the list of commands.\n", {}, CmdHelp,
       std::string("  0  done\n  2  usage: no such command\n") + EXITS_OUTPUT},
  };
  return commands;
}

const Command* FindCommand(const std::string& name) {
  for (const Command& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

// One synopsis line per command, the first after "Usage:" and the others after "  or:", as
// help2man takes them for the manual page's synopsis.
std::string GeneralUsage() {
  std::string text;
  for (const Command& c : Commands())
    text += (text.empty() ? "Usage: " : "  or:  ") + std::string(c.synopsis ? c.synopsis : c.usage);
  text += "  or:  plantool --help | --version\n";
  return text;
}

void PrintGeneralHelp() {
  std::string text = GeneralUsage() + "\nCommands:\n";
  for (const Command& c : Commands()) {
    std::string name = c.name;
    name.resize(9, ' ');
    text += "  " + name + c.summary + "\n";
  }
  text += "\n'plantool help COMMAND' or 'plantool COMMAND --help' gives a command's options and\n"
          "exit codes.\n"
          "Options take one value each, as --opt VALUE or --opt=VALUE; -- ends the options.\n\n";
  text += EXIT_TABLE;
  ConPrintf("%s", text.c_str());
}

void PrintCommandHelp(const Command& c) {
  ConPrintf("usage: %s\n%s\n  -h, --help  this help\n\nExit codes:\n%s", c.usage, c.details,
            c.exits.c_str());
}

int CmdHelp(const Command& cmd, const CommandLine& line) {
  if (line.operands.empty()) {
    PrintGeneralHelp();
    return EXIT_DONE;
  }
  if (line.operands.size() > 1) return Usage(cmd, "help takes one command");
  const Command* c = FindCommand(line.operands[0]);
  if (!c) return Usage(cmd, "no command " + line.operands[0]);
  PrintCommandHelp(*c);
  return EXIT_DONE;
}

int Run(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "plantool: no command\n%s", GeneralUsage().c_str());
    return EXIT_USAGE;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h") {
    PrintGeneralHelp();
    return EXIT_DONE;
  }
  if (name == "--version") {
    ConPrintf("plantool %s\n", PLANTOOL_VERSION);
    return EXIT_DONE;
  }
  const Command* cmd = FindCommand(name);
  if (!cmd) {
    std::fprintf(stderr, "plantool: unknown command %s\n%s", name.c_str(), GeneralUsage().c_str());
    return EXIT_USAGE;
  }
  std::vector<OptionSpec> known = cmd->options;
  known.push_back(HELP_OPTION);
  CommandLine line;
  std::string bad = ParseCommandLine(std::vector<std::string>(argv + 2, argv + argc), known, &line);
  if (!bad.empty()) return Usage(*cmd, bad);
  if (Has(line, "--help")) {
    PrintCommandHelp(*cmd);
    return EXIT_DONE;
  }
  return cmd->run(*cmd, line);
}

}  // namespace

int PlantoolMain(int argc, char** argv) {
  // A closed pipe on standard output shows as a failed write, so it ends with code 4.
  signal(SIGPIPE, SIG_IGN);
  int code = Run(argc, argv);
  if (int e = ConFlushError()) {
    // A reader that went away (plantool check big.map | head -1) needs no message.
    if (e != EPIPE) std::fprintf(stderr, "plantool: standard output: %s\n", std::strerror(e));
    code = EXIT_OUTPUT;
  }
  return code;
}
