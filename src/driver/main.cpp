// planview's entry: start-up, the interactive run, shut-down.
#include "driver/loadmaq7.h"
#include "interaction/fill.h"
#include "interaction/navigate.h"
#include "interaction/overlays.h"
#include "interaction/planlabels.h"
#include "platform/settings.h"

int main(int argc, char** argv) {
  if (AnswerOption(argc, argv)) return 0;
  Tmap* map = nullptr;
  // The extras' remembered states; with no file (or nothing in it) the classic viewer.
  ViewSettings view;
  view.clip = SettingGetBool("clip", false);
  Init(argc, argv, &map, view);
  const ViewerArgs args = ReadViewerArgs(argc, argv);
  Labels.mode = LabelModeSetting();
  DrawOverlay(map, OVERLAY_LABELS);
  StartNavigation(map, args.map, SettingGetBool("status", false), args.names);
  // Fill mode from the start: asked for, or remembered (the factor then from the display).
  if (args.fill >= 0)
    FillStart(map, args.fill);
  else if (SettingGetBool(FILL_SETTING, false))
    FillStart(map, 0);
  Exec(map);
  Terminate(map);
  return 0;
}
