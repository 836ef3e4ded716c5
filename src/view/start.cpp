// Starting a view: the viewer's start-up sequence, the one plantool render and the tests run too.
#include "view/start.h"

#include "platform/format.h"
#include "stats/stats.h"
#include "view/display.h"

void StartView(const Tmap* map, const ViewSettings& settings) {
  ResetView();
  // Sized before the graphics start-up; the classic size is left alone, so a screen of that
  // size keeps what it holds, as it always did.
  if (settings.width != VideoW || settings.height != VideoH) SetVideoSize(settings.width, settings.height);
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

bool IsViewOption(std::string_view name) {
  return name == "--centre" || name == "--scale" || name == "--zoom" || name == "--sprite-level" ||
         name == "--wall-level" || name == "--method" || name == "--size";
}

std::string SetViewOption(std::string_view name, std::string_view text, ViewSettings* view,
                          int32_t scale_min) {
  const std::string v(text);
  int64_t n = 0;
  if (name == "--centre") {
    int32_t x = 0, y = 0;
    if (!ParsePoint(text, &x, &y)) return "--centre takes X,Y in map units, not " + v;
    view->centred = true;
    view->centrex = x;
    view->centrey = y;
  } else if (name == "--scale") {
    if (!ParseInteger(text, scale_min, MAXSCALE, &n))
      return "--scale takes " + std::to_string(scale_min) + ".." + std::to_string(MAXSCALE) +
             ", not " + v;
    view->scale = static_cast<int32_t>(n);
  } else if (name == "--zoom") {
    if (!ParseInteger(text, -1000, 1000, &n)) return "--zoom takes -1000..1000 steps, not " + v;
    view->zoom = static_cast<int32_t>(n);
  } else if (name == "--sprite-level") {
    if (!ParseInteger(text, 0, 5, &n)) return "--sprite-level takes 0..5, not " + v;
    view->spritelevel = static_cast<int16_t>(n);
  } else if (name == "--wall-level") {
    if (!ParseInteger(text, 0, 2, &n)) return "--wall-level takes 0..2, not " + v;
    view->walllevel = static_cast<int16_t>(n);
  } else if (name == "--method") {
    if (text == "walls")
      view->method = WALLS;
    else if (text == "sectors")
      view->method = SECTORS;
    else
      return "--method takes walls or sectors, not " + v;
  } else if (name == "--size") {
    // WxH in decimal digits, each side in its range; the sides are checked together, so one
    // message names both ranges.
    const size_t x = text.find('x');
    int64_t w = 0, h = 0;
    if (x == std::string_view::npos || !ParseInteger(text.substr(0, x), VIDEO_MIN_W, VIDEO_MAX_W, &w) ||
        !ParseInteger(text.substr(x + 1), VIDEO_MIN_H, VIDEO_MAX_H, &h))
      return "--size takes WxH, width " + std::to_string(VIDEO_MIN_W) + ".." + std::to_string(VIDEO_MAX_W) +
             " and height " + std::to_string(VIDEO_MIN_H) + ".." + std::to_string(VIDEO_MAX_H) + ", not " + v;
    view->width = static_cast<int32_t>(w);
    view->height = static_cast<int32_t>(h);
  } else {
    return "unknown option " + std::string(name);
  }
  return "";
}
