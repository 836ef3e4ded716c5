// The web page's entry: the viewer's start-up, its main-loop passes run by the page's frames, and its leaving, in the driver's order.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/loadmaq7.h"
#include "interaction/fill.h"
#include "interaction/mainloop.h"
#include "interaction/navigate.h"
#include "interaction/reload.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/web/web.h"
#include "stats/statsjson.h"
#include "view/display.h"
#include "view/start.h"
#include "view/view.h"

namespace {

Tmap* level = nullptr;
bool running = false;
std::string stats_json;  // the level's statistics object, as plantool stats --json gives it
uint32_t stats_loads = 0;  // the reload count it was taken at: F5 takes it again
ViewSettings first_view;  // the first view the address asks for

// Passes one frame may run at most: every event that waits gets its passes, but a flood of
// them cannot hold the page longer than a few frames' worth.
constexpr int FRAME_PASSES = 4096;

}  // namespace

// Memory the page writes file bytes and names into.
WEB_EXPORT("pv_alloc") void* WebAlloc(uint32_t n) { return std::malloc(n ? n : 1); }
WEB_EXPORT("pv_free") void WebFree(void* p) { std::free(p); }

// A file for the viewer to open by this name (the map, names.h).
WEB_EXPORT("pv_file") void WebFile(const char* name, const uint8_t* bytes, uint32_t n) {
  WebFileAdd(name, bytes, n);
}

// The first view the page's address asks for, read option by option as plantool render reads
// its options: `name` with its dashes ("--scale"), `text` the address's raw value. 0 when it
// is taken, else plantool's message naming the option and its range (the start-up value stays
// for that option); the text lives until the next call.
WEB_EXPORT("pv_view_option") const char* WebViewOption(const char* name, const char* text) {
  static std::string why;
  why = IsViewOption(name) ? SetViewOption(name, text, &first_view)
                           : "unknown option " + std::string(name);
  return why.empty() ? nullptr : why.c_str();
}

// The viewer's start-up on the map handed over as `name`, exactly as planview starts: the
// tile names from names.h, the map, the screen, the first drawing, in the view the address
// asked for. A file that cannot be opened ends the module's run as the program ends, with its
// exit code.
WEB_EXPORT("pv_start") void WebStart(const char* name) {
  // The page watches no file and has no window to close: its F5 reads what the page hands
  // over again, and its help says so.
  FileWatch.page = true;
  char prog[] = "planview", dashes[] = "--";
  std::string file = name;
  char* argv[] = {prog, dashes, file.data(), nullptr};
  Init(3, argv, &level, first_view);
  StartNavigation(level, name, false);  // the file F5 reads; the page keeps no settings
  // Taken before any command can insert a sprite: the object describes the file as loaded.
  stats_json = StatsJson(file, level);
  stats_loads = FileWatch.loads;
  ExecBegin();
  running = true;
  DisplayPresent();
}

// Fill mode from the start (the address's fill=1, or the page's fill carried to the next map):
// the screen from the area the page reported last, as planview --fill starts. Called after
// pv_start.
WEB_EXPORT("pv_fill_start") void WebFillStart() {
  if (!running) return;
  FillStart(level, 0);
  DisplayPresent();
}
// 1 while fill mode is on (F11 or the page's fill button, which gives F11), for the page's
// layout and its button.
WEB_EXPORT("pv_fill_on") int WebFillOn() { return Fill.on ? 1 : 0; }

// One frame: a pass of the main loop, and one more for as long as events wait. Then the
// screen is made ready for the page to paint. 1 when the viewer was left (Esc): the report
// has been printed and everything is released.
WEB_EXPORT("pv_frame") int WebFrame() {
  if (!running) return 1;
  int passes = 0;
  do {
    if (MainLoopPass(level)) {
      running = false;
      ExecEnd();
      Terminate(level);
      level = nullptr;
      DisplayPresent();
      return 1;
    }
  } while ((WebInputWaiting() || KeyWaiting()) && ++passes < FRAME_PASSES);
  if (FileWatch.loads != stats_loads) {  // F5 read the level again: the object describes it
    stats_loads = FileWatch.loads;
    stats_json = StatsJson(FileWatch.path, level);
  }
  DisplayPresent();
  return 0;
}

// The console's text so far and its length in bytes.
WEB_EXPORT("pv_console") const char* WebConsole() { return WebConsoleText().data(); }
WEB_EXPORT("pv_console_size") uint32_t WebConsoleSize() {
  return static_cast<uint32_t>(WebConsoleText().size());
}

// The level's statistics object (plantool stats --json) and its length in bytes.
WEB_EXPORT("pv_stats_json") const char* WebStatsJson() { return stats_json.data(); }
WEB_EXPORT("pv_stats_json_size") uint32_t WebStatsJsonSize() {
  return static_cast<uint32_t>(stats_json.size());
}

// For the page's speed figures: `count` redraws as a pass makes them (clear by the method
// given, 0 the whole screen or 1 the plan in black, then draw), as the native benchmark does.
WEB_EXPORT("pv_bench_redraw") void WebBenchRedraw(int count, int clearmethod) {
  if (!running) return;
  const int16_t was = Screen.clearmethod;
  Screen.clearmethod = static_cast<int16_t>(clearmethod != 0);
  for (int i = 0; i < count; ++i) {
    ClearScreen(level);
    DrawScreen(level);
  }
  Screen.clearmethod = was;
}

// For the page's speed figures: the screen made ready to paint again, every row of it
// converted as though it had changed, or (one_row) after one pixel of its middle row changed,
// as a line of text changes a band.
WEB_EXPORT("pv_bench_present") void WebBenchPresent(int one_row) {
  if (one_row)
    VideoRam[VideoH / 2][0] ^= 1;
  else
    WebScreenForget();
  VideoDirty = true;
  DisplayPresent();
}
