// The drawing rules' kinds: which colour rule a wall or sprite falls under, its name and colour.
#pragma once

#include <cstdint>

#include "map/maptypes.h"
#include "map/tiles.h"
#include "view/view.h"

// yes when c holds, else no, by a mask: the rules below are selects rather than jumps, as a
// level's records come in no order.
inline int KindPick(bool c, int yes, int no) { return no ^ ((yes ^ no) & -static_cast<int>(c)); }

// ---- Walls: the first rule that holds decides ----

enum WallKind : uint8_t {
  WALLKIND_TWO_SIDED = 0,  // any other two-sided wall
  WALLKIND_BLOCKING,       // a blocking two-sided wall
  WALLKIND_MASKED,         // a masked two-sided wall
  WALLKIND_MIRROR,         // overpicnum is the mirror tile
  WALLKIND_ONE_SIDED,      // no sector behind it
  WALLKIND_ONEWAY,         // one-way, drawn dotted
  WALLKIND_COUNT
};

// Worked from the last rule back, so that the first rule that holds is the one kept.
inline WallKind WallKindOf(const Twall& w) {
  int kind = WALLKIND_TWO_SIDED;
  kind = KindPick(w.cstat.blocking, WALLKIND_BLOCKING, kind);
  kind = KindPick(w.cstat.masked, WALLKIND_MASKED, kind);
  kind = KindPick(w.overpicnum == TILE_MIRROR, WALLKIND_MIRROR, kind);
  kind = KindPick(w.nextsector == -1, WALLKIND_ONE_SIDED, kind);
  kind = KindPick(w.cstat.oneway, WALLKIND_ONEWAY, kind);
  return static_cast<WallKind>(kind);
}

// The colour of a wall kind in the run's colour table.
inline int WallKindColour(WallKind kind) {
  switch (kind) {
    case WALLKIND_BLOCKING: return Colors.blockingwall;
    case WALLKIND_MASKED: return Colors.maskable;
    case WALLKIND_MIRROR: return Colors.mirror;
    case WALLKIND_ONE_SIDED: return Colors.solidwall;
    case WALLKIND_ONEWAY: return Colors.oneway;
    default: return Colors.doublewall;
  }
}

// One word per kind, as find, docs/plantool.md and the picture's classes name them.
inline const char* WallKindName(WallKind kind) {
  switch (kind) {
    case WALLKIND_BLOCKING: return "blocking";
    case WALLKIND_MASKED: return "masked";
    case WALLKIND_MIRROR: return "mirror";
    case WALLKIND_ONE_SIDED: return "one-sided";
    case WALLKIND_ONEWAY: return "one-way";
    default: return "two-sided";
  }
}

// ---- Sprites: every rule that holds replaces the colour, so the last one decides ----

enum SpriteClass : uint8_t {
  SPRITECLASS_PLAIN = 0,     // any other sprite
  SPRITECLASS_WALL_FLAT,     // standing flat against a wall
  SPRITECLASS_BLOCKING,      // blocking
  SPRITECLASS_EFFECT,        // tiles up to TILE_EFFECT_COLOUR_LAST
  SPRITECLASS_ITEM,          // item tiles
  SPRITECLASS_ENEMY,         // enemy tiles
  SPRITECLASS_RAT,           // TILE_RAT
  SPRITECLASS_FLOOR_FLAT,    // lying flat
  SPRITECLASS_NETGAME,       // palette PAL_NETGAME
  SPRITECLASS_START_POINT,   // TILE_START_POINT
  SPRITECLASS_SEENINE,       // TILE_SEENINE
  SPRITECLASS_KEYCARD,       // TILE_KEYCARD of one of the three card palettes
  SPRITECLASS_COUNT
};

inline bool IsItemTile(int16_t pic) {
  return (pic >= TILE_ITEM_FIRST && pic <= TILE_ITEM_LAST) | (pic == TILE_ITEM_EXTRA);
}
inline bool IsEnemyTile(int16_t pic) { return pic >= TILE_ENEMY_FIRST && pic <= TILE_ENEMY_LAST; }
inline bool IsKeycard(const Tsprite& s) {
  return s.picnum == TILE_KEYCARD &&
         (s.pal == PAL_KEYCARD_BLUE || s.pal == PAL_KEYCARD_RED || s.pal == PAL_KEYCARD_YELLOW);
}

inline SpriteClass SpriteClassOf(const Tsprite& s) {
  const int16_t pic = s.picnum;
  const unsigned orient = OrientationBits(s.cstat);
  int c = SPRITECLASS_PLAIN;
  c = KindPick(orient == ORIENT_FLAT_VERTICAL, SPRITECLASS_WALL_FLAT, c);
  c = KindPick(s.cstat.blocking, SPRITECLASS_BLOCKING, c);
  c = KindPick(pic <= TILE_EFFECT_COLOUR_LAST, SPRITECLASS_EFFECT, c);
  c = KindPick(IsItemTile(pic), SPRITECLASS_ITEM, c);
  c = KindPick(IsEnemyTile(pic), SPRITECLASS_ENEMY, c);
  c = KindPick(pic == TILE_RAT, SPRITECLASS_RAT, c);
  c = KindPick(orient == ORIENT_FLAT_HORIZONTAL, SPRITECLASS_FLOOR_FLAT, c);
  c = KindPick(s.pal == PAL_NETGAME, SPRITECLASS_NETGAME, c);
  c = KindPick(pic == TILE_START_POINT, SPRITECLASS_START_POINT, c);
  c = KindPick(pic == TILE_SEENINE, SPRITECLASS_SEENINE, c);
  // A key card's palette gives its colour over every other rule (a card of another palette
  // keeps the colour the rules above gave it).
  c = KindPick(IsKeycard(s), SPRITECLASS_KEYCARD, c);
  return static_cast<SpriteClass>(c);
}

// The fixed colours of the key cards, by palette.
constexpr int KEYCARD_BLUE = 9, KEYCARD_RED = 4, KEYCARD_YELLOW = 14;

// The colour a sprite of this class is drawn in (a key card's by its palette).
inline int SpriteColour(const Tsprite& s, SpriteClass c) {
  switch (c) {
    case SPRITECLASS_WALL_FLAT: return Colors.wallflat;
    case SPRITECLASS_BLOCKING: return Colors.blockingsprite;
    case SPRITECLASS_EFFECT: return Colors.se;
    case SPRITECLASS_ITEM: return Colors.item;
    case SPRITECLASS_ENEMY: return Colors.enemy;
    case SPRITECLASS_RAT: return Colors.rat;
    case SPRITECLASS_FLOOR_FLAT: return Colors.groundflat;
    case SPRITECLASS_NETGAME: return Colors.netgames;
    case SPRITECLASS_START_POINT: return Colors.playerstart;
    case SPRITECLASS_SEENINE: return Colors.seenine;
    case SPRITECLASS_KEYCARD:
      if (PlanPaint >= 0) return PlanPaint;
      return s.pal == PAL_KEYCARD_RED ? KEYCARD_RED
             : s.pal == PAL_KEYCARD_YELLOW ? KEYCARD_YELLOW
                                           : KEYCARD_BLUE;
    default: return Colors.plainsprite;
  }
}

// One word per class, as find, docs/extras.md and the picture's classes name them.
inline const char* SpriteClassName(SpriteClass c) {
  switch (c) {
    case SPRITECLASS_WALL_FLAT: return "wall-flat";
    case SPRITECLASS_BLOCKING: return "blocking";
    case SPRITECLASS_EFFECT: return "effect";
    case SPRITECLASS_ITEM: return "item";
    case SPRITECLASS_ENEMY: return "enemy";
    case SPRITECLASS_RAT: return "rat";
    case SPRITECLASS_FLOOR_FLAT: return "floor-flat";
    case SPRITECLASS_NETGAME: return "netgame";
    case SPRITECLASS_START_POINT: return "start-point";
    case SPRITECLASS_SEENINE: return "special-effect";
    case SPRITECLASS_KEYCARD: return "keycard";
    default: return "plain";
  }
}

// Lowest sprite level at which a sprite is drawn: the highest level of every class it is in.
inline int16_t SpriteLevelOf(const Tsprite& s) {
  int16_t need = 1;
  if (IsItemTile(s.picnum) || IsEnemyTile(s.picnum)) need = 2;
  if (OrientationBits(s.cstat) != 0) need = 3;
  if (s.pal == PAL_NETGAME || s.picnum == TILE_RAT) need = 4;
  // Below 10 here, while the colour rule takes 10 and below: tile 10 shows from level 1
  // in the effect colour, as it always did.
  if (s.picnum < TILE_EFFECT_COLOUR_LAST || s.picnum == TILE_SEENINE) need = 5;
  return need;
}

// Whether the wall level lets this wall be drawn by the plan (its neighbour and point2 checks
// aside): level 2 draws none, level 1 only one-sided walls.
inline bool WallLevelDraws(const Twall& w, int16_t walllevel) {
  return walllevel != 2 && !(walllevel == 1 && w.nextsector != -1);
}

// Whether the plan's wall list (the walls method) draws wall i, its visibility aside: the wall
// level's test, a neighbour and end point inside the array, and not the reverse side of a
// one-way wall. The plan's own loop tests the same in a cheaper order.
inline bool WallListDraws(const Twall* walls, uint16_t numwalls, int32_t i, int16_t walllevel) {
  const Twall& w = walls[i];
  if (!WallLevelDraws(w, walllevel)) return false;
  if (w.nextwall < -1 || w.nextwall >= numwalls) return false;
  if (w.point2 < 0 || w.point2 >= numwalls) return false;
  return !(w.nextwall != -1 && walls[w.nextwall].cstat.oneway);
}

// Whether a sprite's figure is drawn thick: hitscan sprites, and the one effect tile that
// always is.
inline bool SpriteThick(const Tsprite& s) { return s.cstat.hitscan || s.picnum == TILE_SEENINE; }
