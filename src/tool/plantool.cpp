// plantool: the viewer's work without a window: statistics, dumps, checks, the demo level,
// sprite descriptions and the start-up screen as a PNG, with honest exit codes.
#include "tool/plantool.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "interaction/dumps.h"
#include "interaction/info.h"
#include "interaction/select.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "names/nameh.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/outfile.h"
#include "stats/stats.h"
#include "surface/graph.h"
#include "surface/png.h"
#include "tool/batch.h"
#include "tool/check.h"
#include "tool/cli.h"
#include "tool/demo.h"
#include "tool/json.h"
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
    "  0  done\n"
    "  1  check found an error (or a warning with --strict)\n"
    "  2  usage: unknown option, bad number, a record number outside its array\n"
    "  3  an input cannot be opened or is not a regular file\n"
    "  4  an output could not be written\n"
    "With many maps, the exit code is the highest of the maps' codes.\n";

struct Command {
  const char* name;
  const char* usage;    // the synopsis lines, each starting "plantool "
  const char* summary;  // what the command does, for the general help
  const char* details;  // the command's own help: what it prints and its options
  std::vector<OptionSpec> options;
  int (*run)(const Command& cmd, const CommandLine& line);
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

// "(0..n-1)", or "(empty)" for an array without records.
std::string Span(int64_t count) {
  return count ? "(0.." + std::to_string(count - 1) + ")" : "(empty)";
}

// A loaded level and its open file.
struct Loaded {
  Tmap* map = nullptr;
  int handle = -1;
  int64_t length = -1;  // the file's length in bytes
};

// Opens and loads a map like the viewer, but a file that can't be opened (or is not a
// regular file) is reported as "plantool: PATH: REASON" and gives false.
bool Load(const std::string& path, Loaded* l) {
  l->handle = DosOpen(path.c_str());
  if (l->handle <= 0) {
    FileError(path, DosOpenReason);
    return false;
  }
  struct stat st {};
  l->length = fstat(l->handle, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
  l->map = static_cast<Tmap*>(FPAllocMem(sizeof(Tmap)));
  LoadMapFrom(l->handle, l->map);
  return true;
}

void Release(Loaded* l) {
  DosClose(l->handle);
  MapFree(l->map);
  l->map = nullptr;
}

// Reads a tile-name file into the global table. A missing default file gives an empty
// table when the names are optional (render); anything else that can't be read is an error.
bool LoadNames(const char* path, bool optional) {
  int h = DosOpen(path);
  if (h <= 0) {
    if (optional && access(path, F_OK) != 0 && errno == ENOENT) {
      element = LoadNameHText("", 0);
      return true;
    }
    FileError(path, DosOpenReason);
    return false;
  }
  element = LoadNameHHandle(h);
  return true;
}

void ReleaseNames() {
  FreeNamedTiles(element);
  element = nullptr;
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

void StatsJson(const std::string& path, const Tmap* map) {
  const statstype& s = Stats;
  JsonObject o;
  JsonAddText(&o, "file", path);
  JsonAddInt(&o, "version", map->version);
  JsonObject start;
  JsonAddInt(&start, "x", map->playerstart.posx);
  JsonAddInt(&start, "y", map->playerstart.posy);
  JsonAddInt(&start, "z", map->playerstart.posz);
  JsonAddInt(&start, "angle", map->playerstart.angle);
  JsonAddInt(&start, "sector", map->playerstart.cursectnum);
  JsonAddRaw(&o, "start", JsonText(start));
  JsonObject counts;
  JsonAddInt(&counts, "sectors", map->numsectors);
  JsonAddInt(&counts, "walls", map->numwalls);
  JsonAddInt(&counts, "sprites", map->numsprites);
  JsonAddRaw(&o, "counts", JsonText(counts));
  // The report's figures as they stand (not halved), then plantool's own count.
  for (const StatField& f : STAT_FIELDS) JsonAddInt(&o, f.key, s.*f.counter);
  JsonAddInt(&o, "outofrange", Outofrange);
  ConPrintf("%s\n", JsonText(o).c_str());
}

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
    StatsJson(path, l.map);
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
  if (!Load(path, &l)) {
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
  if (line.operands.size() != 1) return Usage(cmd, "demo takes one output file");
  Tmap* map = BuildDemoLevel();
  std::vector<uint8_t> bytes = MapFileImage(map);
  MapFree(map);
  return WriteOutput(line.operands[0], bytes);
}

// ---- info ----

// The information line numbers sprites with 16 bits.
constexpr int64_t INFO_SPRITES = 32768;

int CmdInfo(const Command& cmd, const CommandLine& line) {
  const std::vector<std::string>& ops = line.operands;
  if (ops.size() != 2) return Usage(cmd, "info needs a map and a sprite number");
  int64_t n;
  if (!ParseInteger(ops[1], INT64_MIN, INT64_MAX, &n))
    return Usage(cmd, "not a sprite number: " + ops[1]);
  Loaded l;
  if (!Load(ops[0], &l)) return EXIT_INPUT;
  const int64_t count = l.map->numsprites;
  std::string why;
  if (n < 0 || n >= count)
    why = "sprite " + ops[1] + " is outside the sprite array " + Span(count);
  else if (n >= INFO_SPRITES)
    why = "sprite " + ops[1] + ": the information line numbers sprites 0.." +
          std::to_string(INFO_SPRITES - 1) + " (this level has 0.." + std::to_string(count - 1) +
          ")";
  if (!why.empty()) {
    Release(&l);
    return Usage(cmd, why);
  }
  auto it = line.options.find("--names");
  const char* names = it != line.options.end() ? it->second.c_str() : "names.h";
  if (!LoadNames(names, false)) {
    Release(&l);
    return EXIT_INPUT;
  }
  const Tsprite* sprite = &l.map->sprite[static_cast<size_t>(n)];
  if (Has(line, "--json")) {
    ConPrintf("%s\n", InfoJson(sprite, static_cast<int16_t>(n)).c_str());
  } else {
    std::string line1, line2;
    SpriteInfoText(sprite, static_cast<int16_t>(n), &line1, &line2);
    ConPrintf("%s\n%s\n", line1.c_str(), line2.c_str());
  }
  ReleaseNames();
  Release(&l);
  return EXIT_DONE;
}

// ---- render ----

struct RenderOptions {
  std::string map, out;
  std::string names = "names.h";
  bool names_given = false;
  ViewSettings view;  // the viewer's start-up, changed by the options
  int32_t select = -1;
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
    } else if (name == "--centre") {
      if (!ParsePoint(v, &o->view.centrex, &o->view.centrey))
        return "--centre takes X,Y in map units, not " + v;
      o->view.centred = true;
    } else if (name == "--scale") {
      if (!ParseInteger(v, 2, MAXSCALE, &n))
        return "--scale takes 2.." + std::to_string(MAXSCALE) + ", not " + v;
      o->view.scale = static_cast<int32_t>(n);
    } else if (name == "--zoom") {
      if (!ParseInteger(v, -1000, 1000, &n)) return "--zoom takes -1000..1000 steps, not " + v;
      o->view.zoom = static_cast<int32_t>(n);
    } else if (name == "--sprite-level") {
      if (!ParseInteger(v, 0, 5, &n)) return "--sprite-level takes 0..5, not " + v;
      o->view.spritelevel = static_cast<int16_t>(n);
    } else if (name == "--wall-level") {
      if (!ParseInteger(v, 0, 2, &n)) return "--wall-level takes 0..2, not " + v;
      o->view.walllevel = static_cast<int16_t>(n);
    } else if (name == "--method") {
      if (v == "walls")
        o->view.method = WALLS;
      else if (v == "sectors")
        o->view.method = SECTORS;
      else
        return "--method takes walls or sectors, not " + v;
    } else if (name == "--select") {
      if (!ParseInteger(v, 0, 32767, &n))
        return "--select takes a sprite number 0..32767, not " + v;
      o->select = static_cast<int32_t>(n);
    }
  }
  if (o->out.empty()) return "render needs -o OUT.png";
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
  if (o.select >= 0 && !LoadNames(o.names.c_str(), !o.names_given)) {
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
  if (o.select >= 0) {
    ShowSelection(map, o.select);  // what the hover selection does when the pointer comes onto it
    ReleaseNames();
  }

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
       CmdStats},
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
       CmdCheck},
      {"dump", "plantool dump [--json] MAP sector|wall|sprite N\n",
       "one sector, wall or sprite record, field by field",
       "Prints every field of the record with its label on one line, as planview's dumps do.\n"
       "\n"
       "  --json      the record as one JSON object, every field under its name\n",
       {{"--json", false, nullptr}},
       CmdDump},
      {"info", "plantool info [--json] [--names FILE] MAP N\n",
       "the two information lines of sprite N",
       "Prints the two lines planview writes under the plan for sprite N.\n"
       "\n"
       "  --names FILE  the tile names (default: names.h in the current folder)\n"
       "  --json        line1, line2, tile, name, lotag, hitag, sector and line2_text\n",
       {{"--json", false, nullptr}, {"--names", true, nullptr}},
       CmdInfo},
      {"render",
       "plantool render MAP -o OUT.png [--centre X,Y] [--scale S] [--zoom N]\n"
       "                [--sprite-level L] [--wall-level L] [--method walls|sectors]\n"
       "                [--select N] [--names FILE]\n",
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
       "  --select N            what hovering over sprite N shows\n"
       "  --names FILE          tile names for --select (default names.h, if present)\n",
       {{"-o", true, nullptr},
        {"--centre", true, "--center"},
        {"--scale", true, nullptr},
        {"--zoom", true, nullptr},
        {"--sprite-level", true, nullptr},
        {"--wall-level", true, nullptr},
        {"--method", true, nullptr},
        {"--select", true, nullptr},
        {"--names", true, nullptr}},
       CmdRender},
      {"demo", "plantool demo OUT.map\n", "writes the bundled demo level",
       "Writes the bundled demo level (- for standard output).\n", {}, CmdDemo},
      {"help", "plantool help [COMMAND]\n", "this help, or a command's usage and options",
       "Prints the usage and options of a command, or the list of commands.\n", {}, CmdHelp},
  };
  return commands;
}

const Command* FindCommand(const std::string& name) {
  for (const Command& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

std::string GeneralUsage() {
  std::string text = "usage: ";
  bool first = true;
  for (const Command& c : Commands()) {
    // Continuation lines of a synopsis are indented under the first word.
    std::string u = c.usage;
    for (size_t at = 0; (at = u.find("\n ", at)) != std::string::npos; at += 8)
      u.insert(at + 1, "       ");
    text += (first ? "" : "       ") + u;
    first = false;
  }
  text += "       plantool --help | --version\n";
  return text;
}

void PrintGeneralHelp() {
  std::string text = GeneralUsage() + "\nCommands:\n";
  for (const Command& c : Commands()) {
    std::string name = c.name;
    name.resize(9, ' ');
    text += "  " + name + c.summary + "\n";
  }
  text += "\n'plantool help COMMAND' or 'plantool COMMAND --help' gives a command's options.\n"
          "Options take one value each, as --opt VALUE or --opt=VALUE; -- ends the options.\n\n";
  text += EXIT_TABLE;
  ConPrintf("%s", text.c_str());
}

void PrintCommandHelp(const Command& c) {
  ConPrintf("usage: %s\n%s\n  -h, --help  this help\n\n%s", c.usage, c.details, EXIT_TABLE);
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
