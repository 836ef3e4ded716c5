// Test helpers shared by every test binary: scratch files, running the programs, framebuffer reads.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "map/maptypes.h"

// A fresh empty directory under the system's temporary folder, removed at exit.
std::string ScratchDir();
// Writes bytes to path (creating it); returns path.
std::string WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

struct RunResult {
  int status;        // exit code, or 128 + signal
  std::string out;   // standard output
  std::string err;   // standard error
};
// Runs a program of the build (planview or plantool) in dir with the given
// arguments and standard input (closed when empty).
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& dir, const std::string& stdin_text = "");
// Full path of a program of the build.
std::string ProgramPath(const std::string& program);

// The map file image of a level (via the project's own writer).
std::string MapBytes(const Tmap* map);

// Opens the off-screen surface on an empty screen, the view set up by InitScreen on the
// player start from a reset view, the start-up memory line kept off the test's output: the
// drawers' own tests. Tests of the whole screen start it with StartView instead.
void OpenPlanScreen(const Tplayerstart* start);

// Every visit of the sectors method, in order, the plain way: from each sector's first wall,
// wallnum steps along point2, visit(wall, its point2 wall) for each, a step out of the wall
// array ending that sector's walk. The reference the drawing's shortened list is held to.
template <class Visit>
void WalkEverySectorWall(const Tmap* map, Visit&& visit) {
  for (int32_t s = 0; s < map->numsectors; ++s) {
    int32_t w = map->sector[s].wallptr;
    for (int32_t k = 0; k < map->sector[s].wallnum; ++k) {
      if (w < 0 || w >= map->numwalls) break;
      const int32_t n = map->wall[w].point2;
      if (n < 0 || n >= map->numwalls) break;
      visit(w, n);
      w = n;
    }
  }
}

// Framebuffer reads.
uint8_t Pixel(int x, int y);
// Pixels of colour c in the rectangle (inclusive); the whole screen by default.
int CountColour(int c, int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479);
// Pixels that are not 0 in the rectangle.
int CountLit(int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479);
// Clears the framebuffer to 0.
void ClearVideo();

// What a folder entry is, as far as writing into the folder could change it.
struct FolderEntry {
  mode_t mode = 0;   // type and permission bits
  dev_t rdev = 0;    // device numbers of a device
  std::string data;  // a readable file's bytes or a link's target
  bool operator==(const FolderEntry&) const = default;
};
// Every entry under a folder by its path relative to it ("sub/file"), links not followed.
using FolderSnapshot = std::map<std::string, FolderEntry>;
FolderSnapshot TakeSnapshot(const std::string& dir);
// The entries that differ between two snapshots (" gone:a changed:b new:c"), "" when none.
std::string SnapshotChanges(const FolderSnapshot& before, const FolderSnapshot& after);

// Runs f with Verbose on and standard input at end of file (no key wait can block), and
// returns what it printed.
std::string VerboseTraceOf(const std::function<void()>& f);
