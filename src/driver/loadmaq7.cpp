// The program driver: start-up, the interactive run and shut-down, in their fixed order.
#include "driver/loadmaq7.h"

#include "interaction/mainloop.h"
#include "interaction/mouseu.h"
#include "map/mapio.h"
#include "names/nameh.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "stats/stats.h"
#include "surface/graph.h"
#include "view/view.h"

void Init(int argc, char** argv, Tmap** map) {
  Screen.Usinggraph = 1;
  ConClear();
  int32_t core = ConFreeMemory();
  ConPrintf("Core left: %ld Kb, %ld bytes", static_cast<long>(core / 1024), static_cast<long>(core));

  // Only the first argument counts; no extension is added.
  const char* filename = argc >= 2 ? argv[1] : "e1l1.map";

  // The tile names are read first: without "names.h" the map is never opened.
  element = LoadNameH();
  if (Verbose) ConPrintf("Showing %s\n", filename);

  *map = static_cast<Tmap*>(FPAllocMem(sizeof(Tmap)));
  LoadMap(filename, &mapfile, *map);
  InitStats(*map);

  DisplaySetTitle(filename);
  InitScreen(&(*map)->playerstart);

  // Gathered after the graphics screen opened, so any range message shows on it.
  for (uint32_t i = 0; i < (*map)->numsectors; ++i) SectorStats(&(*map)->sector[i]);
  for (uint32_t i = 0; i < (*map)->numwalls; ++i) WallStats(&(*map)->wall[i]);
  for (uint32_t i = 0; i < (*map)->numsprites; ++i) SpriteStats(&(*map)->sprite[i]);

  InitMouse();
  ShowMouse();

  Screen.drawmethod = WALLS;
  Screen.spritelevel = 5;
  Screen.walllevel = 0;
}

void Exec(Tmap* map) {
  ConPrintf("\n");
  MainLoop(map);
  if (Screen.Usinggraph) closegraph();
  ShowStats();
  DosClose(mapfile);
}

void Terminate(Tmap* map) {
  FPFreeMem(map->sector);
  FPFreeMem(map->wall);
  FPFreeMem(map->sprite);
  FPFreeMem(map);
  FreeNamedTiles(element);
  element = nullptr;
  ConPrintf("Core left now is %ld", static_cast<long>(ConFreeMemory()));
  ConWaitKey();
}
