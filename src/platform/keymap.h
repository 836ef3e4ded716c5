// Turning the window system's key presses and typed text into the codes the DOS console delivered,
// and its button events into the readings the polled DOS mouse driver gave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Physical keys by their USB HID keyboard usage, the numbering window systems report.
namespace hid {
constexpr int A = 4, Z = 29, DIGIT_1 = 30, DIGIT_0 = 39;
constexpr int ENTER = 40, ESCAPE = 41, BACKSPACE = 42, TAB = 43, SPACE = 44;
constexpr int MINUS = 45, EQUALS = 46, LEFTBRACKET = 47, RIGHTBRACKET = 48, BACKSLASH = 49;
constexpr int NONUS_HASH = 50;
constexpr int SEMICOLON = 51, APOSTROPHE = 52, GRAVE = 53, COMMA = 54, PERIOD = 55, SLASH = 56;
constexpr int CAPSLOCK = 57;
constexpr int F1 = 58, F10 = 67, F11 = 68, F12 = 69;
constexpr int PRINTSCREEN = 70, SCROLLLOCK = 71, PAUSE = 72;
constexpr int INSERT = 73, HOME = 74, PAGEUP = 75, DELETE = 76, END = 77, PAGEDOWN = 78;
constexpr int RIGHT = 79, LEFT = 80, DOWN = 81, UP = 82;
constexpr int NUMLOCK = 83, KP_DIVIDE = 84, KP_MULTIPLY = 85, KP_MINUS = 86, KP_PLUS = 87;
constexpr int KP_ENTER = 88, KP_1 = 89, KP_9 = 97, KP_0 = 98, KP_PERIOD = 99;
constexpr int NONUS_BACKSLASH = 100, APPLICATION = 101, KP_EQUALS = 103;
constexpr int LCTRL = 224, LSHIFT = 225, LALT = 226, LGUI = 227;
constexpr int RCTRL = 228, RSHIFT = 229, RALT = 230, RGUI = 231;
}  // namespace hid

// The scan codes the BIOS gave, after a 0, for the keys the viewer's commands take: the cursor
// block and the function keys (F2 to F10 follow F1 in order). The main loop reads them as
// 256 + the code.
namespace scan {
constexpr int F1 = 59, F5 = F1 + 4;
constexpr int HOME = 71, UP = 72, PAGEUP = 73, LEFT = 75, RIGHT = 77, END = 79, DOWN = 80, PAGEDOWN = 81;
constexpr int INSERT = 82, DELETE = 83;
constexpr int F11 = 133;  // the enhanced keyboard's F11 (F12 follows it), apart from F1..F10
}  // namespace scan

// Modifier state of a key press. KEYMOD_LALT is the left Alt, the console's Alt; KEYMOD_ALTGR
// is the right Alt or the layout's mode switch, which types the layout's further characters;
// KEYMOD_SUPER is the system key (left or right).
constexpr unsigned KEYMOD_SHIFT = 1, KEYMOD_CTRL = 2, KEYMOD_LALT = 4, KEYMOD_NUMLOCK = 8,
                   KEYMOD_ALTGR = 16, KEYMOD_SUPER = 32;

// The codes of a key press that types no character of its own: Esc, Enter, Tab, Backspace,
// cursor and function keys (0 then the scan code), Ctrl with a letter or [ \ ], left Alt with
// any key the BIOS gave an Alt code for (0 then that code). `layout_char` is the character the
// layout puts on the key unshifted ('a' to 'z' for letters), 0 when none. Writes up to two
// codes and returns how many (0: the key's character arrives as typed text, or the key gave
// nothing on the console). Super with any key gives nothing.
int DosKeyCodes(int usage, int layout_char, unsigned mods, int codes[2]);

// Whether the typed text of a key press made with these modifiers reaches the console: not
// with Super or left Alt held, nor with Ctrl unless AltGr is held too (the key then types the
// layout's character, as AltGr alone does).
bool DosTextPasses(unsigned mods);

// The codes of typed text (UTF-8): ASCII as typed, other characters through code page 437;
// characters the console could not deliver are dropped. Appends to *out.
void DosTextCodes(const char* utf8, std::vector<int>* out);

// ---- The pointer's buttons ----

// What a window event does to the pointer's buttons.
enum class PointerKind : uint8_t { OTHER, PRESS, RELEASE };

// A window event as the button folding sees it.
struct PointerEvent {
  PointerKind kind;
  int16_t bit;  // the button's bit (1 left, 2 right, 4 middle), 0 for a button the driver lacks
};

// One reading of the pointer: its buttons, and the bits this reading has changed so far.
struct PointerFold {
  int16_t buttons;
  int16_t changed;
};

// Takes the events from the front of the queue into the reading, up to the first press or
// release of a button this reading has already changed: a click whose press and release
// arrive together still gives two readings, as the polled driver saw them, while buttons let
// go together stay together. Returns how many events were taken (they leave the queue; the
// rest waits for the next reading).
size_t FoldPointerEvents(PointerFold* fold, const PointerEvent* events, size_t n);

// ---- The wheel ----

// Wheel movement in fine steps, WHEEL_FINE to a notch (a touchpad gives a fraction of one).
constexpr int32_t WHEEL_FINE = 120;
struct WheelFold {
  int32_t fine;  // the part of a notch not yet given out, -WHEEL_FINE < fine < WHEEL_FINE
};
// Adds a movement (+ away from the user) and gives the whole notches it completes, keeping
// the rest for the next movement; a change of direction starts again from the new movement.
int32_t FoldWheel(WheelFold* fold, int32_t fine);
// The whole notches a back end holds for PointerWheel: added up (bounded) and taken in one go.
void AddWheelNotches(int32_t* pending, int32_t notches);
int16_t TakeWheelNotches(int32_t* pending);
