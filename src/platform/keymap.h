// Turning the window system's key presses and typed text into the codes the DOS console delivered.
#pragma once

#include <cstdint>
#include <vector>

// Physical keys by their USB HID keyboard usage, the numbering window systems report.
namespace hid {
constexpr int ENTER = 40, ESCAPE = 41, BACKSPACE = 42, TAB = 43;
constexpr int F1 = 58, F10 = 67, F11 = 68, F12 = 69;
constexpr int INSERT = 73, HOME = 74, PAGEUP = 75, DELETE = 76, END = 77, PAGEDOWN = 78;
constexpr int RIGHT = 79, LEFT = 80, DOWN = 81, UP = 82;
constexpr int KP_ENTER = 88, KP_1 = 89, KP_9 = 97, KP_0 = 98, KP_PERIOD = 99;
}  // namespace hid

// Modifier state of a key press.
constexpr unsigned KEYMOD_SHIFT = 1, KEYMOD_CTRL = 2, KEYMOD_ALT = 4, KEYMOD_NUMLOCK = 8;

// The codes of a key press that types no character of its own: Esc, Enter, Tab, Backspace,
// cursor and function keys (0 then the scan code), Ctrl with a letter. `layout_char` is the
// character the layout puts on the key unshifted ('a' to 'z' for letters), 0 when none.
// Writes up to two codes and returns how many (0: the key's character arrives as typed text,
// or the key gave nothing on the console).
int DosKeyCodes(int usage, int layout_char, unsigned mods, int codes[2]);

// The codes of typed text (UTF-8): ASCII as typed, other characters through code page 437;
// characters the console could not deliver are dropped. Appends to *out.
void DosTextCodes(const char* utf8, std::vector<int>* out);
