// The program driver: start-up, the interactive run and shut-down, in their fixed order.
#include "driver/loadmaq7.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "interaction/mainloop.h"
#include "interaction/mouseu.h"
#include "interaction/navigate.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "names/nameh.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "stats/stats.h"
#include "surface/graph.h"
#include "view/start.h"
#include "view/view.h"

namespace {

// Fed to help2man for the manual page as well: the "Usage:" lines become its synopsis, the
// headed blocks its sections.
constexpr const char* HELP_TEXT =
    "Usage: planview [MAPFILE]\n"
    "  or:  planview -- MAPFILE\n"
    "Draw the plan of a version-7 level map from above in a window: zoom, pan, choose\n"
    "which walls and sprites are shown and point at sprites to read what they are. On\n"
    "leaving, print the level's statistics report and wait for a key.\n"
    "\n"
    "MAPFILE defaults to e1l1.map. The tile names are read from names.h in the current\n"
    "directory. Put -- before a MAPFILE whose name starts with '-'.\n"
    "\n"
    "Options:\n"
    "  --help      print this help and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "Keys:\n"
    "@KEYS@"
    "\n"
    "Exit status:\n"
    "  0  the viewer was left\n"
    "  1  not enough memory\n"
    "  2  the window could not be opened\n"
    "  3  the map file or names.h cannot be opened\n";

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

const char* MapFileName(int argc, char** argv) {
  // Only the first name counts; no extension is added.
  int at = argc >= 2 && std::string_view(argv[1]) == "--" ? 2 : 1;
  return argc > at ? argv[at] : "e1l1.map";
}

void Init(int argc, char** argv, Tmap** map, const ViewSettings& settings) {
  ConClear();
  int32_t core = ConFreeMemory();
  ConPrintf("Core left: %ld Kb, %ld bytes", static_cast<long>(core / 1024), static_cast<long>(core));

  const char* filename = MapFileName(argc, argv);

  // The tile names are read first: without "names.h" the map is never opened.
  element = LoadNameH();
  if (Verbose) ConPrintf("Showing %s\n", filename);

  *map = static_cast<Tmap*>(FPAllocMem(sizeof(Tmap)));
  LoadMap(filename, &mapfile, *map);

  DisplaySetTitle(filename);
  // The screen opened, the statistics gathered on it and the first drawing, exactly as
  // plantool render makes its picture.
  StartView(*map, settings);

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
  MapFree(map);
  FreeNamedTiles(element);
  element = nullptr;
  ConPrintf("Core left now is %ld", static_cast<long>(ConFreeMemory()));
  ConWaitKey();
}
