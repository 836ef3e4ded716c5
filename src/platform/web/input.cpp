// The pointer and keys the page feeds in, read the way the DOS mouse driver and console gave them.
#include <time.h>

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/pointer.h"
#include "platform/web/web.h"

namespace {

// A page event in the order it came: pointer moves and buttons, key presses (with the codes
// they give), the shift state of a key going up, the wheel.
enum class Kind : uint8_t { MOVE, PRESS, RELEASE, KEY, SHIFT, WHEEL };
struct Event {
  Kind kind;
  int16_t x, y;        // MOVE, PRESS, RELEASE: screen pixels
  int16_t bit;         // PRESS, RELEASE: the button's bit
  uint8_t shift;       // KEY, SHIFT: the BIOS shift flags
  int32_t fine;        // WHEEL: fine steps
  std::vector<int> codes;  // KEY: the DOS codes it gives
};

std::deque<Event>& Queue() {
  static auto* q = new std::deque<Event>;  // lives to the end
  return *q;
}

struct PointerState {
  bool seen = false;  // until the pointer is seen it is at the screen's centre, whatever its size
  int16_t x = 0, y = 0;
  int16_t buttons = 0;
};
PointerState ptr;
uint8_t shift_flags = 0;
WheelFold wheel_fold{0};
int32_t wheel_notches = 0;  // whole notches read but not yet taken

int16_t Clamp(int v, int lo, int hi) { return static_cast<int16_t>(v < lo ? lo : v > hi ? hi : v); }

PointerEvent Plain(const Event& e) {
  switch (e.kind) {
    case Kind::PRESS: return {PointerKind::PRESS, e.bit};
    case Kind::RELEASE: return {PointerKind::RELEASE, e.bit};
    default: return {PointerKind::OTHER, 0};
  }
}

// Takes one event into the state, all but its effect on the buttons (FoldPointerEvents).
void Take(const Event& e) {
  switch (e.kind) {
    case Kind::MOVE:
    case Kind::PRESS:
    case Kind::RELEASE:
      ptr.seen = true;
      ptr.x = e.x;
      ptr.y = e.y;
      return;
    case Kind::KEY:
      shift_flags = e.shift;
      for (int c : e.codes) KeyQueue(c);
      return;
    case Kind::SHIFT: shift_flags = e.shift; return;
    case Kind::WHEEL: {
      const int32_t n = FoldWheel(&wheel_fold, e.fine);
      AddWheelNotches(&wheel_notches, n);
      return;
    }
  }
}

int16_t ButtonBit(int button) {
  // The page's button numbers: 0 main (left), 1 auxiliary (middle), 2 secondary (right).
  switch (button) {
    case 0: return 1;
    case 2: return 2;
    case 1: return 4;
    default: return 0;
  }
}

}  // namespace

bool WebInputWaiting() { return !Queue().empty(); }

void PointerReset() { PointerHidesReset(); }  // the buttons and the position stay

void PointerScreenResized(int old_w, int old_h) {
  // The positions still queued were taken on the canvas as it showed the old screen.
  for (Event& e : Queue()) {
    if (e.kind != Kind::MOVE && e.kind != Kind::PRESS && e.kind != Kind::RELEASE) continue;
    e.x = PointerRescale(e.x, old_w, VideoW);
    e.y = PointerRescale(e.y, old_h, VideoH);
  }
  if (!ptr.seen) return;  // still at the centre, of the new screen now
  ptr.x = PointerRescale(ptr.x, old_w, VideoW);
  ptr.y = PointerRescale(ptr.y, old_h, VideoH);
}

void PointerRead(int16_t* buttons, int16_t* x, int16_t* y) {
  // The events waiting join this reading as far as FoldPointerEvents lets them: a click
  // within one frame still gives its press and its release to two readings.
  std::deque<Event>& q = Queue();
  PointerFold fold{ptr.buttons, 0};
  std::vector<PointerEvent> plain;
  plain.reserve(q.size());
  for (const Event& e : q) plain.push_back(Plain(e));
  const size_t taken = FoldPointerEvents(&fold, plain.data(), plain.size());
  for (size_t i = 0; i < taken; ++i) {
    Take(q.front());
    q.pop_front();
  }
  ptr.buttons = fold.buttons;
  *buttons = ptr.buttons;
  *x = ptr.seen ? ptr.x : VideoCentreX();
  *y = ptr.seen ? ptr.y : VideoCentreY();
}

uint8_t ShiftFlags() { return shift_flags; }

int16_t PointerWheel() { return TakeWheelNotches(&wheel_notches); }

int64_t ClockMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// ---- What the page calls ----

// The pointer moved to (x, y) on the screen (clamped to the screen's size now).
WEB_EXPORT("pv_pointer_move") void WebPointerMove(int x, int y) {
  Queue().push_back({Kind::MOVE, Clamp(x, 0, VideoW - 1), Clamp(y, 0, VideoH - 1), 0, 0, 0, {}});
}
// A button (the page's number) went down (down != 0) or up at (x, y).
WEB_EXPORT("pv_pointer_button") void WebPointerButton(int button, int down, int x, int y) {
  Queue().push_back({down ? Kind::PRESS : Kind::RELEASE, Clamp(x, 0, VideoW - 1), Clamp(y, 0, VideoH - 1),
                     ButtonBit(button), 0, 0, {}});
}
// The wheel turned by fine steps (WHEEL_FINE a notch, + away from the user).
WEB_EXPORT("pv_wheel") void WebWheel(int fine) { Queue().push_back({Kind::WHEEL, 0, 0, 0, 0, fine, {}}); }
// A key went down: its USB HID usage, the layout's unshifted character on it (0: none), the
// KEYMOD_ modifiers, the BIOS shift flags, and the text it types (UTF-8, may be empty).
// Returns how many codes it gave.
WEB_EXPORT("pv_key_down")
int WebKeyDown(int usage, int layout_char, unsigned mods, int shift, const char* text) {
  Event e{Kind::KEY, 0, 0, 0, static_cast<uint8_t>(shift), 0, {}};
  int codes[2];
  const int n = DosKeyCodes(usage, layout_char, mods, codes);
  for (int i = 0; i < n; ++i) e.codes.push_back(codes[i]);
  // The browser gives a key's text with its press; the text of a key that gives codes of its
  // own (Tab, Enter, Esc, Ctrl with a letter) is the console's through those codes alone.
  if (n == 0 && text && DosTextPasses(mods)) DosTextCodes(text, &e.codes);
  const int given = static_cast<int>(e.codes.size());
  Queue().push_back(std::move(e));
  return given;
}
// A key went up: the BIOS shift flags after it.
WEB_EXPORT("pv_key_up") void WebKeyUp(int shift) {
  Queue().push_back({Kind::SHIFT, 0, 0, 0, static_cast<uint8_t>(shift), 0, {}});
}

// The page's key table, which the page reads from here instead of keeping a copy: one line per
// entry, "key CODE USAGE" for the browser's KeyboardEvent.code names and the USB HID usage
// DosKeyCodes takes, "mod NAME BIT" for the KEYMOD_ bits and "flag NAME BIT" for the BIOS shift
// flags the page passes with a key. Built once; NUL-terminated.
WEB_EXPORT("pv_key_table") const char* WebKeyTable() {
  static const std::string table = [] {
    std::string t;
    auto add = [&t](const char* kind, const std::string& name, int value) {
      t += kind;
      t += ' ';
      t += name;
      t += ' ';
      t += std::to_string(value);
      t += '\n';
    };
    const struct {
      const char* code;
      int usage;
    } keys[] = {
        {"Enter", hid::ENTER},
        {"Escape", hid::ESCAPE},
        {"Backspace", hid::BACKSPACE},
        {"Tab", hid::TAB},
        {"Space", hid::SPACE},
        {"Minus", hid::MINUS},
        {"Equal", hid::EQUALS},
        {"BracketLeft", hid::LEFTBRACKET},
        {"BracketRight", hid::RIGHTBRACKET},
        {"Backslash", hid::BACKSLASH},
        {"IntlHash", hid::NONUS_HASH},
        {"Semicolon", hid::SEMICOLON},
        {"Quote", hid::APOSTROPHE},
        {"Backquote", hid::GRAVE},
        {"Comma", hid::COMMA},
        {"Period", hid::PERIOD},
        {"Slash", hid::SLASH},
        {"CapsLock", hid::CAPSLOCK},
        {"PrintScreen", hid::PRINTSCREEN},
        {"ScrollLock", hid::SCROLLLOCK},
        {"Pause", hid::PAUSE},
        {"Insert", hid::INSERT},
        {"Home", hid::HOME},
        {"PageUp", hid::PAGEUP},
        {"Delete", hid::DELETE},
        {"End", hid::END},
        {"PageDown", hid::PAGEDOWN},
        {"ArrowRight", hid::RIGHT},
        {"ArrowLeft", hid::LEFT},
        {"ArrowDown", hid::DOWN},
        {"ArrowUp", hid::UP},
        {"NumLock", hid::NUMLOCK},
        {"NumpadDivide", hid::KP_DIVIDE},
        {"NumpadMultiply", hid::KP_MULTIPLY},
        {"NumpadSubtract", hid::KP_MINUS},
        {"NumpadAdd", hid::KP_PLUS},
        {"NumpadEnter", hid::KP_ENTER},
        {"Numpad0", hid::KP_0},
        {"NumpadDecimal", hid::KP_PERIOD},
        {"IntlBackslash", hid::NONUS_BACKSLASH},
        {"ContextMenu", hid::APPLICATION},
        {"NumpadEqual", hid::KP_EQUALS},
        {"ControlLeft", hid::LCTRL},
        {"ShiftLeft", hid::LSHIFT},
        {"AltLeft", hid::LALT},
        {"MetaLeft", hid::LGUI},
        {"ControlRight", hid::RCTRL},
        {"ShiftRight", hid::RSHIFT},
        {"AltRight", hid::RALT},
        {"MetaRight", hid::RGUI},
    };
    for (const auto& k : keys) add("key", k.code, k.usage);
    for (int i = 0; i <= hid::Z - hid::A; ++i) add("key", std::string("Key") + static_cast<char>('A' + i), hid::A + i);
    // The digit row runs 1 to 9 then 0, as the keys lie; the keypad's digits 1 to 9 likewise.
    for (int i = 1; i <= 9; ++i) {
      add("key", "Digit" + std::to_string(i), hid::DIGIT_1 + i - 1);
      add("key", "Numpad" + std::to_string(i), hid::KP_1 + i - 1);
    }
    add("key", "Digit0", hid::DIGIT_0);
    for (int i = 1; i <= 10; ++i) add("key", "F" + std::to_string(i), hid::F1 + i - 1);
    add("key", "F11", hid::F11);
    add("key", "F12", hid::F12);
    add("mod", "shift", KEYMOD_SHIFT);
    add("mod", "ctrl", KEYMOD_CTRL);
    add("mod", "lalt", KEYMOD_LALT);
    add("mod", "numlock", KEYMOD_NUMLOCK);
    add("mod", "altgr", KEYMOD_ALTGR);
    add("mod", "super", KEYMOD_SUPER);
    add("flag", "rshift", SHIFTFLAG_RSHIFT);
    add("flag", "lshift", SHIFTFLAG_LSHIFT);
    add("flag", "ctrl", SHIFTFLAG_CTRL);
    add("flag", "alt", SHIFTFLAG_ALT);
    add("flag", "numlock", SHIFTFLAG_NUMLOCK);
    add("flag", "capslock", SHIFTFLAG_CAPSLOCK);
    return t;
  }();
  return table.c_str();
}
