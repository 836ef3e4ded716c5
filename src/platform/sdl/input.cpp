// The pointer and keyboard of the window, read the way the DOS mouse driver and console gave them.
#include <SDL.h>

#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/pointer.h"
#include "platform/sdl/window.h"

// The key table is written in USB HID usages, which is how the window system numbers keys.
static_assert(SDL_SCANCODE_UP == hid::UP && SDL_SCANCODE_F1 == hid::F1 && SDL_SCANCODE_KP_1 == hid::KP_1 &&
              SDL_SCANCODE_ESCAPE == hid::ESCAPE && SDL_SCANCODE_KP_PERIOD == hid::KP_PERIOD &&
              SDL_SCANCODE_INSERT == hid::INSERT && SDL_SCANCODE_F12 == hid::F12);

namespace {

struct PointerState {
  int16_t x = 320, y = 240;  // last position, screen pixels; the centre until the pointer is seen
  int16_t buttons = 0;
};

PointerState ptr;
uint8_t shift_flags = 0;
WheelFold wheel_fold{0};
int32_t wheel_notches = 0;  // whole notches read but not yet taken

uint8_t FlagsFor(Uint16 mod) {
  uint8_t f = 0;
  if (mod & KMOD_RSHIFT) f |= SHIFTFLAG_RSHIFT;
  if (mod & KMOD_LSHIFT) f |= SHIFTFLAG_LSHIFT;
  if (mod & KMOD_CTRL) f |= SHIFTFLAG_CTRL;
  if (mod & KMOD_ALT) f |= SHIFTFLAG_ALT;
  if (mod & KMOD_NUM) f |= SHIFTFLAG_NUMLOCK;
  if (mod & KMOD_CAPS) f |= SHIFTFLAG_CAPSLOCK;
  return f;
}

unsigned KeyMods(Uint16 mod) {
  unsigned m = 0;
  if (mod & KMOD_SHIFT) m |= KEYMOD_SHIFT;
  if (mod & KMOD_CTRL) m |= KEYMOD_CTRL;
  if (mod & KMOD_LALT) m |= KEYMOD_LALT;
  if (mod & (KMOD_RALT | KMOD_MODE)) m |= KEYMOD_ALTGR;
  if (mod & KMOD_GUI) m |= KEYMOD_SUPER;
  if (mod & KMOD_NUM) m |= KEYMOD_NUMLOCK;
  return m;
}

// Whether the text the window system types for the last key press may reach the console. The
// text arrives as an event of its own right after its key press, which carries the modifiers.
bool text_passes = true;

int16_t ButtonBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

// The event as the button folding sees it.
PointerEvent PlainEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: return {PointerKind::PRESS, ButtonBit(e.button.button)};
    case SDL_MOUSEBUTTONUP: return {PointerKind::RELEASE, ButtonBit(e.button.button)};
    default: return {PointerKind::OTHER, 0};
  }
}

// Takes one event into the state, all but its effect on the buttons (FoldPointerEvents).
void TakeEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      DisplayPointToScreen(e.motion.x, e.motion.y, &ptr.x, &ptr.y);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      DisplayPointToScreen(e.button.x, e.button.y, &ptr.x, &ptr.y);
      return;
    case SDL_KEYDOWN: {
      shift_flags = FlagsFor(e.key.keysym.mod);
      int codes[2];
      SDL_Keycode sym = e.key.keysym.sym;
      int layout_char = sym > 0 && sym < 128 ? static_cast<int>(sym) : 0;
      const unsigned mods = KeyMods(e.key.keysym.mod);
      text_passes = DosTextPasses(mods);
      int n = DosKeyCodes(e.key.keysym.scancode, layout_char, mods, codes);
      for (int i = 0; i < n; ++i) KeyQueue(codes[i]);
      return;
    }
    case SDL_KEYUP:
      shift_flags = FlagsFor(e.key.keysym.mod);
      // Text that comes without a key press of its own (an input method's) goes by the
      // modifiers still held.
      text_passes = DosTextPasses(KeyMods(e.key.keysym.mod));
      return;
    case SDL_TEXTINPUT: {
      if (!text_passes) return;
      std::vector<int> codes;
      DosTextCodes(e.text.text, &codes);
      for (int c : codes) KeyQueue(c);
      return;
    }
    case SDL_MOUSEWHEEL: {
      // The fine reading where the system gives one, so a touchpad's small moves add up.
      float y = e.wheel.preciseY;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      const float fine = y * static_cast<float>(WHEEL_FINE);
      const int32_t f = !(fine == fine)  ? 0  // a NaN reading moves nothing
                        : fine > 1e6f    ? 1000000
                        : fine < -1e6f   ? -1000000
                                         : static_cast<int32_t>(fine);
      const int32_t n = FoldWheel(&wheel_fold, f);
      AddWheelNotches(&wheel_notches, n);
      return;
    }
    case SDL_QUIT:
      // Closing the window leaves the viewer as Esc does, so the report is still printed.
      KeyQueueQuit();
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: DisplayNoteResize(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: DisplayNeedsRepaint(); break;
        default: break;
      }
      return;
    default: return;
  }
}

// Takes the queued events into the reading, as many as FoldPointerEvents lets join it. True
// when any event was waiting.
bool TakeQueued(PointerFold* fold) {
  SDL_PumpEvents();
  constexpr int BATCH = 64;
  SDL_Event batch[BATCH];
  PointerEvent plain[BATCH];
  bool waiting = false;
  for (;;) {
    const int n = SDL_PeepEvents(batch, BATCH, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (n <= 0) break;
    waiting = true;
    for (int i = 0; i < n; ++i) plain[i] = PlainEvent(batch[i]);
    const int taken = static_cast<int>(FoldPointerEvents(fold, plain, static_cast<size_t>(n)));
    // The events folded leave the queue, front first, as they were peeked.
    const int got =
        taken > 0 ? SDL_PeepEvents(batch, taken, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) : 0;
    for (int i = 0; i < got; ++i) TakeEvent(batch[i]);
    if (taken < n || got < taken) break;
  }
  return waiting;
}

// The system cursor follows the hide depth as it stands when a pass is shown, so the hides
// around each pass's drawing do not make it flicker.
void SyncCursor() {
  const int want = PointerHideDepth() == 0 ? SDL_ENABLE : SDL_DISABLE;
  if (SDL_ShowCursor(SDL_QUERY) != want) SDL_ShowCursor(want);
}

}  // namespace

void PointerScreenResized(int old_w, int old_h) {
  ptr.x = PointerRescale(ptr.x, old_w, VideoW);
  ptr.y = PointerRescale(ptr.y, old_h, VideoH);
}

void PointerReset() {
  // The buttons and the position are the hardware's and stay as they are.
  PointerHidesReset();
  if (DisplayIsOpen()) SyncCursor();
}

void PointerRead(int16_t* buttons, int16_t* x, int16_t* y) {
  if (DisplayIsOpen()) {
    DisplayPresent();
    SyncCursor();
    PointerFold fold{ptr.buttons, 0};
    // Nothing happened and nothing waits to be read: sleep until an event or one frame has
    // passed, so an idle viewer costs next to nothing and the loop itself never blocks.
    SDL_Event e;
    if (!TakeQueued(&fold) && !KeyWaiting() && SDL_WaitEventTimeout(&e, DisplayFrameMs())) {
      const PointerEvent first = PlainEvent(e);
      FoldPointerEvents(&fold, &first, 1);  // the first event of a reading always joins it
      TakeEvent(e);
      TakeQueued(&fold);
    }
    ptr.buttons = fold.buttons;
  }
  *buttons = ptr.buttons;
  *x = ptr.x;
  *y = ptr.y;
}

uint8_t ShiftFlags() { return shift_flags; }

int16_t PointerWheel() { return TakeWheelNotches(&wheel_notches); }

int64_t ClockMs() { return static_cast<int64_t>(SDL_GetTicks64()); }
