// Sector, wall and sprite text dumps: every field with its label, on one running line of output.
#include "interaction/dumps.h"

#include "platform/console.h"

namespace {

// The dumps print every 16-bit field as signed, as the old 16-bit "%d" did: tags and
// extra from 32768 up show as negative numbers, flag words as their signed word.
int S16(uint16_t v) { return static_cast<int16_t>(v); }
int S16(int16_t v) { return v; }
int S8(int8_t v) { return v; }
// An unsigned byte keeps its value when "%d" widens it (0..255).
int U8(uint8_t v) { return v; }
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

// The sprite dump is newer than the other two; it takes their conversions so the three
// read alike, and one uniform "name: value " label so scripts can split it on ": ".
// The sprite's size factors are unsigned bytes, so they print 0..255 as "%d" widens them,
// the same values the statistics report shows.
void ShowSpriteTxt(const Tsprite* sprite) {
  const Tsprite& s = *sprite;
  ConPrintf("x: %ld ", S32(s.x));
  ConPrintf("y: %ld ", S32(s.y));
  ConPrintf("z: %ld ", S32(s.z));
  ConPrintf("cstat: %d ", S16(FlagWord(s.cstat)));
  ConPrintf("picnum: %d ", S16(s.picnum));
  ConPrintf("shade: %d ", S8(s.shade));
  ConPrintf("pal: %d ", S8(s.pal));
  ConPrintf("clipdist: %d ", S8(s.clipdist));
  ConPrintf("filler: %d ", S8(s.filler));
  ConPrintf("xrepeat: %d ", U8(s.xrepeat));
  ConPrintf("yrepeat: %d ", U8(s.yrepeat));
  ConPrintf("xoffset: %d ", S8(s.xoffset));
  ConPrintf("yoffset: %d ", S8(s.yoffset));
  ConPrintf("sectnum: %d ", S16(s.sectnum));
  ConPrintf("statnum: %d ", S16(s.statnum));
  ConPrintf("ang: %d ", S16(s.ang));
  ConPrintf("owner: %d ", S16(s.owner));
  ConPrintf("xvel: %d ", S16(s.xvel));
  ConPrintf("yvel: %d ", S16(s.yvel));
  ConPrintf("zvel: %d ", S16(s.zvel));
  ConPrintf("lotag: %d ", S16(s.lotag));
  ConPrintf("hitag: %d ", S16(s.hitag));
  ConPrintf("extra: %d ", S16(s.extra));
}
