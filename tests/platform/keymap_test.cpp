// Key presses and typed text to DOS console codes.
#include "platform/keymap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct KeyCase {
  const char* what;
  int usage;
  int layout_char;
  unsigned mods;
  std::vector<int> codes;
};

// USB HID usages of keys that have no named constant in the table's header.
constexpr int USAGE_A = 4, USAGE_M = 16, USAGE_S = 22, USAGE_EQUALS = 46, USAGE_LEFTBRACKET = 47;
constexpr int USAGE_KP_5 = 93, USAGE_KP_8 = 96, USAGE_KP_2 = 90;

TEST(DosKeyCodes, GivesTheConsoleCodesOfKeysWithoutACharacter) {
  const KeyCase cases[] = {
      {"Esc", hid::ESCAPE, 27, 0, {27}},
      {"Esc with Shift", hid::ESCAPE, 27, KEYMOD_SHIFT, {27}},
      {"Enter", hid::ENTER, 13, 0, {13}},
      {"keypad Enter", hid::KP_ENTER, 13, KEYMOD_NUMLOCK, {13}},
      {"Ctrl+Enter", hid::ENTER, 13, KEYMOD_CTRL, {10}},
      {"Backspace", hid::BACKSPACE, 8, 0, {8}},
      {"Tab", hid::TAB, 9, 0, {9}},
      {"Shift+Tab", hid::TAB, 9, KEYMOD_SHIFT, {0, 15}},
      {"Up", hid::UP, 0, 0, {0, 72}},
      {"Left", hid::LEFT, 0, 0, {0, 75}},
      {"Right", hid::RIGHT, 0, 0, {0, 77}},
      {"Down", hid::DOWN, 0, 0, {0, 80}},
      {"Up with Shift", hid::UP, 0, KEYMOD_SHIFT, {0, 72}},
      {"Home", hid::HOME, 0, 0, {0, 71}},
      {"End", hid::END, 0, 0, {0, 79}},
      {"PgUp", hid::PAGEUP, 0, 0, {0, 73}},
      {"PgDn", hid::PAGEDOWN, 0, 0, {0, 81}},
      {"Ins", hid::INSERT, 0, 0, {0, 82}},
      {"Del", hid::DELETE, 127, 0, {0, 83}},
      {"Ctrl+Left", hid::LEFT, 0, KEYMOD_CTRL, {0, 115}},
      {"Ctrl+Right", hid::RIGHT, 0, KEYMOD_CTRL, {0, 116}},
      {"Ctrl+PgUp", hid::PAGEUP, 0, KEYMOD_CTRL, {0, 132}},
      {"F1", hid::F1, 0, 0, {0, 59}},
      {"F5", hid::F1 + 4, 0, 0, {0, 63}},
      {"F10", hid::F10, 0, 0, {0, 68}},
      {"Shift+F1", hid::F1, 0, KEYMOD_SHIFT, {0, 84}},
      {"Ctrl+F1", hid::F1, 0, KEYMOD_CTRL, {0, 94}},
      {"Alt+F10", hid::F10, 0, KEYMOD_ALT, {0, 113}},
      {"F11", hid::F11, 0, 0, {0, 133}},
      {"F12", hid::F12, 0, 0, {0, 134}},
      {"keypad 8, Num Lock off", USAGE_KP_8, 0, 0, {0, 72}},
      {"keypad 2, Num Lock off", USAGE_KP_2, 0, 0, {0, 80}},
      {"keypad 0, Num Lock off", hid::KP_0, 0, 0, {0, 82}},
      {"keypad point, Num Lock off", hid::KP_PERIOD, 0, 0, {0, 83}},
      {"keypad 9, Num Lock off", hid::KP_9, 0, 0, {0, 73}},
      {"keypad 5, Num Lock off: nothing", USAGE_KP_5, 0, 0, {}},
      // Digits arrive as typed text, so the key itself gives nothing.
      {"keypad 8, Num Lock on", USAGE_KP_8, 0, KEYMOD_NUMLOCK, {}},
      {"keypad 8, Num Lock off but Shift", USAGE_KP_8, 0, KEYMOD_SHIFT, {}},
      {"keypad 8, Num Lock on and Shift", USAGE_KP_8, 0, KEYMOD_NUMLOCK | KEYMOD_SHIFT, {0, 72}},
      // Letters and symbols come as text; only Ctrl makes a control code of them.
      {"m", USAGE_M, 'm', 0, {}},
      {"M", USAGE_M, 'm', KEYMOD_SHIFT, {}},
      {"=", USAGE_EQUALS, '=', 0, {}},
      {"Ctrl+A", USAGE_A, 'a', KEYMOD_CTRL, {1}},
      {"Ctrl+S", USAGE_S, 's', KEYMOD_CTRL | KEYMOD_SHIFT, {19}},
      {"Ctrl+[", USAGE_LEFTBRACKET, '[', KEYMOD_CTRL, {27}},
      {"Ctrl+Alt+A: the layout's third level, text", USAGE_A, 'a', KEYMOD_CTRL | KEYMOD_ALT, {}},
      // The letter the layout puts on the key counts, not the key's place.
      {"Ctrl+Q on the A key of an AZERTY layout", USAGE_A, 'q', KEYMOD_CTRL, {17}},
  };
  for (const KeyCase& c : cases) {
    int codes[2] = {-1, -1};
    int n = DosKeyCodes(c.usage, c.layout_char, c.mods, codes);
    ASSERT_GE(n, 0) << c.what;
    ASSERT_LE(n, 2) << c.what;
    EXPECT_EQ(std::vector<int>(codes, codes + n), c.codes) << c.what;
  }
}

TEST(DosTextCodes, GivesCharactersAsTypedAndCodePage437ForTheRest) {
  struct TextCase {
    const char* text;
    std::vector<int> codes;
  };
  const TextCase cases[] = {
      {"+", {43}},
      {"?", {63}},
      {"*", {42}},
      {"|", {124}},
      {"M", {77}},
      {"m", {109}},
      {"S", {83}},
      {"s", {115}},
      {" ", {32}},
      {"~", {126}},
      {"ab+", {97, 98, 43}},        // several characters of one event, in order
      {"\xC3\xA9", {130}},          // e acute
      {"\xC3\x87", {128}},          // C cedilla
      {"\xC2\xA3", {156}},          // pound sign
      {"\xC3\x9F", {225}},          // sharp s
      {"\xC2\xB0", {248}},          // degree sign
      {"\xE2\x82\xAC", {}},         // the euro sign: not on the console
      {"\xF0\x9F\x99\x82", {}},     // outside the basic plane
      {"\x7F", {}},                 // control characters are not text
      {"\x1B", {}},
      {"a\xC3" "b", {97, 98}},      // a cut-short sequence loses only itself
      {"\x80z", {122}},             // a stray continuation byte
  };
  for (const TextCase& c : cases) {
    std::vector<int> out;
    DosTextCodes(c.text, &out);
    EXPECT_EQ(out, c.codes) << "text " << ::testing::PrintToString(std::string(c.text));
  }
}

TEST(DosTextCodes, AppendsAfterWhatIsQueued) {
  std::vector<int> out{0, 72};
  DosTextCodes("x", &out);
  EXPECT_EQ(out, (std::vector<int>{0, 72, 120}));
}

}  // namespace
