// Sector and wall text dumps: every field with its label, on one running line of standard output.
#include "interaction/dumps.h"

#include "platform/console.h"

namespace {

// The dumps print every 16-bit field as signed, as the old 16-bit "%d" did: tags and
// extra from 32768 up show as negative numbers, flag words as their signed word.
int S16(uint16_t v) { return static_cast<int16_t>(v); }
int S16(int16_t v) { return v; }
int S8(int8_t v) { return v; }
long S32(int32_t v) { return v; }

}  // namespace

// The labels keep their uneven spacing and colons, and no line end is written, so
// dumps in a row run on in one line; anyone comparing old dumps relies on both.
void ShowSectorTxt(const Tsector* sector) {
  const Tsector& s = *sector;
  ConPrintf("wallptr: %d ", S16(s.wallptr));
  ConPrintf("wallnum: %d ", S16(s.wallnum));
  ConPrintf("ceilingz: %ld ", S32(s.ceilingz));
  ConPrintf("floorz: %ld ", S32(s.floorz));
  ConPrintf("ceilingstat: %d ", S16(FlagWord(s.ceilingstat)));
  ConPrintf("floorstat: %d ", S16(FlagWord(s.floorstat)));
  ConPrintf("ceilingpicnum: %d ", S16(s.ceilingpicnum));
  ConPrintf("ceilingheinum: %d ", S16(s.ceilingheinum));
  ConPrintf("ceilingshade %d ", S8(s.ceilingshade));
  ConPrintf("ceilingpal %d ", S8(s.ceilingpal));
  ConPrintf("ceilingxpanning %d ", S8(s.ceilingxpanning));
  ConPrintf("ceilingypanning %d ", S8(s.ceilingypanning));
  ConPrintf("floorpicnum %d ", S16(s.floorpicnum));
  ConPrintf("floorheinum %d ", S16(s.floorheinum));
  ConPrintf("floorshade %d ", S8(s.floorshade));
  ConPrintf("floorpal: %d floorxpanning: %d ", S8(s.floorpal), S8(s.floorxpanning));
  // floorypanning was never part of the dump.
  ConPrintf("visibility: %d ", S8(s.visibility));
  ConPrintf("filler: % d ", S8(s.filler));
  ConPrintf("lotag: %d hitag: %d ", S16(s.lotag), S16(s.hitag));
  ConPrintf("extra: %d ", S16(s.extra));
}

void ShowWallTxt(const Twall* wall) {
  const Twall& w = *wall;
  ConPrintf("x,y :%ld,%ld ", S32(w.x), S32(w.y));
  ConPrintf("point2 :%d nextwall: %d nextsector: %d ", S16(w.point2), S16(w.nextwall),
            S16(w.nextsector));
  ConPrintf("cstat :%d ", S16(FlagWord(w.cstat)));
  ConPrintf("picnum :%d ", S16(w.picnum));
  ConPrintf("overpicnum :%d ", S16(w.overpicnum));
  ConPrintf("shade :%d ", S8(w.shade));
  ConPrintf("pal :%d xrepeat %d yrepeat %d xpanning %d ypanning %d ", S8(w.pal), S8(w.xrepeat),
            S8(w.yrepeat), S8(w.xpanning), S8(w.ypanning));
  ConPrintf("lotag: %d ", S16(w.lotag));
  ConPrintf("hitag :%d ", S16(w.hitag));
  ConPrintf("extra :%d ", S16(w.extra));
}
