// Starting a view: the viewer's start-up sequence, the one plantool render and the tests run too.
#include "view/start.h"

#include "stats/stats.h"
#include "view/display.h"

void StartView(const Tmap* map, const ViewSettings& settings) {
  ResetView();
  Screen.Usinggraph = 1;
  InitScreen(&map->playerstart);
  // Gathered after the graphics screen opened, so any range message shows on it, as it
  // always did in the viewer; the picture of a level with such messages depends on it.
  GatherStats(map);
  if (settings.centred) {
    Screen.centrex = settings.centrex;
    Screen.centrey = settings.centrey;
  }
  if (settings.scale != 0) SetScale(settings.scale);
  for (int32_t i = 0; i < settings.zoom; ++i) ZoomIn();
  for (int32_t i = 0; i > settings.zoom; --i) ZoomOut();
  Screen.spritelevel = settings.spritelevel;
  Screen.walllevel = settings.walllevel;
  Screen.drawmethod = settings.method;
  Screen.clipframe = settings.clip ? 1 : 0;
  DrawScreen(map);
}
