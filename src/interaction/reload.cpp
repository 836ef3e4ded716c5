// Reading the map file again: F5, the file watch that follows it, and the file messages on strip row 7.
#include "interaction/reload.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "interaction/diffview.h"
#include "interaction/inspect.h"
#include "interaction/planlabels.h"
#include "interaction/select.h"
#include "interaction/strip.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "names/nameh.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "stats/stats.h"
#include "view/view.h"

Tfilewatch FileWatch;

namespace {

constexpr int FILE_COLOUR = 14;
constexpr int64_t WATCH_MS = 500;  // the file is looked at no more often than this

// The file's modification time in nanoseconds and its size; false when it cannot be looked at.
bool FileStamp(const std::string& path, int64_t* mtime, int64_t* size, bool* regular) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  *mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  *size = static_cast<int64_t>(st.st_size);
  *regular = S_ISREG(st.st_mode);
  return true;
}

}  // namespace

void StartFileWatch(const char* path, const char* names) {
  FileWatch.path = path;
  FileWatch.names = names ? names : "";
  int64_t mtime = 0, size = -1;
  bool regular = false;
  if (FileStamp(FileWatch.path, &mtime, &size, &regular)) {
    FileWatch.seenmtime = mtime;
    FileWatch.seensize = size;
  }
}

void DrawFileRow() {
  if (!FileWatch.row7.empty() && Screen.Usinggraph != 0) DrawStripRow(STRIP_ROW_FILE, FileWatch.row7, FILE_COLOUR);
}

int16_t ReloadNow(Tmap* map) {
  FileWatch.told = false;
  if (FileWatch.path.empty()) return 0;
  const std::string& path = FileWatch.path;
  MapFile fresh = OpenMapFile(path.c_str());
  if (fresh.map == nullptr) {
    // Nothing is lost: the level on screen stays as it is.
    FileWatch.row7 = "reload: " + path + ": " + fresh.reason;
    DrawFileRow();
    return 0;
  }
  int64_t mtime = 0, size = -1;
  bool regular = false;
  FileStamp(path, &mtime, &size, &regular);
  if (mapfile > 0) DosClose(mapfile);
  mapfile = fresh.handle;  // held open until the end, as the first one was
  fresh.handle = -1;
  std::swap(*map, *fresh.map);
  CloseMapFile(&fresh);  // frees the level that was on screen
  FileWatch.seenmtime = mtime;
  FileWatch.seensize = size;
  FileWatch.inserted = false;
  FileWatch.loads = static_cast<uint32_t>(FileWatch.loads + 1u);

  // The names as start-up finds them; kept as they were when none can be read now.
  std::string names_note;
  const NamesFile nf =
      OpenNamesFile(FileWatch.names.empty() ? nullptr : FileWatch.names.c_str(), path.c_str());
  if (nf.handle > 0) {
    if (element) FreeNamedTiles(element);
    element = LoadNameHHandle(nf.handle);
  } else {
    names_note = "; " + nf.path + ": " + nf.reason + ", names kept";
  }

  // The statistics describe the level last loaded; the gathering's range messages go to row 7.
  std::string first = ConCapture([map] {
    ResetStats();
    GatherStats(map);
  });
  first = first.substr(0, first.find_first_of("\r\n"));
  FileWatch.row7 = "reloaded " + path + (Outofrange ? ": " + first : "") + names_note;

  // The view stays; what pointed into the old level is dropped.
  Cursprite = -1;
  ResetInspect();
  InspectForget();
  LabelsForget();
  // With --diff, OLD is read again too and the two compared anew.
  const std::string oldnote = DiffViewReload(map);
  if (!oldnote.empty()) FileWatch.row7 += "; " + oldnote;
  return 1;
}

int16_t WatchFile(Tmap* map) {
  if (!FileWatch.watching || FileWatch.path.empty()) return 0;
  const int64_t now = ClockMs();
  if (now - FileWatch.lastcheck < WATCH_MS) return 0;
  FileWatch.lastcheck = now;
  int64_t mtime = 0, size = -1;
  bool regular = false;
  if (!FileStamp(FileWatch.path, &mtime, &size, &regular)) {
    // Gone for now (deleted, or moved away to be replaced): the level stays, the watch goes on,
    // and row 7 says so once. Whatever comes back under the name is then new, whatever its time.
    const int why = errno;
    if (!FileWatch.gone) {
      FileWatch.gone = true;
      FileWatch.told = false;
      FileWatch.seenmtime = 0;
      FileWatch.seensize = -1;
      FileWatch.row7 = FileWatch.path + ": " + std::strerror(why) + " (waiting)";
      DrawFileRow();
    }
    return 0;
  }
  FileWatch.gone = false;
  if (mtime == FileWatch.seenmtime && size == FileWatch.seensize) return 0;
  if (!regular) {
    FileWatch.row7 = "reload: " + FileWatch.path + ": not a regular file";
    FileWatch.seenmtime = mtime;
    FileWatch.seensize = size;
    DrawFileRow();
    return 0;
  }
  // Still being written: its counts want more bytes than it has. Looked at again later.
  const int64_t need = MapFileNeededBytes(FileWatch.path.c_str());
  if (need < 0 || size < need) return 0;
  if (FileWatch.inserted) {
    if (!FileWatch.told) {
      FileWatch.row7 = "file changed: F5 reloads (inserted sprites are dropped)";
      FileWatch.told = true;
      DrawFileRow();
    }
    return 0;
  }
  return ReloadNow(map);
}
