// Pointer wrapper and input codes: the four pointer services, and keys and buttons folded into one code per poll.
#include "interaction/mouseu.h"

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"

int16_t Mousex = 320;  // the centre of the screen until the first reading
int16_t Mousey = 240;
int16_t Mouseb = 0;
int16_t Dragmap = 0;

namespace {
// The button bits of the reading before the current one. It belongs to GetInput alone;
// it sits here rather than inside GetInput so that ResetInput can put it back.
int16_t oldmouseb = 0;
}  // namespace

// The four services answer nothing the callers use: each returns 0, as the driver calls did.
int16_t InitMouse() {
  PointerReset();  // leaves the pointer hidden; the caller's ShowMouse brings it back
  return 0;
}

int16_t ShowMouse() {
  PointerShow();
  return 0;
}

int16_t HideMouse() {
  PointerHide();
  return 0;
}

int16_t GetMouseState() {
  int16_t buttons = 0, x = 0, y = 0;
  PointerRead(&buttons, &x, &y);
  Mouseb = buttons;
  Mousex = x;
  Mousey = y;
  return 0;
}

int16_t GetInput() {
  int16_t code = 0;
  oldmouseb = Mouseb;
  GetMouseState();

  // Click mode reports a button when every button has come up; drag mode reports it on
  // every reading while the left or the right button alone is held. Either way the code
  // names the buttons of the reading before, so in drag mode the first reading with a
  // button down gives nothing and letting one of two held buttons go gives "both".
  const bool clicked = Dragmap == 0 && Mouseb == 0 && oldmouseb != 0;
  const bool dragged = Dragmap == 1 && (Mouseb == 1 || Mouseb == 2);
  if (clicked || dragged) {
    switch (oldmouseb) {
      case 1: code = MOUSELEFT; break;
      case 2: code = MOUSERIGHT; break;
      case 3: code = MOUSEBOTH; break;
      default: break;  // no button, or the middle one among them: no code
    }
  }

  // A waiting key wins over the pointer event of the same reading, and that event is
  // lost: the viewer always behaved so, and a release pass with a key press is rare.
  // The console delivers bytes, so only the low 8 bits of a code count.
  if (KeyWaiting()) {
    int first = KeyRead() & 0xFF;
    if (first == 0) {
      int second = KeyRead() & 0xFF;
      code = static_cast<int16_t>(256 + second);
    } else {
      code = static_cast<int16_t>(first);
    }
  }

  // Nothing happened: the idle code, which is also the left button's; the main loop
  // relies on it to run the hover selection on every quiet pass.
  if (code == 0) code = MOUSELEFT;
  return code;
}

void ResetInput() {
  Mousex = VideoCentreX();
  Mousey = VideoCentreY();
  Mouseb = 0;
  Dragmap = 0;
  oldmouseb = 0;
}
