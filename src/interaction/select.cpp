// Sprite selection: the hit test under the pointer, moving the highlight from one sprite to the
// next, and the information line and sector outline of a new selection.
#include "interaction/select.h"

#include "interaction/info.h"
#include "interaction/mouseu.h"
#include "view/display.h"
#include "view/sprites.h"
#include "view/view.h"
#include "view/walls.h"

namespace {
// Half the side of the hit square, in map units, whatever the zoom.
constexpr int64_t RANGE = 100;
// The largest index a 16-bit selection can hold.
constexpr int32_t MAXSELECT = 32767;
}  // namespace

int32_t GetSpriteNum(int32_t mapx, int32_t mapy, const Tmap* map) {
  // The differences are taken in 64 bits, so they are the true distances: a point near
  // one end of the 32-bit range never hits a sprite near the other end, as a wrapped
  // 32-bit difference would have made it. Adding RANGE and comparing unsigned folds the
  // two comparisons of |d| <= RANGE into one.
  const Tsprite* s = map->sprite;
  const int32_t n = map->numsprites;
  for (int32_t i = 0; i < n; ++i) {
    const uint64_t dx = static_cast<uint64_t>(static_cast<int64_t>(s[i].x) - mapx + RANGE);
    const uint64_t dy = static_cast<uint64_t>(static_cast<int64_t>(s[i].y) - mapy + RANGE);
    if (dx <= 2 * RANGE && dy <= 2 * RANGE) return i;  // the lowest index wins
  }
  return -1;
}

int32_t SpriteUnderPointer(const Tmap* map) {
  return GetSpriteNum(ScreenXMapX(Mousex), ScreenYMapY(Mousey), map);
}

int16_t MoveSelection(const Tmap* map, int32_t n) {
  const int16_t old = Cursprite;
  // A selection is 16 bits wide. A hit above 32767 would turn negative when narrowed, so
  // it counts as no hit: such a sprite cannot be selected, and the selection is dropped.
  Cursprite = (n >= 0 && n <= MAXSELECT && ValidSprite(map, n)) ? static_cast<int16_t>(n)
                                                                : int16_t{-1};

  if (Cursprite != old) {
    HideMouse();
    const PlanClip clip = BeginPlanClip();
    if (old >= 0 && ValidSprite(map, old)) {
      const Tsprite* was = &map->sprite[old];
      UnHiLiteSprite(was);
      ShowSprite(was, 0);
      // Only a real sector is redrawn; a sprite outside every sector had no outline.
      if (ValidSector(map, was->sectnum)) {
        HideSector(&map->sector[was->sectnum], map->wall, map->numwalls);
      }
    }
    if (Cursprite >= 0) {
      const Tsprite* now = &map->sprite[Cursprite];
      HiLiteSprite(now);
      ShowSprite(now, 0);
    }
    EndPlanClip(clip);
    ShowMouse();
  }
  return (Cursprite != old && Cursprite >= 0) ? 1 : 0;
}

int16_t SelectSprite(const Tmap* map) { return MoveSelection(map, SpriteUnderPointer(map)); }

int16_t ShowSelection(const Tmap* map, int32_t n) {
  if (MoveSelection(map, n) == 0) return 0;
  const Tsprite* s = &map->sprite[Cursprite];
  SpriteInfo(s, Cursprite);
  // A sprite outside every sector still gets its box and its line, but no outline.
  if (ValidSector(map, s->sectnum)) ShowSector(&map->sector[s->sectnum], map->wall, map->numwalls);
  return 1;
}
