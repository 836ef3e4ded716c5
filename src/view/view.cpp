// View state, colour table, graphics start-up, the map/pixel mappings and the zoom steps.
#include "view/view.h"

#include <cstdint>

#include "platform/console.h"
#include "surface/graph.h"
#include "view/portable.h"

Tscreen Screen;
Tcolors Colors;
int16_t PlanPaint = -1;
int16_t Cursprite = -1;

namespace {

// 32-bit signed arithmetic with the two's-complement wrap of the old program's long
// type, done in unsigned so that no step can overflow.
inline int32_t Add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t Mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Quotient truncated toward zero. A zero scale (the view before start-up) maps every
// point to the centre instead of trapping; the one quotient that leaves 32 bits
// (INT32_MIN / -1) wraps as the sum above does.
inline int32_t Div32(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return Sub32(0, a);
  return a / b;
}

// The mappings divide by the scale for every point they place, and the scale rarely
// changes: its reciprocal is kept, and a quotient is a multiply-high of the magnitude.
// With m = ceil(2^64 / d) and n < 2^32, n * m / 2^64 exceeds n / d by less than 2^-32,
// while the fraction of n / d stays at least 1 / d below the next whole number, so the
// quotient is exactly trunc(n / d).
struct Reciprocal {
  int32_t divisor;  // 0: none worked out yet
  uint64_t m;
};
Reciprocal recipx, recipy;

inline int32_t DivScale(int32_t a, int32_t b, Reciprocal* rc) {
  if (b < 2) return Div32(a, b);
  if (rc->divisor != b) {
    rc->divisor = b;
    rc->m = UINT64_MAX / static_cast<uint64_t>(b) + 1;
  }
  // The magnitude and the sign put back by a mask: points fall either side of the centre
  // at random, so a branch on the sign would often be guessed wrong.
  const uint32_t neg = static_cast<uint32_t>(a >> 31);  // all ones below zero
  const uint32_t n = (static_cast<uint32_t>(a) ^ neg) - neg;
  __extension__ typedef unsigned __int128 Wide;
  const uint32_t q = static_cast<uint32_t>((static_cast<Wide>(n) * rc->m) >> 64);
  return static_cast<int32_t>((q ^ neg) - neg);  // q <= 2^30
}

// Half the plan area's width and height, formed in 16 bits and truncated toward zero.
inline int16_t HalfWidth() {
  return static_cast<int16_t>(static_cast<int16_t>(Screen.mapright - Screen.mapleft) / 2);
}
inline int16_t HalfHeight() {
  return static_cast<int16_t>(static_cast<int16_t>(Screen.mapbottom - Screen.maptop) / 2);
}

// 300 map units in pixels at the given scale, kept as the 16-bit field holds it.
inline int16_t SpriteSize(int32_t scale) { return static_cast<int16_t>(Div32(300, scale)); }

// One zoom-in step of one axis: five sixths, the remainder dropped. Formed in 64 bits
// so that a scale written into the view from outside cannot overflow the product.
inline int32_t ZoomInStep(int32_t scale) {
  return static_cast<int32_t>(static_cast<int64_t>(scale) * 5 / 6);
}

// One zoom-out step of one axis: six fifths, the remainder dropped, but always at least
// one more than before and never past MAXSCALE. The plain six fifths left scales 2, 3
// and 4 where they were (12/5, 18/5, 24/5), so a view zoomed in that far could never
// be zoomed out again, and its product left 32 bits after some 88 steps.
inline int32_t ZoomOutStep(int32_t scale) {
  int64_t next = static_cast<int64_t>(scale) * 6 / 5;
  if (next < static_cast<int64_t>(scale) + 1) next = static_cast<int64_t>(scale) + 1;
  if (next < 2) next = 2;
  if (next > MAXSCALE) next = MAXSCALE;
  return static_cast<int32_t>(next);
}

// The span of offsets d whose pixel trunc(d / scale) + base lies strictly between lo and
// hi. With a scale of 2 or more the quotient stays within 2^30, so the sum cannot wrap,
// and trunc(d / scale) grows with d: the offsets form one run, found from its two ends.
void SpanSet(Tspan* span, int32_t scale, int32_t base, int32_t lo, int32_t hi) {
  span->set = true;
  span->scale = scale;
  span->lo = lo;
  span->hi = hi;
  span->exact = scale < 2;
  if (span->exact) return;
  const int64_t s = scale;
  // Quotients wanted: qa .. qb. No quotient lies beyond 2^30, so clamping them first keeps
  // the products below inside 64 bits without changing the run.
  constexpr int64_t kLimit = int64_t{1} << 31;
  auto clampq = [](int64_t q) { return q < -kLimit ? -kLimit : q > kLimit ? kLimit : q; };
  const int64_t qa = clampq(static_cast<int64_t>(lo) - base + 1);
  const int64_t qb = clampq(static_cast<int64_t>(hi) - base - 1);
  // Smallest d with trunc(d / s) >= qa, largest with trunc(d / s) <= qb.
  int64_t dmin = qa >= 1 ? qa * s : (qa - 1) * s + 1;
  int64_t dmax = qb >= 0 ? (qb + 1) * s - 1 : qb * s;
  if (dmin < INT32_MIN) dmin = INT32_MIN;
  if (dmax > INT32_MAX) dmax = INT32_MAX;
  if (qa > qb || dmin > dmax) {
    dmin = 1;
    dmax = 0;
  }
  span->dmin = static_cast<int32_t>(dmin);
  span->dmax = static_cast<int32_t>(dmax);
}

}  // namespace

void ResetView() {
  Screen = Tscreen{};
  Colors = Tcolors{};
  PlanPaint = -1;
  Cursprite = -1;
  recipx = Reciprocal{};
  recipy = Reciprocal{};
}

void SpanSetX(Tspan* span, int32_t lo, int32_t hi) {
  span->edge1 = Screen.mapleft;
  span->edge2 = Screen.mapright;
  SpanSet(span, Screen.scalex, HalfWidth() + Screen.mapleft, lo, hi);
}

void SpanSetY(Tspan* span, int32_t lo, int32_t hi) {
  span->edge1 = Screen.maptop;
  span->edge2 = Screen.mapbottom;
  SpanSet(span, Screen.scaley, HalfHeight() + Screen.maptop, lo, hi);
}

void FollowScreenSize() {
  Screen.maxx = static_cast<int16_t>(getmaxx());
  Screen.maxy = static_cast<int16_t>(getmaxy());
  Screen.mapright = static_cast<int16_t>(Screen.maxx - 5);
  Screen.mapbottom = static_cast<int16_t>(Screen.maxy - 100);
}

void InitScreen(const Tplayerstart* pstart) {
  if (Screen.Usinggraph != 0) {
    int16_t result = LoadGraph();
    if (result != 0) {
      ConPrintf("Problem loading graphics driver - ");
      ConPrintf("%s", grapherrormsg(result));
      ConExit(2);
    }
    Screen.maxx = static_cast<int16_t>(getmaxx());
    Screen.maxy = static_cast<int16_t>(getmaxy());
  }
  Screen.centrex = pstart->posx;
  Screen.centrey = pstart->posy;
  Screen.mapleft = 5;
  Screen.maptop = 5;
  Screen.mapright = static_cast<int16_t>(Screen.maxx - 5);
  Screen.mapbottom = static_cast<int16_t>(Screen.maxy - 100);
  Screen.scalex = 50;
  Screen.scaley = 50;
  Screen.showspritedirs = 1;
  Screen.selectsprites = 1;
  // The screen is cleared whole until a command switches the method (it starts zero;
  // set again so that a second start-up in one process begins the same way).
  Screen.clearmethod = 0;
  // Zoomed in and out once: the truncating steps leave 49, not 50, and the sprite
  // sizes 6. Every position the plan shows at start-up depends on this scale.
  ZoomIn();
  ZoomOut();
  Colors.solidwall = 15;
  Colors.doublewall = 4;
  Colors.mirror = 10;
  Colors.oneway = 14;
  Colors.maskable = 9;
  Colors.blockingwall = 13;
  Colors.enemy = 12;
  Colors.item = 10;
  Colors.rat = 3;
  Colors.se = 14;
  Colors.seenine = 6;
  Colors.netgames = 1;
  Colors.playerstart = 9;
  Colors.wallflat = 7;
  Colors.groundflat = 15;
  Colors.blockingsprite = 13;
  Colors.plainsprite = 11;
  Colors.sector = 10;
  Colors.teleporter = 11;
  Colors.spritebox = 12;
}

int16_t LoadGraph() {
  ConPrintf("Mem at the moment, %ld", static_cast<long>(ConFreeMemory()));
  int gd = GD_VGA, gm = GM_VGAHI;
  initgraph(&gd, &gm, "");
  return static_cast<int16_t>(graphresult());
}

int16_t InitGraphMode(int gm, int gd) {
  initgraph(&gd, &gm, "");
  return static_cast<int16_t>(graphresult());
}

// The quotient is truncated toward zero, not floored, as it always was: the centre column
// and row cover 2 * scale - 1 map values and every other one covers scale values. The hit
// test and the pointer centring go through the same mappings, so they agree with the plan.
int32_t MapXScreenX(int32_t mapx) {
  int32_t q = DivScale(Sub32(mapx, Screen.centrex), Screen.scalex, &recipx);
  return Add32(Add32(q, HalfWidth()), Screen.mapleft);
}

int32_t MapYScreenY(int32_t mapy) {
  int32_t q = DivScale(Sub32(mapy, Screen.centrey), Screen.scaley, &recipy);
  return Add32(Add32(q, HalfHeight()), Screen.maptop);
}

int32_t ScreenXMapX(int32_t screenx) {
  int32_t d = Sub32(Sub32(screenx, Screen.mapleft), HalfWidth());
  return Add32(Mul32(d, Screen.scalex), Screen.centrex);
}

int32_t ScreenYMapY(int32_t screeny) {
  int32_t d = Sub32(Sub32(screeny, Screen.maptop), HalfHeight());
  return Add32(Mul32(d, Screen.scaley), Screen.centrey);
}

// In the coprocessor's extended precision on every CPU (view/portable.h).
double Ang2Radians(int16_t angle) { return TurnRadians(angle); }

void ZoomIn() {
  // Only the horizontal scale is tested; both follow the same rule, so they stay equal.
  if (Screen.scalex < 3) return;
  Screen.scalex = ZoomInStep(Screen.scalex);
  Screen.scaley = ZoomInStep(Screen.scaley);
  Screen.spritewidth = SpriteSize(Screen.scalex);
  Screen.spriteheight = SpriteSize(Screen.scaley);
}

void ZoomOut() {
  Screen.scalex = ZoomOutStep(Screen.scalex);
  Screen.scaley = ZoomOutStep(Screen.scaley);
  Screen.spritewidth = SpriteSize(Screen.scalex);
  Screen.spriteheight = SpriteSize(Screen.scaley);
}

void CentreMap(int32_t x, int32_t y) {
  Screen.centrex = ScreenXMapX(x);
  Screen.centrey = ScreenYMapY(y);
}

void SetScale(int32_t scale) {
  if (scale < 2) scale = 2;
  if (scale > MAXSCALE) scale = MAXSCALE;
  Screen.scalex = scale;
  Screen.scaley = scale;
  Screen.spritewidth = SpriteSize(scale);
  Screen.spriteheight = SpriteSize(scale);
}
