// The program driver: start-up, run and shut-down in their fixed order.
#pragma once

#include "map/maptypes.h"
#include "view/start.h"

// When the first argument is exactly --help or --version: prints the usage or the version
// on standard output and returns true, having opened nothing. False for any other command line.
bool AnswerOption(int argc, char** argv);
// What the command line names: leading "--names FILE" and "--diff OLD" (or "--names=FILE",
// "--diff=OLD") options, then the
// map file: the next argument, or the one after an argument of exactly "--" (for names that
// start with '-'); "e1l1.map" when there is none. Later arguments are ignored, as they were.
struct ViewerArgs {
  const char* map;       // the map file
  const char* names;     // the tile names' file given, or null (the search order decides)
  bool names_missing;    // a last "--names" without its file
  const char* diff = nullptr;  // --diff OLD: the level NEW is compared with, or null
  bool diff_missing = false;   // a last "--diff" without its file
  int fill = -1;         // --fill: 0 (the factor from the display), --fill=N: N; -1 not given
  const char* fill_bad = nullptr;  // a --fill=... that is not 1..8, as given
};
ViewerArgs ReadViewerArgs(int argc, char** argv);
// ReadViewerArgs's map file.
const char* MapFileName(int argc, char** argv);

// Start-up: the memory line, the tile names, the map, the screen and its first drawing with
// the settings (the viewer's start-up view unless a host, the web page, asks for another).
void Init(int argc, char** argv, Tmap** map, const ViewSettings& settings = ViewSettings{});
// The interactive run: ExecBegin, the main loop until Esc, ExecEnd (the screen closed, the
// report printed, the map file closed). A host that runs the loop's passes itself (the web
// page) calls the two halves around them.
void Exec(Tmap* map);
void ExecBegin();
void ExecEnd();
void Terminate(Tmap* map);
