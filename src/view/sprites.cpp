// Sprite and player-start drawing: figures, teleporter circles, arrows, level filter, box.
#include "view/sprites.h"

#include <cstdint>

#include "map/tiles.h"
#include "surface/graph.h"
#include "view/kinds.h"
#include "view/portable.h"
#include "view/view.h"

namespace {

// Pixel sums in 16 bits, as the old program's int coordinates wrapped.
inline int16_t Add16(int32_t a, int32_t b) {
  return static_cast<int16_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int16_t Sub16(int32_t a, int32_t b) {
  return static_cast<int16_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int16_t Low16(int32_t v) { return static_cast<int16_t>(v); }

Tplace place;  // the placing of this file's loops

// The visibility test of a sprite: its centre strictly inside the plan area with a
// margin of 5 pixels (margins in 16 bits), tested on the map-unit offsets so that a
// sprite out of view costs no division; a sprite in view then maps its centre. Every
// entry point refreshes the spans once for the current view.
Tspan spanx, spany;

inline void RefreshSpans() {
  PlaceRefresh(&place);
  SpanRefreshX(&spanx, Add16(Screen.mapleft, 5), Sub16(Screen.mapright, 5));
  SpanRefreshY(&spany, Add16(Screen.maptop, 5), Sub16(Screen.mapbottom, 5));
}

inline bool SpriteVisible(const Tsprite* s, int32_t* x1, int32_t* y1) {
  if (!SpanHasX(&spanx, s->x) || !SpanHasY(&spany, s->y)) return false;
  *x1 = PlaceX(&place, s->x);
  *y1 = PlaceY(&place, s->y);
  return true;
}

// The fixed colours of the player start and the direction arrows.
constexpr int START_STAR = 5, START_DIRECTION = 15, DIRECTION_ARROW = 15;

// The selection box in the given colour.
void SpriteBox(const Tsprite* sprite, int colour) {
  setlinestyle(LS_SOLID, 0, LT_THICK);
  // In extended precision (view/portable.h), as the old program's coprocessor worked them out.
  const int16_t w = BoxHalf(Screen.spritewidth, sprite->xrepeat);
  const int16_t h = BoxHalf(Screen.spriteheight, sprite->yrepeat);
  int16_t sx = Low16(MapXScreenX(sprite->x)), sy = Low16(MapYScreenY(sprite->y));
  // No visibility test: the box of a selected sprite is drawn wherever it lies.
  setcolor(colour);
  rectangle(Sub16(sx, w), Sub16(sy, h), Add16(sx, w), Add16(sy, h));
}

// One sprite, the spans already refreshed.
void DrawOneSprite(const Tsprite* sprite, int16_t clearing) {
  int32_t x1, y1;
  if (!SpriteVisible(sprite, &x1, &y1)) return;

  const int16_t pic = sprite->picnum;
  int colour = SpriteColour(*sprite, SpriteClassOf(*sprite));

  const int thickness = (sprite->cstat.hitscan || pic == TILE_SEENINE) ? LT_THICK : LT_NORM;
  const bool realcentre = sprite->cstat.realcentering;
  // A real-centred sprite's figure and circle take whatever line style, pattern and
  // thickness the previous drawing left set; the old program never set them for it,
  // and the plan's look (a dotted or thick cross after a one-way or thick wall) comes
  // from that.
  if (!realcentre) setlinestyle(LS_SOLID, 0, thickness);
  const bool erase = clearing != 0;
  if (erase) colour = 0;
  setcolor(colour);

  // Products formed exactly, the quotients truncated toward zero.
  const int32_t w = static_cast<int32_t>(sprite->xrepeat) * Screen.spritewidth / 100;
  const int32_t h = static_cast<int32_t>(sprite->yrepeat) * Screen.spriteheight / 100;
  const int16_t sx = Low16(x1), sy = Low16(y1);

  if (pic == TILE_KEYCARD) {
    setfillstyle(FILL_SOLID, getcolor());
    bar(Sub16(sx, w), Sub16(sy, h), Add16(sx, w), Add16(sy, h));
  } else {
    line(Sub16(sx, w), Sub16(sy, h), Add16(sx, w), Add16(sy, h));
    line(Add16(sx, w), Sub16(sy, h), Sub16(sx, w), Add16(sy, h));
  }

  if (sprite->lotag == EFFECT_TELEPORTER && pic == TILE_EFFECT) {
    setcolor(erase ? 0 : Colors.teleporter);
    // Radius 300 / scale, the same value as the sprite width; a zero scale draws none.
    circle(sx, sy, Screen.scalex != 0 ? Low16(300 / Screen.scalex) : 0);
  }

  if (Screen.showspritedirs != 0 && Screen.scalex < 30) ShowDirArrow(sx, sy, sprite->ang, clearing);

  if (realcentre) {
    setlinestyle(LS_DOTTED, 0, thickness);
    // Nine tenths of the figure's half sizes, in extended precision (view/portable.h).
    const int16_t left = NineTenthsFrom(x1, w, -1);
    const int16_t right = NineTenthsFrom(x1, w, +1);
    const int16_t base = NineTenthsFrom(y1, h, +1);
    line(left, base, right, base);
  }
}

}  // namespace

void ShowSprite(const Tsprite* sprite, int16_t clearing) {
  RefreshSpans();
  DrawOneSprite(sprite, clearing);
}

namespace {

// Kept by angle (one entry per direction of 0..2047, other angles share them by their low bits):
// the extended-precision library calls were most of a redraw's time with arrows on, and a
// level's sprites face few directions. The values are the library's own for the same argument,
// so every arrow keeps its pixels. The player start's direction line takes the shaft's pair.
struct KeptTurns {
  int32_t key;  // the angle + 32769, 0 while the entry is empty
  ArrowTurns turns;
};
KeptTurns arrow_turns[2048];

const ArrowTurns& TurnsOf(int16_t ang) {
  KeptTurns& t = arrow_turns[static_cast<uint16_t>(ang) & 2047];
  const int32_t key = int32_t{ang} + 32769;
  if (t.key != key) t = {key, ArrowTurnsOf(ang)};
  return t.turns;
}

#if PLANVIEW_EXTENDED_IN_INTEGERS
// Where the arrows' arithmetic is emulated in integers, each angle also keeps the parts its
// arrow adds to a pixel at the current sprite size (view/portable.h): a redraw's arrows then
// cost a few integer sums each.
struct KeptSteps {
  int32_t key;   // as KeptTurns
  int32_t size;  // the sprite size + 32769
  ArrowSteps steps;
};
KeptSteps arrow_steps[2048];

ArrowEnds ArrowEndsAt(int16_t x, int16_t y, int16_t ang, int16_t size) {
  const ArrowTurns& turns = TurnsOf(ang);
  KeptSteps& k = arrow_steps[static_cast<uint16_t>(ang) & 2047];
  const int32_t key = int32_t{ang} + 32769, sizekey = int32_t{size} + 32769;
  if (k.key != key || k.size != sizekey) k = {key, sizekey, ArrowStepsOf(turns, size)};
  return ArrowEndsOfSteps(k.steps, turns, x, y, size);
}
#else
ArrowEnds ArrowEndsAt(int16_t x, int16_t y, int16_t ang, int16_t size) {
  return ArrowEndsOf(TurnsOf(ang), x, y, size);
}
#endif

}  // namespace

void ShowDirArrow(int16_t x, int16_t y, int16_t ang, int16_t clearing) {
  const ArrowEnds e = ArrowEndsAt(x, y, ang, Screen.spritewidth);
  setcolor(clearing != 0 ? 0 : PlanPaint >= 0 ? PlanPaint : DIRECTION_ARROW);  // a diff paints it too
  setlinestyle(LS_DOTTED, 0, LT_NORM);
  line(x, y, e.x2, e.y2);
  setlinestyle(LS_SOLID, 0, 0);
  line(e.x2, e.y2, e.x3, e.y3);
  line(e.x2, e.y2, e.x4, e.y4);
}

void DrawSprites(const Tsprite* sprite, uint16_t numsprites, int16_t spritelevel) {
  if (spritelevel <= 0) return;  // level 0 draws no sprite
  RefreshSpans();
  if (spritelevel >= 5) {  // every class is shown: no need to sort them
    for (int32_t i = 0; i < numsprites; ++i) DrawOneSprite(&sprite[i], 0);
    return;
  }
  for (int32_t i = 0; i < numsprites; ++i) {
    if (spritelevel >= SpriteLevelOf(sprite[i])) DrawOneSprite(&sprite[i], 0);
  }
}

void HideSprites(const Tsprite* sprite, uint16_t numsprites) {
  RefreshSpans();
  for (int32_t i = 0; i < numsprites; ++i) DrawOneSprite(&sprite[i], 1);
}

void HiLiteSprite(const Tsprite* sprite) { SpriteBox(sprite, Colors.spritebox); }

void UnHiLiteSprite(const Tsprite* sprite) { SpriteBox(sprite, 0); }

void ShowPlayerStart(const Tplayerstart* start, int16_t clearing) {
  const bool erase = clearing != 0;
  const int16_t w = StarHalf(Screen.spritewidth), h = StarHalf(Screen.spriteheight);
  // No visibility test: the star is drawn wherever the start lies.
  const int16_t sx = Low16(MapXScreenX(start->posx)), sy = Low16(MapYScreenY(start->posy));
  setlinestyle(LS_USER, 0xFEFE, LT_NORM);
  setcolor(erase ? 0 : START_STAR);
  line(Sub16(sx, w), Sub16(sy, h), Add16(sx, w), Add16(sy, h));
  line(Add16(sx, w), Sub16(sy, h), Sub16(sx, w), Add16(sy, h));
  line(Sub16(sx, w), sy, Add16(sx, w), sy);
  line(sx, Sub16(sy, h), sx, Add16(sy, h));

  const StartLine d = StartLineOf(TurnsOf(start->angle), w, h);
  setcolor(erase ? 0 : START_DIRECTION);
  setlinestyle(LS_SOLID, 0, 0);
  line(sx, sy, Add16(sx, d.dx), Sub16(sy, d.dy));
}

void MarkSprite(const Tsprite* sprite, int colour) {
  RefreshSpans();
  int32_t x1, y1;
  // Only a sprite the view shows: a mark far off the plan would wrap onto it.
  if (SpriteVisible(sprite, &x1, &y1)) SpriteBox(sprite, colour);
}
