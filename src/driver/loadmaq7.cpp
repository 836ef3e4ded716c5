// The program driver: start-up, the interactive run and shut-down, in their fixed order.
#include "driver/loadmaq7.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "interaction/diffview.h"
#include "interaction/fill.h"
#include "interaction/mainloop.h"
#include "interaction/mouseu.h"
#include "interaction/help.h"
#include "interaction/overlays.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "names/nameh.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/format.h"
#include "stats/stats.h"
#include "surface/graph.h"
#include "view/start.h"
#include "view/view.h"

namespace {

// Fed to help2man for the manual page as well: the "Usage:" lines become its synopsis, the
// headed blocks its sections.
constexpr const char* HELP_TEXT =
    "Usage: planview [--names FILE] [MAPFILE]\n"
    "  or:  planview [--names FILE] -- MAPFILE\n"
    "  or:  planview [--names FILE] --diff OLDFILE MAPFILE\n"
    "Draw the plan of a version-7 level map from above in a window: zoom, pan, choose\n"
    "which walls and sprites are shown and point at sprites to read what they are. On\n"
    "leaving, print the level's statistics report and wait for a key.\n"
    "\n"
    "MAPFILE defaults to e1l1.map. The tile names are read from the --names FILE, else\n"
    "from names.h in the current directory, else from names.h beside MAPFILE. Put --\n"
    "before a MAPFILE whose name starts with '-'.\n"
    "\n"
    "Options:\n"
    "  --names FILE  read the tile names from FILE\n"
    "  --diff OLDFILE  draw what changed from OLDFILE to MAPFILE: the same grey, added\n"
    "                green, removed red, moved or changed yellow; ] and [ step through\n"
    "                the changes, v shows OLDFILE\n"
    "  --fill        start in fill mode (F11): the screen as large as the window, by\n"
    "                the display's factor (1 up to 1200 rows, 2 up to 2400, ...)\n"
    "  --fill=N      the same with the factor N, 1..8\n"
    "  --help        print this help and exit\n"
    "  --version     print the version and exit\n"
    "\n"
    "Keys:\n"
    "@KEYS@"
    "\n"
    "Exit status:\n"
    "  0  the viewer was left\n"
    "  1  not enough memory\n"
    "  2  the window could not be opened, or --fill=N was not 1..8\n"
    "  3  the map file, the --diff file or the tile names cannot be opened\n";

}  // namespace

bool AnswerOption(int argc, char** argv) {
  if (argc < 2) return false;
  const std::string_view first = argv[1];
  if (first == "--help") {
    // The key list is the help panel's (F1), one list for both.
    std::string text = HELP_TEXT, keys;
    for (const std::string& line : HelpLines()) keys += "  " + line + "\n";
    text.replace(text.find("@KEYS@"), 6, keys);
    std::fputs(text.c_str(), stdout);
  } else if (first == "--version") {
    std::fputs("planview " PLANVIEW_VERSION "\n", stdout);
  } else {
    return false;
  }
  std::fflush(stdout);
  return true;
}

ViewerArgs ReadViewerArgs(int argc, char** argv) {
  ViewerArgs a{"e1l1.map", nullptr, false};
  constexpr std::string_view NAMES = "--names", NAMES_IS = "--names=";
  constexpr std::string_view DIFF = "--diff", DIFF_IS = "--diff=";
  constexpr std::string_view FILL = "--fill", FILL_IS = "--fill=";
  int at = 1;
  for (; at < argc; ++at) {
    const std::string_view word = argv[at];
    if (word == NAMES) {
      if (at + 1 >= argc) {
        a.names_missing = true;
        return a;
      }
      a.names = argv[++at];
    } else if (word.substr(0, NAMES_IS.size()) == NAMES_IS) {
      a.names = argv[at] + NAMES_IS.size();
    } else if (word == DIFF) {
      if (at + 1 >= argc) {
        a.diff_missing = true;
        return a;
      }
      a.diff = argv[++at];
    } else if (word.substr(0, DIFF_IS.size()) == DIFF_IS) {
      a.diff = argv[at] + DIFF_IS.size();
    } else if (word == FILL) {
      a.fill = 0;
    } else if (word.substr(0, FILL_IS.size()) == FILL_IS) {
      int64_t n = 0;
      if (ParseInteger(word.substr(FILL_IS.size()), 1, FILL_FACTOR_MAX, &n))
        a.fill = static_cast<int>(n);
      else
        a.fill_bad = argv[at];
    } else {
      break;
    }
  }
  // Only the first name counts; no extension is added.
  if (at < argc && std::string_view(argv[at]) == "--") ++at;
  if (at < argc) a.map = argv[at];
  return a;
}

const char* MapFileName(int argc, char** argv) { return ReadViewerArgs(argc, argv).map; }

void Init(int argc, char** argv, Tmap** map, const ViewSettings& settings) {
  ConClear();
  int32_t core = ConFreeMemory();
  ConPrintf("Core left: %ld Kb, %ld bytes", static_cast<long>(core / 1024), static_cast<long>(core));

  const ViewerArgs args = ReadViewerArgs(argc, argv);
  const char* filename = args.map;

  // The tile names are read first: without them the map is never opened.
  if (args.names_missing) {
    ConPrintf("--names needs a file");
    ConExit(3);
  }
  if (args.diff_missing) {
    ConPrintf("--diff needs a file");
    ConExit(3);
  }
  if (args.fill_bad) {
    ConPrintf("--fill=N takes 1..%d, not %s", FILL_FACTOR_MAX, args.fill_bad + 7);
    ConExit(2);
  }
  element = LoadNamesFor(args.names, filename);
  if (Verbose) ConPrintf("Showing %s\n", filename);

  // The file stays open until the end (ExecEnd closes it), as it always did.
  const MapFile file = LoadMap(filename);
  *map = file.map;
  mapfile = file.handle;
  // --diff: OLD is read like the map (a file that cannot be opened ends the run the same way).
  Tmap* old = nullptr;
  if (args.diff) {
    const MapFile oldfile = LoadMap(args.diff);
    old = oldfile.map;
    DosClose(oldfile.handle);
  }

  DisplaySetTitle(filename);
  // The screen opened, the statistics gathered on it and the first drawing, exactly as
  // plantool render makes its picture.
  StartView(*map, settings);
  if (old) {
    DiffViewStart(old, args.diff, *map);
    RedrawAll(*map);
  }

  InitMouse();
  ShowMouse();
}

void ExecBegin() { ConPrintf("\n"); }

void ExecEnd() {
  if (Screen.Usinggraph) closegraph();
  ShowStats();
  DosClose(mapfile);
}

void Exec(Tmap* map) {
  ExecBegin();
  MainLoop(map);
  ExecEnd();
}

void Terminate(Tmap* map) {
  DiffViewStop();
  MapFree(map);
  FreeNamedTiles(element);
  element = nullptr;
  ConPrintf("Core left now is %ld", static_cast<long>(ConFreeMemory()));
  ConWaitKey();
}
