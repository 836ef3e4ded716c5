// Fuzz target: map file bytes through loading, statistics, checks, every drawing path, selection
// and insertion.
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "interaction/dumps.h"
#include "interaction/info.h"
#include "interaction/inspect.h"
#include "interaction/navigate.h"
#include "interaction/query.h"
#include "interaction/mouseu.h"
#include "interaction/select.h"
#include "map/insert.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "names/nameh.h"
#include "platform/console.h"
#include "platform/files.h"
#include "stats/stats.h"
#include "surface/graph.h"
#include "tool/check.h"
#include "tool/svg.h"
#include "tool/plantool.h"
#include "view/display.h"
#include "view/sprites.h"
#include "view/start.h"
#include "view/view.h"
#include "view/walls.h"

namespace {

// A file that lives in memory only; its name is the descriptor's entry under /proc.
struct MemFile {
  int fd = -1;
  std::string path;
};

MemFile MakeMemFile(const char* tag) {
  MemFile f;
  f.fd = memfd_create(tag, 0);
  if (f.fd < 0) {
    char tmpl[] = "/tmp/pv_fuzz_XXXXXX";
    f.fd = mkstemp(tmpl);
    if (f.fd < 0) abort();
    unlink(tmpl);
  }
  f.path = "/proc/self/fd/" + std::to_string(f.fd);
  return f;
}

void Fill(const MemFile& f, const uint8_t* data, size_t size) {
  if (ftruncate(f.fd, 0) != 0) abort();
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(f.fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) abort();
    done += static_cast<size_t>(n);
  }
}

std::vector<uint8_t> Slurp(const MemFile& f) {
  std::vector<uint8_t> out;
  uint8_t buf[65536];
  off_t at = 0;
  for (;;) {
    ssize_t n = pread(f.fd, buf, sizeof buf, at);
    if (n < 0) abort();
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
    at += n;
  }
  return out;
}

MemFile map_in, map_out;

// Invented tile names, so that the information line has names to look up.
const char kNames[] =
    "// invented tile names\n"
    "#define MARKERGLOW 1\n"
    "#define REBIRTHSPOT 9\n"
    "#define CRATEPILE 40\n"
    "#define TELLYWALL 502\n"
    "#define LOOKOUTEYE 621\n"
    "#define ROAMERBEAST 1700\n"
    "#define STARTPAD 1405\n"
    "#define LASTWORD 2000\n";

[[noreturn]] void Finding(const char* what) {
  fprintf(stderr, "map_fuzz: %s\n", what);
  abort();
}

// Where the file's counts say its parts lie, read as LoadMap does: a file cut short reads as
// if it went on with zeros, since the blocks are cleared.
std::vector<uint8_t> ExpectedImage(const uint8_t* data, size_t size) {
  std::vector<uint8_t> img(data, data + size);
  auto need = [&](size_t n) {
    if (img.size() < n) img.resize(n, 0);
  };
  auto count_at = [&](size_t at) {
    need(at + 2);
    return static_cast<size_t>(img[at] | (img[at + 1] << 8));
  };
  size_t at = 20;
  size_t ns = count_at(at);
  at += 2 + ns * 40;
  size_t nw = count_at(at);
  at += 2 + nw * 32;
  size_t np = count_at(at);
  at += 2 + np * 44;
  need(at);
  img.resize(at);
  return img;
}

void SetLevels(int16_t method, int16_t walllevel, int16_t spritelevel) {
  Screen.drawmethod = static_cast<Tmethod>(method);
  Screen.walllevel = walllevel;
  Screen.spritelevel = spritelevel;
}

// Draws the plan and clears it both ways in the current view: by every method (2 is no
// method: no walls at all), or by one of them for a level of many records.
void DrawEveryWay(const Tmap* map, int view, bool all_levels, bool heavy) {
  for (int16_t method = 0; method <= 2; ++method) {
    if (heavy && method != view % 3) continue;
    if (all_levels) {
      // Every sprite level once, the wall levels turning with them.
      for (int16_t sl = 0; sl < 6; ++sl) {
        SetLevels(method, static_cast<int16_t>((sl + method) % 3), sl);
        DisplayMap(map);
      }
    } else {
      SetLevels(method, static_cast<int16_t>((view + method) % 3),
                static_cast<int16_t>((view * 2 + method) % 6));
      DisplayMap(map);
    }
  }
  SetLevels(WALLS, static_cast<int16_t>(view % 3), static_cast<int16_t>(5 - view % 6));
  DrawScreen(map);
  Screen.clearmethod = 1;
  ClearScreen(map);
  Screen.clearmethod = 0;
  ClearScreen(map);
}

// Moves the selection to what lies under (x, y), as the main loop's hover does, and writes
// the information line of a selection that stays too (the i key).
void SelectAt(Tmap* map, int16_t x, int16_t y) {
  Mousex = x;
  Mousey = y;
  int16_t changed = ShowSelection(map, SpriteUnderPointer(map));
  if (Cursprite < -1 || (Cursprite >= 0 && !ValidSprite(map, Cursprite)))
    Finding("ShowSelection left Cursprite outside the sprite array");
  if (changed && Cursprite < 0) Finding("ShowSelection reported a change to no sprite");
  if (Cursprite >= 0) {
    const Tsprite* s = &map->sprite[Cursprite];
    if (!changed) SpriteInfo(s, Cursprite);
    std::string l1, l2;
    SpriteInfoText(s, Cursprite, &l1, &l2);
  }
}

// The inspection on a level of any shape: picks under fixed pixels, information lines, links
// and find queries of a few records, each drawn as the window draws it.
void InspectAround(Tmap* map, uint32_t stride) {
  ResetInspect();
  const int16_t pixels[][2] = {{0, 0}, {319, 192}, {5, 379}, {639, 479}, {-32768, 32767}};
  for (const auto& p : pixels) {
    const int32_t w = WallAtPixel(map, p[0], p[1]);
    if (w < -1 || w >= map->numwalls) Finding("WallAtPixel gave a wall outside the array");
    const int32_t s = SectorAtPoint(map, {ScreenXMapX(p[0]), ScreenYMapY(p[1])});
    if (s < -1 || s >= map->numsectors) Finding("SectorAtPoint gave a sector outside the array");
  }
  const char* queries[] = {"tile 0", "tile 1405", "name m", "tag 0", "lotag 65535", "hitag 1",
                           "sprite 0", "wall 32767", "sector 1", "class enemy"};
  for (uint32_t q = 0; q < sizeof queries / sizeof queries[0]; q += stride) {
    FindQuery query;
    std::string why;
    if (!ParseFindQuery(queries[q], &query, &why)) Finding("a query of the help did not parse");
    for (const RecordRef& r : FindMatches(map, element, query))
      if (!RecordExists(map, r)) Finding("a find match names no record");
  }
  const int32_t counts[3] = {map->numsprites, map->numwalls, map->numsectors};
  for (int kind = 0; kind < 3; ++kind) {
    for (int32_t i : {int32_t{0}, counts[kind] - 1}) {
      if (i < 0) continue;
      const RecordRef r{static_cast<RecordKind>(kind), i};
      for (const Link& l : FindLinks(map, r))
        if (!RecordExists(map, l.ref)) Finding("a link names no record");
      for (const std::string& line : kind == RECORD_WALL     ? WallInfoLines(map, i)
                                     : kind == RECORD_SECTOR ? SectorInfoLines(map, i)
                                                             : std::vector<std::string>{})
        if (line.size() > 78) Finding("an information line is wider than the strip");
      if (kind == RECORD_SPRITE && i > 32767) continue;
      if (InspectSetPick(map, r)) RedrawAll(map);
      if (InspectToggleLinks(map)) RedrawAll(map);
    }
  }
  if (InspectRunQuery(map, "tag 0")) RedrawAll(map);
  if (InspectStepMatch(map, -1)) RedrawAll(map);
  ResetInspect();
  // The whole level in view, cut at the frame, with the status line: on any coordinates the
  // fit stays inside the view's bounds.
  FitView(map);
  if (Screen.scalex < 2 || Screen.scalex > MAXSCALE || Screen.scalex != Screen.scaley)
    Finding("the fit left the scale outside its bounds");
  Screen.clipframe = 1;
  Navigate.status = 1;
  RedrawAll(map);
  for (const auto& p : pixels)
    if (StatusText(map, p[0], p[1]).size() > 78) Finding("the status line is wider than the strip");
  Screen.clipframe = 0;
  ResetNavigate();
  // The whole level as a picture: any level gives a file (its well-formedness is the tests').
  SvgSettings svg;
  svg.scale = SvgFitScale(map);
  if (LevelSvg(map, svg).find("</svg>") == std::string::npos) Finding("the level picture is cut short");
}

void SelectAround(Tmap* map) {
  const int16_t fixed[][2] = {{0, 0},   {639, 479},       {319, 192},     {320, 240},
                              {-1, -1}, {-32768, -32768}, {32767, 32767}, {5, 379}};
  for (const auto& p : fixed) SelectAt(map, p[0], p[1]);
  // Onto the first sprites, wherever the mapping puts them (low 16 bits, as callers take).
  for (uint32_t i = 0; i < map->numsprites && i < 6; ++i) {
    int32_t sx = MapXScreenX(map->sprite[i].x), sy = MapYScreenY(map->sprite[i].y);
    SelectAt(map, static_cast<int16_t>(static_cast<uint16_t>(sx)),
             static_cast<int16_t>(static_cast<uint16_t>(sy)));
  }
}

// Straight surface calls with coordinates taken from the map (16-bit, as the drawers pass).
void SurfaceWithMapCoordinates(const Tmap* map) {
  for (uint32_t i = 0; i < map->numwalls && i < 4; ++i) {
    const Twall& w = map->wall[i];
    int x = static_cast<int16_t>(static_cast<uint16_t>(w.x));
    int y = static_cast<int16_t>(static_cast<uint16_t>(w.y));
    int x2 = static_cast<int16_t>(static_cast<uint16_t>(w.x >> 16));
    int y2 = static_cast<int16_t>(static_cast<uint16_t>(w.y >> 16));
    setcolor(w.pal & 15);
    setlinestyle(static_cast<uint16_t>(w.picnum) % 5, static_cast<uint16_t>(w.overpicnum),
                 (w.shade & 1) ? LT_THICK : LT_NORM);
    line(x, y, x2, y2);
    rectangle(x, y, x2, y2);
    moveto(x, y);
    lineto(x2, y2);
    circle(x, y, static_cast<uint16_t>(w.hitag) % 2048);
    setfillstyle(FILL_SOLID, w.pal & 15);
    bar(x, y, x2, y2);
    outtextxy(x, y, "MARKERGLOW");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The viewer talks a lot on its console; the fuzzer reports on standard error.
  if (!ConNowhere()) abort();
  ConSetOutput(ConNowhere());
  map_in = MakeMemFile("pv_map_in");
  map_out = MakeMemFile("pv_map_out");
  SetHeadless(true);
  element = LoadNameHText(kNames, static_cast<long>(sizeof kNames - 1));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fill(map_in, data, size);

  // Loading, and the writer giving the same bytes back.
  int handle = -1;
  auto* map = static_cast<Tmap*>(FPAllocMem(sizeof(Tmap)));
  LoadMap(map_in.path.c_str(), &handle, map);
  if (!map->sector || !map->wall || !map->sprite) Finding("LoadMap left an array missing");
  SaveMap(map_out.path.c_str(), map);
  if (Slurp(map_out) != ExpectedImage(data, size))
    Finding("SaveMap after LoadMap did not give the file's bytes back");

  // A level of many records gets fewer views and checks, so that every input stays quick;
  // which views it gets turns with the input.
  const uint32_t records = uint32_t{map->numwalls} + map->numsprites + map->numsectors;
  const uint32_t stride = records > 20000 ? 9 : records > 2000 ? 3 : 1;
  const uint32_t phase = size ? data[size - 1] % stride : 0;


  // The batch checks: the checker itself, and on smaller levels the tool's own entry.
  for (const Problem& problem : CheckLevel(map, static_cast<int64_t>(size))) {
    if (problem.message.empty()) Finding("plantool check gave an empty problem line");
    if (problem.kind.empty() || problem.kind == "unknown") Finding("a check problem has no kind");
    const std::string& rec = problem.record;
    const int64_t i = problem.index;
    bool names_record = false;  // the record is one of the level's, or the file or the start
    if (rec == "file" || rec == "start") names_record = i == -1;
    if (rec == "sector") names_record = i >= 0 && i < map->numsectors;
    if (rec == "wall") names_record = i >= 0 && i < map->numwalls;
    if (rec == "sprite") names_record = i >= 0 && i < map->numsprites;
    if (!names_record)
      Finding("a check problem names no record of the level");
  }
  if (stride == 1) {
    std::string path = map_in.path;
    char a0[] = "plantool", a1[] = "check";
    char* argv[] = {a0, a1, path.data(), nullptr};
    int rc = PlantoolMain(3, argv);
    if (rc != 0 && rc != 1) Finding("plantool check gave an exit code other than 0 or 1");
  }

  // Text dumps of the first and last records.
  if (map->numsectors) {
    ShowSectorTxt(&map->sector[0]);
    ShowSectorTxt(&map->sector[map->numsectors - 1]);
  }
  if (map->numwalls) {
    ShowWallTxt(&map->wall[0]);
    ShowWallTxt(&map->wall[map->numwalls - 1]);
  }

  // The viewer's start-up, off-screen: the statistics gathered while the screen shows and
  // the first drawing; then the report.
  ConHome();  // the text cursor of the last input would move this one's text
  ResetStats();
  ResetInput();
  StartView(map);
  ShowStats();
  if (Stats.numsectors != map->numsectors || Stats.numwalls != map->numwalls ||
      Stats.numsprites != map->numsprites)
    Finding("the statistics counts differ from the map's counts");

  for (int view = 0; view < 9; ++view) {
    // Every view starts from the start-up one.
    Screen.centrex = map->playerstart.posx;
    Screen.centrey = map->playerstart.posy;
    SetScale(49);
    switch (view) {
      case 0:  // start-up view
        break;
      case 1:  // zoomed in as far as it goes
        for (int i = 0; i < 40; ++i) ZoomIn();
        break;
      case 2:  // zoomed out as far as it goes
        for (int i = 0; i < 300; ++i) ZoomOut();
        break;
      case 3:
        Screen.centrex = INT32_MIN;
        Screen.centrey = INT32_MIN;
        for (int i = 0; i < 40; ++i) ZoomIn();
        break;
      case 4:
        Screen.centrex = INT32_MAX;
        Screen.centrey = INT32_MAX;
        for (int i = 0; i < 300; ++i) ZoomOut();
        break;
      case 5:
        Screen.centrex = INT32_MAX;
        Screen.centrey = INT32_MIN;
        break;
      case 6:  // on the map's first wall, close up
        if (map->numwalls) {
          Screen.centrex = map->wall[0].x;
          Screen.centrey = map->wall[0].y;
        }
        for (int i = 0; i < 40; ++i) ZoomIn();
        break;
      case 7:  // re-centred by the pointer at the screen's extremes, far out
        for (int i = 0; i < 300; ++i) ZoomOut();
        CentreMap(-32768, 32767);
        CentreMap(32767, -32768);
        break;
      case 8:  // on the first sprite
        if (map->numsprites) {
          Screen.centrex = map->sprite[0].x;
          Screen.centrey = map->sprite[0].y;
        }
        break;
    }
    const bool always = stride < 9 && (view == 0 || view == 8);
    if (!always && static_cast<uint32_t>(view) % stride != phase) continue;
    DrawEveryWay(map, view, view == 0 && stride == 1, stride > 1);
    if (view == 0 || view == 8 || stride == 9) SelectAround(map);
    if (view % 3 == phase % 3) InspectAround(map, stride);
  }

  // Sector outlines of the first sectors, drawn and taken back.
  for (uint32_t i = 0; i < map->numsectors && i < 32; ++i) {
    ShowSector(&map->sector[i], map->wall, map->numwalls);
    HideSector(&map->sector[i], map->wall, map->numwalls);
  }
  SurfaceWithMapCoordinates(map);

  // Insertion at the view centre, then the plan with the new sprite, selected under the pointer.
  const uint16_t before = map->numsprites;
  CreateSprite(map, 1, 181, 14, Screen.centrex, Screen.centrey);
  if (before < 65535 && map->numsprites != before + 1)
    Finding("CreateSprite did not add one sprite");
  if (map->numsprites < before) Finding("CreateSprite lost sprites");
  if (stride == 1) {
    SetLevels(WALLS, 0, 5);
    DrawScreen(map);
    SelectAt(map, 319, 192);
    DrawScreen(map);
  }

  closegraph();
  DosClose(handle);
  MapFree(map);
  ResetView();
  return 0;
}
