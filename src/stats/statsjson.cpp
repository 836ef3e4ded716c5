// The statistics of a level as one JSON object, built from the gathered counters.
#include "stats/statsjson.h"

#include "platform/json.h"
#include "stats/stats.h"

std::string StatsJson(std::string_view file, const Tmap* map) {
  const statstype& s = Stats;
  JsonObject o;
  JsonAddText(&o, "file", file);
  JsonAddInt(&o, "version", map->version);
  JsonObject start;
  JsonAddInt(&start, "x", map->playerstart.posx);
  JsonAddInt(&start, "y", map->playerstart.posy);
  JsonAddInt(&start, "z", map->playerstart.posz);
  JsonAddInt(&start, "angle", map->playerstart.angle);
  JsonAddInt(&start, "sector", map->playerstart.cursectnum);
  JsonAddRaw(&o, "start", JsonText(start));
  JsonObject counts;
  JsonAddInt(&counts, "sectors", map->numsectors);
  JsonAddInt(&counts, "walls", map->numwalls);
  JsonAddInt(&counts, "sprites", map->numsprites);
  JsonAddRaw(&o, "counts", JsonText(counts));
  // The report's figures as they stand (not halved), then plantool's own count.
  for (const StatField& f : STAT_FIELDS) JsonAddInt(&o, f.key, s.*f.counter);
  JsonAddInt(&o, "outofrange", Outofrange);
  return JsonText(o);
}
