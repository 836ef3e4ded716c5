// Fuzz target: a scripted stream of pointer readings and keys through the main loop on a small
// fixed level.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "interaction/fill.h"
#include "interaction/inspect.h"
#include "interaction/mainloop.h"
#include "interaction/navigate.h"
#include "interaction/mouseu.h"
#include "interaction/select.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "names/nameh.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/script.h"
#include "stats/stats.h"
#include "surface/graph.h"
#include "view/start.h"
#include "view/view.h"

namespace {

std::string level_path;  // the fixed level as a file, for F5

// Decoded steps per input at most: enough for long command runs, short enough to stay quick.
constexpr size_t kMaxSteps = 400;
constexpr size_t kStepBytes = 5;

const char kNames[] =
    "// invented tile names\n"
    "#define MARKERGLOW 1\n"
    "#define REBIRTHSPOT 9\n"
    "#define CRATEPILE 40\n"
    "#define STARTPAD 1405\n"
    "#define ROAMERBEAST 1700\n"
    "#define LASTWORD 2000\n";

// Two rooms joined by a doorway, a sprite of every kind the plan tells apart, and a few
// records whose indices point nowhere.
Tmap* FixedLevel() {
  Tmap* map = MapNew();
  const MapPoint west[] = {{-4096, -2048}, {0, -2048}, {0, -512},
                           {0, 512},       {0, 2048},  {-4096, 2048}};
  const MapPoint east[] = {{0, -512}, {0, -2048}, {4096, -2048}, {4096, 2048}, {0, 2048}, {0, 512}};
  MapAddSector(map, west, 6, 8192, -8192);
  MapAddSector(map, east, 6, 8192, -16384);
  const MapPoint pillar[] = {{2048, 0}, {2304, 0}, {2304, 256}, {2048, 256}};
  MapAddSector(map, pillar, 4, 8192, -8192);
  MapLinkWalls(map);
  map->wall[2].cstat = FlagsOf<wallcstat>(0x0001);  // blocking
  map->wall[3].cstat = FlagsOf<wallcstat>(0x0030);  // masked, one-way
  map->wall[7].overpicnum = 560;                    // mirror
  map->wall[13].point2 = 32767;                     // leads nowhere
  map->wall[14].nextwall = -32768;
  map->wall[14].nextsector = 32767;
  map->sector[2].wallnum = 32767;  // runs past the walls

  struct Put {
    int16_t pic;
    int32_t x, y;
    uint16_t cstat, lotag, hitag;
    int8_t pal;
    int16_t sect;
  };
  const Put puts[] = {
      {1, -3000, -1000, 0, 7, 0, 0, 0},
      {1, -2500, -1000, 0, 27, 0, 0, 0},
      {9, -2000, -1000, 0, 0, 40, 0, 0},
      {40, -1500, -1000, 0x0001, 0, 0, 0, 0},
      {60, -1000, -1000, 0, 0, 0, 21, 0},
      {60, -500, -1000, 0, 0, 0, 23, 0},
      {1247, -3000, 1000, 0x0010, 0, 0, 0, 0},
      {1267, -2500, 1000, 0x0020, 0, 0, 0, 0},
      {1405, -2000, 1000, 0x0080, 1, 0, 0, 0},
      {1405, -1500, 1000, 0x0100, 0, 0, 1, 0},
      {1700, 1000, -1000, 0, 0, 0, 0, 1},
      {2809, 1500, -1000, 0x0030, 0, 0, 0, 1},
      {502, 2000, -1000, 0, 0, 0, 0, 1},
      {621, 2500, -1000, 0, 0, 0, 0, -1},
      {100, 3000, 1000, 0, 65535, 65535, 0, 32767},
      {4000, INT32_MAX, INT32_MIN, 0xFFFF, 0, 0, -1, -32768},
  };
  for (const Put& p : puts) {
    Tsprite s = MapSprite(p.pic, p.x, p.y);
    s.cstat = FlagsOf<spritecstat>(p.cstat);
    s.lotag = p.lotag;
    s.hitag = p.hitag;
    s.pal = p.pal;
    s.sectnum = p.sect;
    s.ang = static_cast<int16_t>(p.x & 2047);
    MapAddSprite(map, s);
  }
  map->playerstart.posx = -2048;
  map->playerstart.posy = 0;
  map->playerstart.angle = 512;
  return map;
}

// One step from five bytes: flags, x, y, which key, key data.
ScriptStep Decode(const uint8_t* b) {
  ScriptStep s;
  const uint8_t flags = b[0];
  if (flags & 0x80) {  // a reading far outside the screen
    s.x = static_cast<int16_t>(static_cast<uint16_t>((b[1] << 8) | b[4]));
    s.y = static_cast<int16_t>(static_cast<uint16_t>((b[2] << 8) | b[3]));
  } else {
    s.x = static_cast<int16_t>(b[1] * 640 / 256);
    s.y = static_cast<int16_t>(b[2] * 480 / 256);
  }
  s.buttons = static_cast<int16_t>(flags & 0x07);
  s.shift = (flags & 0x08) ? SHIFTFLAG_LSHIFT : (flags & 0x10) ? SHIFTFLAG_RSHIFT : 0;
  // Bits 5 and 6: the wheel, a notch either way or a run of them; the clock moves on with each.
  static const int16_t wheel[] = {0, 1, -1, 4};
  s.wheel = wheel[(flags >> 5) & 3];
  s.ms = 137;

  static const int table[] = {'*', '+', '=', '-', '/', '?', '8', 'M', 'S', 'd', 'i', 'm', 's',
                              'w', '|', 'D', 'I', 'W', '!', 13,  8,   9,   'l', 'f', 'n', 'N',
                              'x', 'c'};
  static const int arrows[] = {scan::UP,   scan::LEFT, scan::RIGHT,  scan::DOWN,
                               scan::HOME, scan::END,  scan::PAGEUP, scan::PAGEDOWN};
  const uint8_t which = b[3];
  if (which < 96) {
    // no key: pointer activity only
  } else if (which < 96 + 2 * sizeof table / sizeof table[0]) {
    s.keys.push_back(table[(which - 96) % (sizeof table / sizeof table[0])]);
  } else if (which < 160) {
    s.keys.push_back(0);
    s.keys.push_back(arrows[which % 8]);
  } else if (which < 176) {
    s.keys.push_back(0);  // any extended key
    s.keys.push_back(b[4]);
  } else if (which < 192) {
    if (b[4] != 27) s.keys.push_back(b[4]);  // any byte but Esc, which the script's end gives
  } else if (which < 200) {
    s.keys.push_back(0);  // a lone 0 with nothing behind it
  } else if (which < 216) {
    s.keys.push_back(table[b[4] % (sizeof table / sizeof table[0])]);
    s.keys.push_back(table[(b[4] / 32) % (sizeof table / sizeof table[0])]);
  } else if (which < 224) {
    for (int i = 0; i < 6; ++i) s.keys.push_back(b[4] & 1 ? '-' : '+');  // a run of zooms
  } else if (which < 232) {
    for (int i = 0; i < 8; ++i) {  // a run of pans
      s.keys.push_back(0);
      s.keys.push_back(arrows[(b[4] + i / 4) % 4]);
    }
  } else if (which < 248) {
    // A find query typed whole: a word of the query language (or a wrong one) and a number.
    static const char* words[] = {"tile ", "name ", "lotag ", "hitag ", "tag ", "sprite ",
                                  "wall ", "sector ", "class ", "bogus ", ""};
    s.keys.push_back('f');
    for (const char* c = words[b[4] % (sizeof words / sizeof words[0])]; *c; ++c) s.keys.push_back(*c);
    for (int v = b[4] * 397; v > 0; v /= 10) s.keys.push_back('0' + v % 10);
    if (which & 1) s.keys.push_back(13);
  } else if (which < 254) {
    static const int fkeys[] = {scan::F1, scan::F5, scan::HOME, scan::F11};  // help, reload, fit, fill
    s.keys.push_back(0);
    s.keys.push_back(fkeys[which % 4]);
  } else if (which == 254) {
    // The window resized, from nothing to past the largest screen, on a display of any height.
    s.resize_w = b[1] * 33;
    s.resize_h = b[2] * 18;
    s.display_h = b[4] * 20;
  } else if (which == 255) {
    s.keys.push_back(27);  // leaves early
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The viewer's console text goes nowhere; the fuzzer reports on standard error.
  if (!ConNowhere()) abort();
  ConSetOutput(ConNowhere());
  SetHeadless(true);
  element = LoadNameHText(kNames, static_cast<long>(sizeof kNames - 1));
  // The remembered settings go to a file of the run's own, never the user's; F5 reads the fixed
  // level back from a file of its own.
  static char dir[] = "/tmp/pvinputfuzz.XXXXXX";
  if (!mkdtemp(dir)) abort();
  setenv("PLANVIEW_CONFIG", (std::string(dir) + "/planview.conf").c_str(), 1);
  level_path = std::string(dir) + "/level.map";
  Tmap* map = FixedLevel();
  const std::vector<uint8_t> bytes = MapFileImage(map);
  MapFree(map);
  std::FILE* f = std::fopen(level_path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) abort();
  std::fclose(f);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ScriptStep> steps;
  for (size_t at = 0; at + kStepBytes <= size && steps.size() < kMaxSteps; at += kStepBytes)
    steps.push_back(Decode(data + at));

  Tmap* map = FixedLevel();
  const uint16_t sprites_before = map->numsprites;

  // Everything the driver sets up, from a clean slate.
  ConHome();  // the text cursor of the last input would move this one's text
  ResetStats();
  ResetInput();
  Fill = FillState{};
  ScriptSet(steps);
  StartView(map);
  InitMouse();
  ShowMouse();
  ResetNavigate();
  StartNavigation(map, level_path.c_str(), false);

  MainLoop(map);

  if (map->numsprites < sprites_before) {
    fprintf(stderr, "input_fuzz: the main loop lost sprites\n");
    abort();
  }
  if (Cursprite < -1 || Cursprite >= map->numsprites) {
    fprintf(stderr, "input_fuzz: Cursprite %d outside the sprite array\n", Cursprite);
    abort();
  }
  const int32_t picks = Inspect.mode == PICK_WALLS ? map->numwalls : map->numsectors;
  if (Inspect.mode != PICK_SPRITES && (Inspect.pick < -1 || Inspect.pick >= picks)) {
    fprintf(stderr, "input_fuzz: pick %d outside its array\n", Inspect.pick);
    abort();
  }
  for (const RecordRef& r : Inspect.matches) {
    if (!RecordExists(map, r)) {
      fprintf(stderr, "input_fuzz: a find match names no record\n");
      abort();
    }
  }
  if (Screen.scalex < 2 || Screen.scalex > MAXSCALE || Screen.scalex != Screen.scaley) {
    fprintf(stderr, "input_fuzz: scale %d,%d out of its bounds\n", Screen.scalex, Screen.scaley);
    abort();
  }
  // The plan area follows the screen, which is the classic one unless fill is on.
  if (Screen.mapright != VideoW - 6 || Screen.mapbottom != VideoH - 101 ||
      (!Fill.on && (VideoW != VIDEO_W || VideoH != VIDEO_H))) {
    fprintf(stderr, "input_fuzz: screen %dx%d with the plan area to %d,%d (fill %d)\n", VideoW, VideoH,
            Screen.mapright, Screen.mapbottom, Fill.on ? 1 : 0);
    abort();
  }
  closegraph();
  MapFree(map);
  return 0;
}
