// Reading the map file again: F5, the file watch that follows it, and the file messages on strip row 7.
#pragma once

#include <cstdint>
#include <string>

#include "map/maptypes.h"

struct Tfilewatch {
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

extern Tfilewatch FileWatch;  // the reload state of the run

// The file F5 reloads (and the names file given, or null to search as start-up does), with its
// stamp as it is now.
void StartFileWatch(const char* path, const char* names);

// F5: reads the map file and the tile names again as start-up does, keeping the view and dropping the
// selection, pick, links and matches. A file that cannot be read keeps the level; row 7 says why.
int16_t ReloadNow(Tmap* map);
// The idle pass while watching: at most twice a second one stat of the file; reloads when it
// changed and is as long as its counts need. A file gone keeps the level, says so on row 7 and
// is reloaded when it comes back.
int16_t WatchFile(Tmap* map);
// Row 7 with the last file message, when there is one.
void DrawFileRow();
