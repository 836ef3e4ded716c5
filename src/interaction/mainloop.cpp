// The main loop: one input code per pass, the command bound to it, the pen, and the redraw.
#include "interaction/mainloop.h"

#include "interaction/diffview.h"
#include "interaction/fill.h"
#include "interaction/help.h"
#include "interaction/info.h"
#include "interaction/inspect.h"
#include "interaction/mouseu.h"
#include "interaction/navigate.h"
#include "interaction/overlays.h"
#include "interaction/planlabels.h"
#include "interaction/reload.h"
#include "interaction/select.h"
#include "map/insert.h"
#include "map/tiles.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/pointer.h"
#include "surface/graph.h"
#include "view/display.h"
#include "view/view.h"

namespace {

// Key codes of the command table.
constexpr int16_t KEY_ESC = 27, KEY_PEN = '*', KEY_PLUS = '+', KEY_EQUALS = '=', KEY_MINUS = '-',
                  KEY_SLASH = '/', KEY_QUERY = '?', KEY_INSERT = '8', KEY_RESETMOUSE = 'M',
                  KEY_SELECTSPRITES = 'S', KEY_DRAG = 'd', KEY_INFO = 'i', KEY_CLEARMETHOD = 'm',
                  KEY_SPRITELEVEL = 's', KEY_WALLLEVEL = 'w';
// The inspection keys, on codes the table above leaves unbound.
constexpr int16_t KEY_TAB = 9, KEY_LINKS = 'l', KEY_FIND = 'f', KEY_NEXT = 'n', KEY_PREVIOUS = 'N';
// The navigation keys.
constexpr int16_t KEY_CLIP = 'x', KEY_STATUS = 'c', KEY_HOME = 256 + scan::HOME,
                  KEY_HELP = 256 + scan::F1, KEY_RELOAD = 256 + scan::F5;
// Fill mode: the screen as large as the window (389).
constexpr int16_t KEY_FILL = 256 + scan::F11;
// The labels over the plan.
constexpr int16_t KEY_LABELS = 't';
// The diff's keys (planview --diff).
constexpr int16_t KEY_DIFF_NEXT = ']', KEY_DIFF_PREVIOUS = '[', KEY_DIFF_FLIP = 'v';

// A pass while the help panel shows: hover, the pen, the wheel and the middle button pause;
// the first key or click closes it and does nothing else, and the plan is drawn again.
bool HelpPass(Tmap* map, int16_t k) {
  const bool released = HelpPanel.lastbuttons != 0 && Mouseb == 0;
  HelpPanel.lastbuttons = Mouseb;
  PointerWheel();  // turned while the panel shows: dropped
  if (QuitRequested()) {
    HelpPanel.open = false;
    return true;  // closing the window still leaves
  }
  if (k < MOUSELEFT || released) {
    HelpPanel.open = false;
    HideMouse();
    const KeepDrawing keep;  // the panel's closing redraw leaves the pen as it was
    RedrawAll(map);
  }
  ShowMouse();
  return false;
}
constexpr int16_t KEY_UP = 256 + scan::UP, KEY_LEFT = 256 + scan::LEFT, KEY_RIGHT = 256 + scan::RIGHT,
                  KEY_DOWN = 256 + scan::DOWN;

// Ten screen pixels' worth of map units: scale * 1000 / 100 in 32-bit arithmetic. The
// product wraps as a 32-bit one would (it cannot, below the largest zoom-out scale).
int32_t PanStep(int32_t scale) {
  const auto product = static_cast<int32_t>(static_cast<uint32_t>(scale) * 1000u);
  return product / 100;
}

// centre + step with the 32-bit wrap made explicit: panning past the edge of the map
// range comes back at the other side instead of overflowing.
int32_t Pan(int32_t centre, int32_t step) {
  return static_cast<int32_t>(static_cast<uint32_t>(centre) + static_cast<uint32_t>(step));
}

int16_t Toggle(int16_t value) { return static_cast<int16_t>(1 - value); }

// The commands of the classic table that draw the plan again. After their redraw the drawing
// state is what the drawing left (the pen goes on in that colour), as it always was; a redraw
// that only an extra asked for puts back the state it found.
bool ClassicRedraw(int16_t k) {
  switch (k) {
    case KEY_PLUS:
    case KEY_EQUALS:
    case KEY_MINUS:
    case KEY_INSERT:
    case KEY_CLEARMETHOD:
    case KEY_SPRITELEVEL:
    case KEY_WALLLEVEL:
    case KEY_UP:
    case KEY_LEFT:
    case KEY_RIGHT:
    case KEY_DOWN:
    case MOUSERIGHT:
    case MOUSEBOTH:
      return true;
    default:
      return false;
  }
}

// The information line for the selected sprite, when there is one. The guard on the
// array keeps a stale selection (the map changed under it) from reading past the end.
void InfoForSelection(const Tmap* map) {
  if (Cursprite >= 0 && ValidSprite(map, Cursprite)) {
    SpriteInfo(&map->sprite[Cursprite], Cursprite);
  }
}

}  // namespace

bool MainLoopPass(Tmap* map) {
  int16_t done = 0;
  int16_t redraw = 0;
  int16_t k = GetInput();
  // Set when an information line cleared the strip, so the inspection's rows come back.
  bool strip_cleared = false;

  if (HelpPanel.open) return HelpPass(map, k);
  HelpPanel.lastbuttons = Mouseb;
  FillFollowWindow(map);  // the window's resizes since the last pass, as one

  // While the find prompt is open every key goes to it, and no key command runs; the pointer
  // codes still do. Closing the window still leaves.
  if (Inspect.prompt && k < MOUSELEFT) {
    if (QuitRequested()) {
      Inspect.prompt = false;
    } else {
      redraw = InspectPromptKey(map, k);
      k = 0;  // no command
    }
  }

  // With the clear method on, the plan is erased before the command changes the view:
  // the erase draws with the view of the last drawing.
  bool hidden = false;
  if (Screen.clearmethod != 0) {
    HideMouse();
    hidden = true;
    EraseOverlays(map);
    ClearScreen(map);
  }

  switch (k) {
    case KEY_ESC:
      done = 1;  // the rest of the pass still runs
      break;
    case KEY_PEN:
      moveto(Mousex, Mousey);
      setlinestyle(LS_SOLID, 0, LT_THICK);
      setcolor(14);
      break;
    case KEY_PLUS:
    case KEY_EQUALS:
      ZoomIn();
      redraw = 1;
      break;
    case KEY_MINUS:
      ZoomOut();
      redraw = 1;
      break;
    case KEY_SLASH:
    case KEY_QUERY:
      if (Inspect.mode != PICK_SPRITES) {
        // A new pick draws everything again; the same pick writes its lines again.
        redraw = InspectPickUnderPointer(map);
        if (redraw == 0) DrawInspectRows(map);
        break;
      }
      SelectSprite(map);  // selects whatever the setting of the hover selection
      InfoForSelection(map);
      strip_cleared = true;
      break;
    case KEY_INSERT:
      // An effect marker with the tags the old viewer gave it; it is not in the report,
      // which describes the level as loaded.
      CreateSprite(map, TILE_EFFECT, INSERT_LOTAG, INSERT_HITAG, Screen.centrex, Screen.centrey);
      FileWatch.inserted = true;  // a reload would drop it: the file watch asks first
      redraw = 1;
      break;
    case KEY_RESETMOUSE:
      InitMouse();  // the pointer comes back with the ShowMouse at the end of the pass
      break;
    case KEY_SELECTSPRITES:
      Screen.selectsprites = Toggle(Screen.selectsprites);
      break;
    case KEY_DRAG:
      Dragmap = Toggle(Dragmap);
      break;
    case KEY_INFO:
      if (Inspect.mode != PICK_SPRITES) {
        DrawInspectRows(map);
        break;
      }
      InfoForSelection(map);
      strip_cleared = true;
      break;
    case KEY_CLEARMETHOD:
      Screen.clearmethod = Screen.clearmethod == 0 ? 1 : 0;
      setcolor(7);
      if (Screen.clearmethod != 0) {
        outtextxy(1, 1, "Clear method on!");
        ClearScreen(map);
      }
      redraw = 1;
      break;
    case KEY_SPRITELEVEL:
      Screen.spritelevel = static_cast<int16_t>((Screen.spritelevel + 1) % 6);
      // Written over the plan's corner; with the clear method off the redraw this command asks
      // for wipes it at once, as it always did.
      ConHome();
      ConPrintf("Sprite level %d", Screen.spritelevel);
      redraw = 1;
      break;
    case KEY_WALLLEVEL:
      Screen.walllevel = static_cast<int16_t>((Screen.walllevel + 1) % 3);
      ConHome();  // as the sprite level's message, it vanishes with the redraw
      ConPrintf("Wall level %d", Screen.walllevel);
      redraw = 1;
      break;
    case KEY_UP:
      Screen.centrey = Pan(Screen.centrey, -PanStep(Screen.scaley));
      redraw = 1;
      break;
    case KEY_LEFT:
      Screen.centrex = Pan(Screen.centrex, -PanStep(Screen.scalex));
      redraw = 1;
      break;
    case KEY_RIGHT:
      Screen.centrex = Pan(Screen.centrex, PanStep(Screen.scalex));
      redraw = 1;
      break;
    case KEY_DOWN:
      Screen.centrey = Pan(Screen.centrey, PanStep(Screen.scaley));
      redraw = 1;
      break;
    case MOUSELEFT:
      // Also the idle code: with the hover selection on, the selection follows the pointer
      // (the pick, in the walls and sectors modes), unless links hold it still.
      if (Screen.selectsprites == 0 || Inspect.linked) break;
      if (Inspect.mode != PICK_SPRITES) {
        redraw = InspectHover(map);
        break;
      }
      if (ShowSelection(map, SpriteUnderPointer(map)) != 0) strip_cleared = true;
      break;
    case KEY_TAB:
      redraw = InspectNextMode(map);
      break;
    case KEY_LINKS:
      redraw = InspectToggleLinks(map);
      break;
    case KEY_FIND:
      InspectOpenPrompt();
      DrawInspectRows(map);
      break;
    case KEY_NEXT:
      redraw = InspectStepMatch(map, 1);
      break;
    case KEY_PREVIOUS:
      redraw = InspectStepMatch(map, -1);
      break;
    case KEY_CLIP:
      redraw = ToggleClip();
      break;
    case KEY_STATUS:
      ToggleStatus(map);
      break;
    case KEY_LABELS:
      redraw = CycleLabels();
      break;
    case KEY_HOME:
      redraw = FitView(map);
      break;
    case KEY_DIFF_NEXT:
      redraw = DiffViewStep(1);
      break;
    case KEY_DIFF_PREVIOUS:
      redraw = DiffViewStep(-1);
      break;
    case KEY_DIFF_FLIP:
      redraw = DiffViewFlip();
      break;
    case KEY_HELP:
      HelpPanel.open = true;
      HideMouse();
      DrawOverlay(map, OVERLAY_HELP);
      ShowMouse();
      break;
    case KEY_FILL:
      FillToggle(map);
      break;
    case KEY_RELOAD:
      FileWatch.watching = !FileWatch.page;  // from now on the file is watched too (not in the page)
      redraw = ReloadNow(map);
      break;
    case MOUSERIGHT:
      CentreMap(Mousex, Mousey);
      if (Dragmap == 0) {
        // Either Shift key zooms out instead.
        if ((ShiftFlags() & (SHIFTFLAG_RSHIFT | SHIFTFLAG_LSHIFT)) != 0) {
          ZoomOut();
        } else {
          ZoomIn();
        }
      }
      redraw = 1;
      break;
    case MOUSEBOTH:
      CentreMap(Mousex, Mousey);
      redraw = 1;
      break;
    default:
      break;  // unbound codes ('|' among them) do nothing here
  }

  // The wheel zooms at the pointer and the middle button pans, however many readings came: at
  // most one redraw per pass. The file watch looks in on quiet passes.
  if (!HelpPanel.open) {
    redraw |= WheelZoom(PointerWheel());
    redraw |= MiddlePan();
    if (k == MOUSELEFT) redraw |= WatchFile(map);
    if (k == MOUSELEFT) redraw |= DiffViewWatch(map, FileWatch.watching);
  }

  // The pen: the left button alone draws from the current position to the pointer.
  if (Mouseb == 1 && !HelpPanel.open) {
    HideMouse();
    lineto(Mousex, Mousey);
    ShowMouse();
  }

  if (redraw != 0 || Screen.clearmethod != 0) {
    // Hidden once per pass. The old loop tested the clear method after the command, so
    // the pass that switched it on redrew with the pointer showing and the pass that
    // switched it off hid it twice and left it hidden into the next pass.
    if (!hidden) HideMouse();
    if (Screen.clearmethod != 0 || ClassicRedraw(k)) {
      RedrawAll(map);
    } else {
      const KeepDrawing keep;
      RedrawAll(map);
    }
  } else if (strip_cleared) {
    DrawStripOverlays(map);
  } else {
    DrawStatus(map, false);  // follows the pointer: only its row, only when its text changed
  }
  ShowMouse();
  return done != 0;
}

void MainLoop(Tmap* map) {
  ResetInspect();  // a loop starts with no inspection, whatever an earlier loop left
  HelpPanel.lastbuttons = 0;
  while (!MainLoopPass(map)) {
  }
}
