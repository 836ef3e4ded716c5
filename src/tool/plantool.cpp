// plantool: the viewer's work without a window: statistics, dumps, checks, the demo level,
// sprite descriptions and the start-up screen as a PNG.
#include "tool/plantool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
#include "stats/stats.h"
#include "surface/graph.h"
#include "surface/png.h"
#include "tool/check.h"
#include "tool/demo.h"
#include "view/display.h"
#include "view/sprites.h"
#include "view/view.h"
#include "view/walls.h"

namespace {

// The project's version, given by the build.
constexpr const char* PLANTOOL_VERSION = PLANVIEW_VERSION;

constexpr const char* USAGE =
    "usage: plantool stats [--json] MAP\n"
    "       plantool dump MAP sector|wall N\n"
    "       plantool check MAP\n"
    "       plantool demo OUT.map\n"
    "       plantool info MAP N [--names FILE]\n"
    "       plantool render MAP -o OUT.png [--centre X,Y] [--scale S] [--zoom N]\n"
    "                       [--sprite-level L] [--wall-level L] [--method walls|sectors]\n"
    "                       [--select N] [--names FILE]\n"
    "       plantool --help | --version\n";

constexpr const char* HELP =
    "\n"
    "  stats     the statistics report the viewer prints when it ends (--json: the\n"
    "            gathered figures as one object, two-sided walls and mirrors not halved,\n"
    "            plus outofrange, the sectors that failed the height test)\n"
    "  dump      one sector or wall record, field by field\n"
    "  check     every index and relation the viewer relies on; exit 1 on problems\n"
    "  demo      writes the bundled demo level\n"
    "  info      the two information lines of sprite N (tile names from names.h)\n"
    "  render    the screen right after start-up, as a 16-colour PNG; --select N adds\n"
    "            what hovering over sprite N shows; --centre and --scale are set\n"
    "            first, then the --zoom steps are taken from there\n"
    "\n"
    "Exit codes: 0 done, 1 check found problems, 2 usage error, 3 a file can't be opened.\n";

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_FILE = 3;

int UsageError(const std::string& why) {
  std::fprintf(stderr, "plantool: %s\n%s", why.c_str(), USAGE);
  return EXIT_USAGE;
}

// A whole decimal number within lo..hi.
bool ParseNumber(const char* text, long long lo, long long hi, long long* value) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (errno || *end || end == text || v < lo || v > hi) return false;
  *value = v;
  return true;
}

// The loaded level and its open file.
struct Loaded {
  Tmap* map;
  int handle;
};

// Loads like the viewer: a file that can't be opened ends the program with exit code 3.
Loaded Load(const char* path) {
  Loaded l;
  l.map = static_cast<Tmap*>(FPAllocMem(sizeof(Tmap)));
  LoadMap(path, &l.handle, l.map);
  return l;
}

void Release(Loaded& l) {
  DosClose(l.handle);
  MapFree(l.map);
  l.map = nullptr;
}

// Standard output sent to nowhere while the viewer's own start-up lines are printed,
// so that commands with machine-read output keep it clean. Returns the saved descriptor.
int MuteStdout() {
  std::fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  return saved;
}

void UnmuteStdout(int saved) {
  std::fflush(stdout);
  if (saved >= 0) {
    dup2(saved, STDOUT_FILENO);
    close(saved);
  }
}

int CmdStats(const std::vector<std::string>& args) {
  bool json = false;
  const char* path = nullptr;
  for (const std::string& a : args) {
    if (a == "--json")
      json = true;
    else if (!a.empty() && a[0] == '-')
      return UsageError("unknown option " + a);
    else if (path)
      return UsageError("stats takes one map");
    else
      path = a.c_str();
  }
  if (!path) return UsageError("stats needs a map");
  Loaded l = Load(path);
  if (!json) {
    // Exactly what the viewer prints: the gathering's messages, then the report.
    GatherStats(l.map);
    ShowStats();
    Release(l);
    return 0;
  }
  int saved = MuteStdout();
  GatherStats(l.map);
  UnmuteStdout(saved);
  const statstype& s = Stats;
  ConPrintf(
      "{\"numsectors\":%d,\"numwalls\":%d,\"numsprites\":%d,\"lofloor\":%d,\"hifloor\":%d,"
      "\"loceil\":%d,\"hiceil\":%d,\"brownwalls\":%d,\"twosided\":%d,\"maskedwalls\":%d,"
      "\"vidscreens\":%d,\"blocksprites\":%d,\"flatsprites\":%d,\"floorsprites\":%d,"
      "\"vidcameras\":%d,\"netgames\":%d,\"startpoints\":%d,\"mirrors\":%d,"
      "\"tiltsectors\":%d,\"fatsprite\":%d,\"thinsprite\":%d,\"tallsprite\":%d,"
      "\"shortsprite\":%d,\"democams\":%d,\"outofrange\":%d}\n",
      s.numsectors, s.numwalls, s.numsprites, s.lofloor, s.hifloor, s.loceil, s.hiceil,
      s.brownwalls, s.twosided, s.maskedwalls, s.vidscreens, s.blocksprites, s.flatsprites,
      s.floorsprites, s.vidcameras, s.netgames, s.startpoints, s.mirrors, s.tiltsectors,
      s.fatsprite, s.thinsprite, s.tallsprite, s.shortsprite, s.democams, Outofrange);
  Release(l);
  return 0;
}

int CmdDump(const std::vector<std::string>& args) {
  if (args.size() != 3) return UsageError("dump needs a map, sector or wall, and a number");
  const std::string& kind = args[1];
  if (kind != "sector" && kind != "wall")
    return UsageError("dump takes sector or wall, not " + kind);
  long long n;
  if (!ParseNumber(args[2].c_str(), LLONG_MIN, LLONG_MAX, &n))
    return UsageError("not a record number: " + args[2]);
  Loaded l = Load(args[0].c_str());
  const bool sector = kind == "sector";
  const long long count = sector ? l.map->numsectors : l.map->numwalls;
  if (n < 0 || n >= count) {
    std::string why = kind + " " + args[2] + " is outside the " + kind + " array " +
                      (count ? "(0.." + std::to_string(count - 1) + ")" : "(empty)");
    Release(l);
    return UsageError(why);
  }
  if (sector)
    ShowSectorTxt(&l.map->sector[n]);
  else
    ShowWallTxt(&l.map->wall[n]);
  ConPrintf("\n");
  Release(l);
  return 0;
}

int CmdCheck(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("check takes one map");
  const char* path = args[0].c_str();
  Loaded l = Load(path);
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  const int64_t length = ec ? -1 : static_cast<int64_t>(size);
  std::vector<std::string> problems;
  for (Problem& p : CheckLevel(l.map, length)) problems.push_back(std::move(p.message));
  // A directory or a device reads as an empty or endless level; that is no sound map file.
  if (!std::filesystem::is_regular_file(path, ec))
    problems.insert(problems.begin(), std::string("file ") + path + ": not a regular file");
  for (const std::string& p : problems) ConPrintf("%s\n", p.c_str());
  if (problems.empty())
    ConPrintf("no problems\n");
  else
    ConPrintf("%zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
  Release(l);
  return problems.empty() ? 0 : 1;
}

int CmdDemo(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("demo takes one output file");
  Tmap* map = BuildDemoLevel();
  SaveMap(args[0].c_str(), map);
  MapFree(map);
  return 0;
}

// Reads a names file if there is one; otherwise an empty table, as render needs no names.
Telement* NamesIfPresent(const char* path) {
  if (FILE* f = std::fopen(path, "r")) {
    std::fclose(f);
    return LoadNameHFrom(path);
  }
  return LoadNameHText("", 0);
}

int CmdInfo(const std::vector<std::string>& args) {
  std::vector<std::string> pos;
  const char* names = "names.h";
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--names") {
      if (i + 1 >= args.size()) return UsageError("--names needs a file");
      names = args[++i].c_str();
    } else if (!args[i].empty() && args[i][0] == '-' && args[i].size() > 1 &&
               !(args[i][1] >= '0' && args[i][1] <= '9')) {
      return UsageError("unknown option " + args[i]);
    } else {
      pos.push_back(args[i]);
    }
  }
  if (pos.size() != 2) return UsageError("info needs a map and a sprite number");
  long long n;
  if (!ParseNumber(pos[1].c_str(), LLONG_MIN, LLONG_MAX, &n))
    return UsageError("not a sprite number: " + pos[1]);
  Loaded l = Load(pos[0].c_str());
  // Sprite numbers are 16-bit signed in the description, so only the first 32768 can be shown.
  const long long count = l.map->numsprites < 32768 ? l.map->numsprites : 32768;
  if (n < 0 || n >= count) {
    std::string why = "sprite " + pos[1] + " is outside the sprite array " +
                      (count ? "(0.." + std::to_string(count - 1) + ")" : "(empty)");
    Release(l);
    return UsageError(why);
  }
  element = LoadNameHFrom(names);
  std::string line1, line2;
  SpriteInfoText(&l.map->sprite[n], static_cast<int16_t>(n), &line1, &line2);
  ConPrintf("%s\n%s\n", line1.c_str(), line2.c_str());
  FreeNamedTiles(element);
  element = nullptr;
  Release(l);
  return 0;
}

struct RenderOptions {
  const char* map = nullptr;
  const char* out = nullptr;
  const char* names = "names.h";
  bool centre = false;
  int32_t centrex = 0, centrey = 0;
  int32_t scale = 0;  // 0: the start-up scale
  int32_t zoom = 0;
  int16_t spritelevel = 5, walllevel = 0;
  Tmethod method = WALLS;
  int32_t select = -1;
};

// Parses "X,Y" into two 32-bit map coordinates.
bool ParseCentre(const std::string& text, int32_t* x, int32_t* y) {
  size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  long long vx, vy;
  if (!ParseNumber(text.substr(0, comma).c_str(), INT32_MIN, INT32_MAX, &vx) ||
      !ParseNumber(text.substr(comma + 1).c_str(), INT32_MIN, INT32_MAX, &vy))
    return false;
  *x = static_cast<int32_t>(vx);
  *y = static_cast<int32_t>(vy);
  return true;
}

// Returns 0 when the options are good, else the usage error's exit code (printed).
int ParseRender(const std::vector<std::string>& args, RenderOptions* o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takes_value = a == "-o" || a == "--centre" || a == "--scale" || a == "--zoom" ||
                             a == "--sprite-level" || a == "--wall-level" || a == "--method" ||
                             a == "--select" || a == "--names";
    if (!takes_value) {
      if (!a.empty() && a[0] == '-') return UsageError("unknown option " + a);
      if (o->map) return UsageError("render takes one map");
      o->map = a.c_str();
      continue;
    }
    if (i + 1 >= args.size()) return UsageError(a + " needs a value");
    const std::string& v = args[++i];
    long long n = 0;
    if (a == "-o") {
      o->out = v.c_str();
    } else if (a == "--names") {
      o->names = v.c_str();
    } else if (a == "--centre") {
      if (!ParseCentre(v, &o->centrex, &o->centrey))
        return UsageError("--centre takes X,Y in map units, not " + v);
      o->centre = true;
    } else if (a == "--scale") {
      if (!ParseNumber(v.c_str(), 2, MAXSCALE, &n))
        return UsageError("--scale takes 2.." + std::to_string(MAXSCALE) + ", not " + v);
      o->scale = static_cast<int32_t>(n);
    } else if (a == "--zoom") {
      if (!ParseNumber(v.c_str(), -1000, 1000, &n))
        return UsageError("--zoom takes -1000..1000 steps, not " + v);
      o->zoom = static_cast<int32_t>(n);
    } else if (a == "--sprite-level") {
      if (!ParseNumber(v.c_str(), 0, 5, &n))
        return UsageError("--sprite-level takes 0..5, not " + v);
      o->spritelevel = static_cast<int16_t>(n);
    } else if (a == "--wall-level") {
      if (!ParseNumber(v.c_str(), 0, 2, &n)) return UsageError("--wall-level takes 0..2, not " + v);
      o->walllevel = static_cast<int16_t>(n);
    } else if (a == "--method") {
      if (v == "walls")
        o->method = WALLS;
      else if (v == "sectors")
        o->method = SECTORS;
      else
        return UsageError("--method takes walls or sectors, not " + v);
    } else if (a == "--select") {
      if (!ParseNumber(v.c_str(), 0, 32767, &n))
        return UsageError("--select takes a sprite number 0..32767, not " + v);
      o->select = static_cast<int32_t>(n);
    }
  }
  if (!o->map) return UsageError("render needs a map");
  if (!o->out) return UsageError("render needs -o OUT.png");
  return 0;
}

int CmdRender(const std::vector<std::string>& args) {
  RenderOptions o;
  if (int bad = ParseRender(args, &o)) return bad;
  Loaded l = Load(o.map);
  Tmap* map = l.map;
  if (o.select >= map->numsprites) {
    std::string why =
        "sprite " + std::to_string(o.select) + " is outside the sprite array " +
        (map->numsprites ? "(0.." + std::to_string(map->numsprites - 1) + ")" : "(empty)");
    Release(l);
    return UsageError(why);
  }

  // The viewer's start-up, without a window. Its memory line and any out-of-range
  // messages stay off standard output; the messages still land on the screen, where
  // the viewer shows them too, because they are printed while the screen is open.
  SetHeadless(true);
  Screen.Usinggraph = 1;
  int saved = MuteStdout();
  InitScreen(&map->playerstart);
  GatherStats(map);  // seeds and gathers; seeding later than the viewer changes no figure
  UnmuteStdout(saved);
  Screen.drawmethod = WALLS;
  Screen.spritelevel = 5;
  Screen.walllevel = 0;

  if (o.centre) {
    Screen.centrex = o.centrex;
    Screen.centrey = o.centrey;
  }
  if (o.scale) SetScale(o.scale);
  for (int32_t i = 0; i < o.zoom; ++i) ZoomIn();
  for (int32_t i = 0; i > o.zoom; --i) ZoomOut();
  Screen.spritelevel = o.spritelevel;
  Screen.walllevel = o.walllevel;
  Screen.drawmethod = o.method;

  // The main loop's first drawing.
  Cursprite = -1;
  DrawScreen(map);

  if (o.select >= 0) {
    // What the hover selection does when the pointer comes onto the sprite.
    element = NamesIfPresent(o.names);
    const Tsprite* sprite = &map->sprite[o.select];
    Cursprite = static_cast<int16_t>(o.select);
    HiLiteSprite(sprite);
    ShowSprite(sprite, 0);
    SpriteInfo(sprite, Cursprite);
    if (ValidSector(map, sprite->sectnum))
      ShowSector(&map->sector[sprite->sectnum], map->wall, map->numwalls);
    FreeNamedTiles(element);
    element = nullptr;
  }

  const char* why = nullptr;
  bool written = WriteFramebufferPng(o.out, &why);
  closegraph();
  Release(l);
  if (!written) {
    std::fprintf(stderr, "plantool: can't write %s: %s\n", o.out, why ? why : "unknown error");
    return EXIT_FILE;
  }
  return 0;
}

}  // namespace

int PlantoolMain(int argc, char** argv) {
  if (argc < 2) return UsageError("no command");
  const std::string cmd = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (cmd == "--help" || cmd == "-h") {
    ConPrintf("%s%s", USAGE, HELP);
    return 0;
  }
  if (cmd == "--version") {
    ConPrintf("plantool %s\n", PLANTOOL_VERSION);
    return 0;
  }
  if (cmd == "stats") return CmdStats(args);
  if (cmd == "dump") return CmdDump(args);
  if (cmd == "check") return CmdCheck(args);
  if (cmd == "demo") return CmdDemo(args);
  if (cmd == "info") return CmdInfo(args);
  if (cmd == "render") return CmdRender(args);
  return UsageError("unknown command " + cmd);
}
