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
constexpr int USAGE_A = 4, USAGE_M = 16, USAGE_Q = 20, USAGE_S = 22, USAGE_EQUALS = 46,
              USAGE_LEFTBRACKET = 47;
constexpr int USAGE_DIGIT_8 = 37, USAGE_DIGIT_9 = 38, USAGE_NONUS_BACKSLASH = 100;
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
      {"Alt+F10", hid::F10, 0, KEYMOD_LALT, {0, 113}},
      {"AltGr+F10: the right Alt's function-key code, as it always gave", hid::F10, 0, KEYMOD_ALTGR, {0, 113}},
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
      {"Ctrl+]", hid::RIGHTBRACKET, ']', KEYMOD_CTRL, {29}},
      {"Ctrl+\\", hid::BACKSLASH, '\\', KEYMOD_CTRL, {28}},
      {"Ctrl+AltGr+A: the layout's third level, text", USAGE_A, 'a', KEYMOD_CTRL | KEYMOD_ALTGR, {}},
      // The letter the layout puts on the key counts, not the key's place.
      {"Ctrl+Q on the A key of an AZERTY layout", USAGE_A, 'q', KEYMOD_CTRL, {17}},
      // Ctrl with a digit or a symbol other than [ \ ] gives nothing (its text is held back).
      {"Ctrl+8", USAGE_DIGIT_8, '8', KEYMOD_CTRL, {}},
      {"Ctrl+=", USAGE_EQUALS, '=', KEYMOD_CTRL, {}},
      {"Ctrl+Shift+8 (the star)", USAGE_DIGIT_8, '8', KEYMOD_CTRL | KEYMOD_SHIFT, {}},
      {"Ctrl+/", hid::SLASH, '/', KEYMOD_CTRL, {}},
      {"Ctrl+keypad 8, Num Lock on", USAGE_KP_8, 0, KEYMOD_CTRL | KEYMOD_NUMLOCK, {}},
      // Left Alt: 0 and the BIOS's Alt code, whatever else is held; never the key's character.
      {"Alt+A", USAGE_A, 'a', KEYMOD_LALT, {0, 30}},
      {"Alt+M", USAGE_M, 'm', KEYMOD_LALT, {0, 50}},
      {"Alt+Shift+M", USAGE_M, 'm', KEYMOD_LALT | KEYMOD_SHIFT, {0, 50}},
      {"Alt+S", USAGE_S, 's', KEYMOD_LALT, {0, 31}},
      {"Alt+Q on the A key of an AZERTY layout", USAGE_A, 'q', KEYMOD_LALT, {0, 16}},
      {"Alt on the Q key of a layout without Latin letters", USAGE_Q, 0, KEYMOD_LALT, {0, 16}},
      {"Ctrl+Alt+A", USAGE_A, 'a', KEYMOD_CTRL | KEYMOD_LALT, {0, 30}},
      {"Alt+AltGr+A: left Alt decides", USAGE_A, 'a', KEYMOD_LALT | KEYMOD_ALTGR, {0, 30}},
      {"Alt+1", hid::DIGIT_1, '1', KEYMOD_LALT, {0, 120}},
      {"Alt+8", USAGE_DIGIT_8, '8', KEYMOD_LALT, {0, 127}},
      {"Alt+9", USAGE_DIGIT_9, '9', KEYMOD_LALT, {0, 128}},
      {"Alt+0", hid::DIGIT_0, '0', KEYMOD_LALT, {0, 129}},
      {"Alt+-", hid::MINUS, '-', KEYMOD_LALT, {0, 130}},
      {"Alt+=", USAGE_EQUALS, '=', KEYMOD_LALT, {0, 131}},
      {"Alt+Shift+= (the plus)", USAGE_EQUALS, '=', KEYMOD_LALT | KEYMOD_SHIFT, {0, 131}},
      {"Alt+[", USAGE_LEFTBRACKET, '[', KEYMOD_LALT, {0, 26}},
      {"Alt+;", hid::SEMICOLON, ';', KEYMOD_LALT, {0, 39}},
      {"Alt+/", hid::SLASH, '/', KEYMOD_LALT, {0, 53}},
      {"Alt+Space: the space, as the BIOS gave it", hid::SPACE, ' ', KEYMOD_LALT, {32}},
      {"Alt+Esc does not leave", hid::ESCAPE, 27, KEYMOD_LALT, {0, 1}},
      {"Alt+Enter", hid::ENTER, 13, KEYMOD_LALT, {0, 28}},
      {"Alt+keypad Enter", hid::KP_ENTER, 13, KEYMOD_LALT, {0, 166}},
      {"Alt+Backspace", hid::BACKSPACE, 8, KEYMOD_LALT, {0, 14}},
      {"Alt+Tab", hid::TAB, 9, KEYMOD_LALT, {0, 165}},
      {"Alt+Up does not pan", hid::UP, 0, KEYMOD_LALT, {0, 152}},
      {"Alt+Left", hid::LEFT, 0, KEYMOD_LALT, {0, 155}},
      {"Alt+Right", hid::RIGHT, 0, KEYMOD_LALT, {0, 157}},
      {"Alt+Down", hid::DOWN, 0, KEYMOD_LALT, {0, 160}},
      {"Alt+Home", hid::HOME, 0, KEYMOD_LALT, {0, 151}},
      {"Alt+F1", hid::F1, 0, KEYMOD_LALT, {0, 104}},
      {"Alt+F12", hid::F12, 0, KEYMOD_LALT, {0, 140}},
      {"Alt+keypad *", hid::KP_MULTIPLY, '*', KEYMOD_LALT, {0, 55}},
      {"Alt+keypad +", hid::KP_PLUS, '+', KEYMOD_LALT, {0, 78}},
      {"Alt+keypad -", hid::KP_MINUS, '-', KEYMOD_LALT, {0, 74}},
      {"Alt+keypad 8, Num Lock off: nothing, not Up", USAGE_KP_8, 0, KEYMOD_LALT, {}},
      {"Alt+keypad 8, Num Lock on: nothing", USAGE_KP_8, 0, KEYMOD_LALT | KEYMOD_NUMLOCK, {}},
      {"Alt on the extra key of ISO keyboards: nothing", USAGE_NONUS_BACKSLASH, '<', KEYMOD_LALT, {}},
      // AltGr types the layout's character: the key itself gives nothing, as without it.
      {"AltGr+8", USAGE_DIGIT_8, '8', KEYMOD_ALTGR, {}},
      {"AltGr+M", USAGE_M, 'm', KEYMOD_ALTGR, {}},
      {"AltGr+Up still pans", hid::UP, 0, KEYMOD_ALTGR, {0, 72}},
      {"AltGr+Esc still leaves", hid::ESCAPE, 27, KEYMOD_ALTGR, {27}},
      // Super with any key: nothing at all.
      {"Super+Esc", hid::ESCAPE, 27, KEYMOD_SUPER, {}},
      {"Super+Up", hid::UP, 0, KEYMOD_SUPER, {}},
      {"Super+F1", hid::F1, 0, KEYMOD_SUPER, {}},
      {"Super+Ctrl+A", USAGE_A, 'a', KEYMOD_SUPER | KEYMOD_CTRL, {}},
      {"Super+Alt+A", USAGE_A, 'a', KEYMOD_SUPER | KEYMOD_LALT, {}},
  };
  for (const KeyCase& c : cases) {
    int codes[2] = {-1, -1};
    int n = DosKeyCodes(c.usage, c.layout_char, c.mods, codes);
    ASSERT_GE(n, 0) << c.what;
    ASSERT_LE(n, 2) << c.what;
    EXPECT_EQ(std::vector<int>(codes, codes + n), c.codes) << c.what;
  }
}

TEST(DosTextPasses, KeepsBackTheTextOfAltSuperAndCtrlButNotOfAltGr) {
  const struct {
    const char* what;
    unsigned mods;
    bool passes;
  } cases[] = {
      {"no modifier", 0, true},
      {"Shift", KEYMOD_SHIFT, true},
      {"Num Lock", KEYMOD_NUMLOCK, true},
      {"AltGr", KEYMOD_ALTGR, true},
      {"AltGr+Shift", KEYMOD_ALTGR | KEYMOD_SHIFT, true},
      {"Ctrl+AltGr: the layout's character", KEYMOD_CTRL | KEYMOD_ALTGR, true},
      {"left Alt", KEYMOD_LALT, false},
      {"left Alt+Shift", KEYMOD_LALT | KEYMOD_SHIFT, false},
      {"left Alt+AltGr", KEYMOD_LALT | KEYMOD_ALTGR, false},
      {"Ctrl", KEYMOD_CTRL, false},
      {"Ctrl+Shift", KEYMOD_CTRL | KEYMOD_SHIFT, false},
      {"Super", KEYMOD_SUPER, false},
      {"Super+AltGr", KEYMOD_SUPER | KEYMOD_ALTGR, false},
  };
  for (const auto& c : cases) EXPECT_EQ(DosTextPasses(c.mods), c.passes) << c.what;
}

// The input codes the viewer binds, its classic commands and the extras' keys: no key held
// with left Alt or Super may reach one of them, nor any typed text (held back for both).
TEST(DosKeyCodes, NoKeyWithLeftAltOrSuperGivesABoundCommand) {
  const int bound[] = {9,   27,  42,  43,  45,  47,  56,  61,  63,  77,  78,  83,  99,  100, 102,
                       105, 108, 109, 110, 115, 119, 120, 124, 315, 319, 327, 328, 331, 333, 336};
  const unsigned holds[] = {KEYMOD_LALT, KEYMOD_LALT | KEYMOD_SHIFT, KEYMOD_LALT | KEYMOD_CTRL,
                            KEYMOD_LALT | KEYMOD_NUMLOCK, KEYMOD_SUPER, KEYMOD_SUPER | KEYMOD_SHIFT};
  for (unsigned mods : holds) {
    EXPECT_FALSE(DosTextPasses(mods)) << "mods " << mods;
    for (int usage = 0; usage < 256; ++usage)
      for (int layout_char : {'\0', 'a', 'm', 's', 'w', 'd', 'i', 'z', '8', '=', '-', '[', '/', '*'}) {
        int codes[2] = {-1, -1};
        int n = DosKeyCodes(usage, layout_char, mods, codes);
        if (n == 0) continue;
        int input = n == 2 ? 256 + codes[1] : codes[0];
        ASSERT_TRUE(n == 1 || codes[0] == 0) << "usage " << usage;
        for (int b : bound)
          EXPECT_NE(input, b) << "usage " << usage << " layout '" << static_cast<char>(layout_char)
                              << "' mods " << mods;
      }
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

// Movements in fine steps, one after the other, and the notches each gives.
TEST(FoldWheel, FineStepsAddUpToWholeNotchesAndAChangeOfDirectionStartsAgain) {
  struct Step {
    int32_t fine;
    int32_t notches;
  };
  const Step steps[] = {
      {120, 1},   {240, 2},  {-120, -1},                 // whole notches each way
      {40, 0},    {40, 0},   {40, 1},                    // a touchpad: thirds add up
      {100, 0},   {-30, 0},  {-90, -1},                  // turning back drops what was kept
      {-60, 0},   {200, 1},                              // ... in both directions
      {2000000000, 8334},                                // a wild reading is bounded
  };
  WheelFold fold{0};
  for (const Step& s : steps) {
    EXPECT_EQ(FoldWheel(&fold, s.fine), s.notches) << "after " << s.fine;
    EXPECT_LT(fold.fine, WHEEL_FINE);
    EXPECT_GT(fold.fine, -WHEEL_FINE);
  }
}

}  // namespace
