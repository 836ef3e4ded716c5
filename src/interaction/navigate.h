// Getting around and keeping up: wheel zoom, middle-button pan, the status line, the help panel, reload.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/maptypes.h"

struct Tnavigate {
  int16_t status = 0;          // 1: the status line shows on strip row 9
  bool help = false;           // the help panel is open over the plan
  int16_t lastbuttons = 0;     // the pointer's buttons in the pass before (a click closes help)
  bool panning = false;        // the middle button is held: the anchor stays under the pointer
  int32_t anchorx = 0, anchory = 0;  // the map point under the pointer when it was pressed
  std::string statusshown;     // the status line as drawn last ("" none)
  std::string path;            // the map file a reload reads ("" none: reload is off)
  std::string names;           // the tile names' file given at start-up ("" none: searched)
  std::string row7;            // the reload and file message on strip row 7
  bool watching = false;       // the map file is watched (from the first F5 of the run on)
  bool inserted = false;       // sprites were inserted since the level was loaded
  int64_t seenmtime = 0;       // the map file's modification time (ns) and size when last read
  int64_t seensize = -1;
  int64_t lastcheck = 0;       // the clock when the file was last looked at
  bool told = false;           // row 7 already says the file changed and waits
  bool gone = false;           // the file could not be looked at when last watched (row 7 says so)
  uint32_t loads = 0;          // levels F5 has read (wraps), so a page can follow the reloads
  bool page = false;           // in the web page: no file to watch, no window to close
};

extern Tnavigate Navigate;  // the navigation state of the run

// Back to the state of a run that used none of these keys (tests).
void ResetNavigate();
// The viewer's start: the file F5 reloads (and the names file given, or null to search as
// start-up does), and the status line as remembered (drawn if on).
void StartNavigation(const Tmap* map, const char* path, bool status, const char* names = nullptr);

// The help list: every key, classic and extra, with a one-line meaning ("KEY  meaning").
const std::vector<std::string>& HelpLines();

// ---- The steps (each gives 1 when the plan must be drawn again) ----

// Zooms by whole wheel notches (+ in, - out) with the classic steps, keeping the map point
// under the pointer under the pointer.
int16_t WheelZoom(int16_t notches);
// The middle button's pan: on the press the map point under the pointer is kept, and while it
// is held the view moves so that this point stays under the pointer.
int16_t MiddlePan();
// x: the plan cut at the frame, on or off (remembered).
int16_t ToggleClip();
// c: the status line on or off (remembered).
void ToggleStatus(const Tmap* map);
// Home: the whole level in view.
int16_t FitView(const Tmap* map);

// The status line's text for the pointer at screen pixel (x, y), at most 78 columns: the pointer,
// sector, scale, levels, pick mode and flags always whole; the centre when there is room.
std::string StatusText(const Tmap* map, int16_t x, int16_t y);
// Draws the status line when it is on and its text changed (always with force).
void DrawStatus(const Tmap* map, bool force);
// The help panel over the plan area.
void DrawHelp();

// F5: reads the map file and the tile names again as start-up does, keeping the view and dropping the
// selection, pick, links and matches. A file that cannot be read keeps the level; row 7 says why.
int16_t ReloadNow(Tmap* map);
// The idle pass while watching: at most twice a second one stat of the file; reloads when it
// changed and is as long as its counts need. A file gone keeps the level, says so on row 7 and
// is reloaded when it comes back.
int16_t WatchFile(Tmap* map);

// The extras' strip rows (4-7 and 9 as they are on) drawn again after an information line.
void DrawExtraRows(const Tmap* map);
// The whole screen again as a redraw command draws it, with every extra that is on over it.
void RedrawAll(const Tmap* map);
