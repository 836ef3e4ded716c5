// Wheel zoom at the pointer, middle-button pan, fit, clip, the status line, the help panel and reload.
#include "interaction/navigate.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "interaction/diffview.h"
#include "interaction/inspect.h"
#include "interaction/mouseu.h"
#include "interaction/planlabels.h"
#include "interaction/select.h"
#include "map/geometry.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "names/nameh.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/settings.h"
#include "stats/stats.h"
#include "surface/graph.h"
#include "view/display.h"
#include "view/fit.h"
#include "view/view.h"

Tnavigate Navigate;

namespace {

constexpr int STATUS_COLOUR = 7;
constexpr int FILE_COLOUR = 14;
constexpr int64_t WATCH_MS = 500;  // the file is looked at no more often than this

// a + b and a - b in 32 bits with the wrap made explicit, as the pan keys do.
int32_t Add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t Sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Moves the centre so that the map point (mx, my) lies under the screen pixel (x, y) again:
// the mappings are linear in the centre, so the exact difference does it.
void KeepUnder(int32_t mx, int32_t my, int16_t x, int16_t y) {
  Screen.centrex = Add32(Screen.centrex, Sub32(mx, ScreenXMapX(x)));
  Screen.centrey = Add32(Screen.centrey, Sub32(my, ScreenYMapY(y)));
}

// The file's modification time in nanoseconds and its size; false when it cannot be looked at.
bool FileStamp(const std::string& path, int64_t* mtime, int64_t* size, bool* regular) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  *mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  *size = static_cast<int64_t>(st.st_size);
  *regular = S_ISREG(st.st_mode);
  return true;
}

// How many bytes a map file's counts need; -1 when the file is too short to hold its counts.
int64_t NeededLength(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  // Each count stands after the records of the one before it.
  const int64_t record[3] = {sizeof(Tsector), sizeof(Twall), sizeof(Tsprite)};
  int64_t counts[3] = {0, 0, 0};
  int64_t at = MAP_COUNTS_AT;
  for (int k = 0; k < 3; ++k) {
    uint8_t b[2];
    if (std::fseek(f, static_cast<long>(at), SEEK_SET) != 0 || std::fread(b, 1, 2, f) != 2) {
      std::fclose(f);
      return -1;
    }
    counts[k] = b[0] | (b[1] << 8);
    at += 2 + record[k] * counts[k];
  }
  std::fclose(f);
  return MapFileBytes(counts[0], counts[1], counts[2]);
}

void DrawRow7() {
  if (!Navigate.row7.empty() && Screen.Usinggraph != 0) DrawStripRow(7, Navigate.row7, FILE_COLOUR);
}

}  // namespace

void ResetNavigate() {
  Navigate = Tnavigate{};
  ResetLabels();
}

void StartNavigation(const Tmap* map, const char* path, bool status, const char* names) {
  Navigate.path = path;
  Navigate.names = names ? names : "";
  int64_t mtime = 0, size = -1;
  bool regular = false;
  if (FileStamp(Navigate.path, &mtime, &size, &regular)) {
    Navigate.seenmtime = mtime;
    Navigate.seensize = size;
  }
  Navigate.status = status ? 1 : 0;
  DrawStatus(map, true);
}

const std::vector<std::string>& HelpLines() {
  static const std::vector<std::string> lines = {
      "Esc            leave (closing the window does the same)",
      "+ or =         zoom in",
      "-              zoom out",
      "arrow keys     pan by ten pixels",
      "right button   centre on the pointer and zoom in; with Shift, zoom out",
      "both buttons   centre on the pointer",
      "/ or ?         pick what is under the pointer",
      "i              the pick's information lines again",
      "s              cycle the sprite level 0-5",
      "w              cycle the wall level 0-2",
      "m              toggle the clear method",
      "S              toggle hover picking",
      "d              toggle drag mode for the buttons",
      "M              reset the pointer",
      "*              arm the pen: hold the left button to draw",
      "8              insert a sprite at the view centre",
      "Tab            pick sprites, walls or sectors",
      "l              tag links of the pick; l again: lotag, hitag, off",
      "f              find: tile N, name TEXT, lotag N, hitag N, tag N,",
      "               sprite N, wall N, sector N, class NAME; several: all hold",
      "n / N          next / previous match (the links, while they show)",
      "x              cut the plan at the frame (whole walls when zoomed in)",
      "Home           fit the whole level in view",
      "wheel          zoom at the pointer",
      "middle button  hold and move to pan",
      "c              status line: pointer, sector, scale, centre, modes",
      "t              labels: sector numbers and tags, also wall numbers, off",
      "] / [          next / previous change, centred (planview --diff OLD NEW)",
      "v              show OLD or NEW, the changes' marks staying (--diff)",
      "F1             this help (any key or click closes it)",
      "F5             reload the map and its tile names, then watch the file",
  };
  // The page has no window to close and no file to watch: its F5 reads what it was given again.
  static const std::vector<std::string> page = [] {
    std::vector<std::string> p = lines;
    for (std::string& line : p) {
      if (line.rfind("Esc ", 0) == 0)
        line = "Esc            leave: the report shows under the screen";
      if (line.rfind("F5 ", 0) == 0)
        line = "F5             read the map and its tile names again (no file watch)";
    }
    return p;
  }();
  return Navigate.page ? page : lines;
}

int16_t WheelZoom(int16_t notches) {
  if (notches == 0) return 0;
  for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
    const int32_t mx = ScreenXMapX(Mousex), my = ScreenYMapY(Mousey);
    if (notches > 0)
      ZoomIn();
    else
      ZoomOut();
    KeepUnder(mx, my, Mousex, Mousey);
  }
  return 1;
}

int16_t MiddlePan() {
  const bool held = (Mouseb & 4) != 0;
  if (!held) {
    Navigate.panning = false;
    return 0;
  }
  if (!Navigate.panning) {
    Navigate.panning = true;
    Navigate.anchorx = ScreenXMapX(Mousex);
    Navigate.anchory = ScreenYMapY(Mousey);
    return 0;
  }
  if (ScreenXMapX(Mousex) == Navigate.anchorx && ScreenYMapY(Mousey) == Navigate.anchory) return 0;
  KeepUnder(Navigate.anchorx, Navigate.anchory, Mousex, Mousey);
  return 1;
}

int16_t ToggleClip() {
  Screen.clipframe = static_cast<int16_t>(Screen.clipframe == 0 ? 1 : 0);
  SettingSetBool("clip", Screen.clipframe != 0);
  return 1;
}

void ToggleStatus(const Tmap* map) {
  Navigate.status = static_cast<int16_t>(Navigate.status == 0 ? 1 : 0);
  SettingSetBool("status", Navigate.status != 0);
  if (Navigate.status != 0) {
    DrawStatus(map, true);
  } else if (Screen.Usinggraph != 0) {
    DrawStripRow(9, "", STATUS_COLOUR);
    Navigate.statusshown.clear();
  }
}

int16_t FitView(const Tmap* map) {
  ApplyFit(FitLevel(map));
  return 1;
}

std::string StatusText(const Tmap* map, int16_t x, int16_t y) {
  const int32_t mx = ScreenXMapX(x), my = ScreenYMapY(y);
  const int32_t sector = SectorAtPoint(map, {mx, my});
  const std::string at = Format("at %d,%d", static_cast<int>(mx), static_cast<int>(my));
  const std::string sec = sector < 0 ? "-" : std::to_string(sector);
  const std::string scale = Format("  scale %d", static_cast<int>(Screen.scalex));
  const std::string centre =
      Format("  centre %d,%d", static_cast<int>(Screen.centrex), static_cast<int>(Screen.centrey));
  std::string tail;
  if (Inspect.mode == PICK_WALLS) tail += "  walls";
  if (Inspect.mode == PICK_SECTORS) tail += "  sectors";
  // The modes as flags: drag, hover, clip, clear method; a capital when on.
  tail += "  ";
  tail += Dragmap != 0 ? 'D' : 'd';
  tail += Screen.selectsprites != 0 ? 'H' : 'h';
  tail += Screen.clipframe != 0 ? 'X' : 'x';
  tail += Screen.clearmethod != 0 ? 'M' : 'm';
  const int levels[2] = {int{Screen.spritelevel}, int{Screen.walllevel}};
  // The longest form that fits the row: the centre is left out first, then the words are
  // shortened. The last holds every other field at any value (77 columns at the widest:
  // a pointer at -2^31 on both axes, sector 65534, scale 32767, the sectors mode).
  const std::string forms[] = {
      at + "  sector " + sec + scale + centre +
          Format("  sprites %d walls %d", levels[0], levels[1]) + tail,
      at + "  sector " + sec + scale + Format("  sprites %d walls %d", levels[0], levels[1]) + tail,
      at + "  sec " + sec + scale + Format("  levels %d,%d", levels[0], levels[1]) + tail,
  };
  for (const std::string& f : forms)
    if (f.size() <= STRIP_COLUMNS) return f;
  return forms[2];
}

void DrawStatus(const Tmap* map, bool force) {
  if (Navigate.status == 0 || Screen.Usinggraph == 0 || Navigate.help) return;
  std::string text = StatusText(map, Mousex, Mousey);
  if (!force && text == Navigate.statusshown) return;
  // Only its row is erased and written: the plan stays as it is.
  HideMouse();
  DrawStripRow(9, text, STATUS_COLOUR);
  ShowMouse();
  Navigate.statusshown = std::move(text);
}

void DrawHelp() {
  if (Screen.Usinggraph == 0) return;
  const KeepDrawing keep;
  const std::vector<std::string>& lines = HelpLines();
  const int left = Screen.mapleft + 20, top = Screen.maptop + 10;
  const int bottom = top + 14 + 10 * static_cast<int>(lines.size());
  setfillstyle(FILL_SOLID, 0);
  bar(left, top, Screen.mapright - 20, bottom);
  setcolor(7);
  setlinestyle(LS_SOLID, 0, LT_NORM);
  rectangle(left, top, Screen.mapright - 20, bottom);
  setcolor(15);
  for (size_t i = 0; i < lines.size(); ++i)
    outtextxy(left + 8, top + 8 + 10 * static_cast<int>(i), lines[i].c_str());
}

int16_t ReloadNow(Tmap* map) {
  Navigate.told = false;
  if (Navigate.path.empty()) return 0;
  const std::string& path = Navigate.path;
  const int h = DosOpen(path.c_str());
  if (h <= 0) {
    // Nothing is lost: the level on screen stays as it is.
    Navigate.row7 = "reload: " + path + ": " + DosOpenReason;
    DrawRow7();
    return 0;
  }
  int64_t mtime = 0, size = -1;
  bool regular = false;
  FileStamp(path, &mtime, &size, &regular);
  auto* fresh = static_cast<Tmap*>(FPAllocMem(sizeof(Tmap)));
  LoadMapFrom(h, fresh);
  if (mapfile > 0) DosClose(mapfile);
  mapfile = h;  // held open until the end, as the first one was
  std::swap(*map, *fresh);
  MapFree(fresh);
  Navigate.seenmtime = mtime;
  Navigate.seensize = size;
  Navigate.inserted = false;
  Navigate.loads = static_cast<uint32_t>(Navigate.loads + 1u);

  // The names as start-up finds them; kept as they were when none can be read now.
  std::string names_note;
  const NamesFile nf =
      OpenNamesFile(Navigate.names.empty() ? nullptr : Navigate.names.c_str(), path.c_str());
  if (nf.handle > 0) {
    if (element) FreeNamedTiles(element);
    element = LoadNameHHandle(nf.handle);
  } else {
    names_note = "; " + nf.path + ": " + nf.reason + ", names kept";
  }

  // The statistics describe the level last loaded; the gathering's range messages go to row 7.
  char* text = nullptr;
  size_t length = 0;
  std::FILE* messages = open_memstream(&text, &length);
  std::FILE* was = ConSetOutput(messages ? messages : ConNowhere());
  ResetStats();
  GatherStats(map);
  ConSetOutput(was);
  std::string first;
  if (messages) {
    std::fclose(messages);
    if (text) first.assign(text, length);
    std::free(text);
    first = first.substr(0, first.find_first_of("\r\n"));
  }
  Navigate.row7 = "reloaded " + path + (Outofrange ? ": " + first : "") + names_note;

  // The view stays; what pointed into the old level is dropped.
  Cursprite = -1;
  ResetInspect();
  InspectForget();
  LabelsForget();
  // With --diff, OLD is read again too and the two compared anew.
  const std::string oldnote = DiffViewReload(map);
  if (!oldnote.empty()) Navigate.row7 += "; " + oldnote;
  return 1;
}

int16_t WatchFile(Tmap* map) {
  if (!Navigate.watching || Navigate.path.empty()) return 0;
  const int64_t now = ClockMs();
  if (now - Navigate.lastcheck < WATCH_MS) return 0;
  Navigate.lastcheck = now;
  int64_t mtime = 0, size = -1;
  bool regular = false;
  if (!FileStamp(Navigate.path, &mtime, &size, &regular)) {
    // Gone for now (deleted, or moved away to be replaced): the level stays, the watch goes on,
    // and row 7 says so once. Whatever comes back under the name is then new, whatever its time.
    const int why = errno;
    if (!Navigate.gone) {
      Navigate.gone = true;
      Navigate.told = false;
      Navigate.seenmtime = 0;
      Navigate.seensize = -1;
      Navigate.row7 = Navigate.path + ": " + std::strerror(why) + " (waiting)";
      DrawRow7();
    }
    return 0;
  }
  Navigate.gone = false;
  if (mtime == Navigate.seenmtime && size == Navigate.seensize) return 0;
  if (!regular) {
    Navigate.row7 = "reload: " + Navigate.path + ": not a regular file";
    Navigate.seenmtime = mtime;
    Navigate.seensize = size;
    DrawRow7();
    return 0;
  }
  // Still being written: its counts want more bytes than it has. Looked at again later.
  const int64_t need = NeededLength(Navigate.path);
  if (need < 0 || size < need) return 0;
  if (Navigate.inserted) {
    if (!Navigate.told) {
      Navigate.row7 = "file changed: F5 reloads (inserted sprites are dropped)";
      Navigate.told = true;
      DrawRow7();
    }
    return 0;
  }
  return ReloadNow(map);
}

void DrawExtraRows(const Tmap* map) {
  DrawInspectRows(map);
  DrawDiffRows();
  DrawRow7();
  DrawStatus(map, true);
}

void RedrawAll(const Tmap* map) {
  ClearScreen(map);
  DrawScreen(map);
  DrawDiffView(map);
  DrawInspect(map);
  DrawLabels(map);
  DrawRow7();
  DrawStatus(map, true);
  if (Navigate.help) DrawHelp();
}
