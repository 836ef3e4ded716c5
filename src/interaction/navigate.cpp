// Wheel zoom at the pointer, middle-button pan, fit, the cut plan and the status line.
#include "interaction/navigate.h"

#include <utility>

#include "interaction/help.h"
#include "interaction/inspect.h"
#include "interaction/mouseu.h"
#include "interaction/planlabels.h"
#include "interaction/reload.h"
#include "interaction/strip.h"
#include "map/geometry.h"
#include "platform/format.h"
#include "platform/settings.h"
#include "surface/graph.h"
#include "view/fit.h"
#include "view/view.h"

Tnavigate Navigate;

namespace {

constexpr int STATUS_COLOUR = 7;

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

}  // namespace

void ResetNavigate() {
  Navigate = Tnavigate{};
  FileWatch = Tfilewatch{};
  HelpPanel = Thelp{};
  ResetLabels();
}

void StartNavigation(const Tmap* map, const char* path, bool status, const char* names) {
  StartFileWatch(path, names);
  Navigate.status = status ? 1 : 0;
  DrawStatus(map, true);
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
    DrawStripRow(STRIP_ROW_STATUS, "", STATUS_COLOUR);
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
    if (f.size() <= StripColumns()) return f;
  return forms[2];
}

void DrawStatus(const Tmap* map, bool force) {
  if (Navigate.status == 0 || Screen.Usinggraph == 0 || HelpPanel.open) return;
  std::string text = StatusText(map, Mousex, Mousey);
  if (!force && text == Navigate.statusshown) return;
  // Only its row is erased and written: the plan stays as it is.
  HideMouse();
  DrawStripRow(STRIP_ROW_STATUS, text, STATUS_COLOUR);
  ShowMouse();
  Navigate.statusshown = std::move(text);
}

