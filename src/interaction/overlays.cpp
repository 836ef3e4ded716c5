// The extras drawn over the classic screen, in one fixed order, and the redraw that ends with them.
#include "interaction/overlays.h"

#include "interaction/diffview.h"
#include "interaction/help.h"
#include "interaction/inspect.h"
#include "interaction/navigate.h"
#include "interaction/planlabels.h"
#include "interaction/reload.h"
#include "view/display.h"

namespace {

// Row 7 follows the inspection's rows, as the strip's rows go down.
void DrawStripRows(const Tmap* map) {
  DrawInspectRows(map);
  DrawDiffRows();
  DrawFileRow();
}

// The status line in full, whether or not its text changed since it was drawn.
void DrawStatusRow(const Tmap* map) { DrawStatus(map, true); }

void DrawHelpPanel(const Tmap*) { DrawHelp(); }

// The order is the order of drawing: the diff's colours over the plan, the marks over them, the labels over them, then the
// strip's rows from the top down, and the help panel over everything.
constexpr Overlay LIST[OVERLAY_COUNT] = {
    {"diff", DrawDiffView, nullptr, false},
    {"marks", DrawInspectMarks, EraseInspect, false},
    {"labels", DrawLabels, EraseLabels, false},
    {"strip rows", DrawStripRows, nullptr, true},
    {"status line", DrawStatusRow, nullptr, true},
    {"help panel", DrawHelpPanel, nullptr, false},
};

}  // namespace

const Overlay* Overlays() { return LIST; }

void DrawOverlays(const Tmap* map) {
  for (const Overlay& o : LIST) o.draw(map);
}

void DrawOverlay(const Tmap* map, OverlayId id) {
  if (id >= 0 && id < OVERLAY_COUNT) LIST[id].draw(map);
}

void EraseOverlays(const Tmap* map) {
  for (const Overlay& o : LIST)
    if (o.erase) o.erase(map);
}

void DrawStripOverlays(const Tmap* map) {
  for (const Overlay& o : LIST)
    if (o.strip) o.draw(map);
}

void RedrawAll(const Tmap* map) {
  ClearScreen(map);
  DrawScreen(map);
  DrawOverlays(map);
}
