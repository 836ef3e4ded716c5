// Key presses and typed text to DOS console codes (characters as typed, 0 and a scan code for the
// rest), and button events to the pointer driver's readings.
#include "platform/keymap.h"

namespace {

// Scan codes the BIOS gave for the cursor block, by the keypad key that doubles as it
// (1 End, 2 Down, 3 PgDn, 4 Left, 5 none, 6 Right, 7 Home, 8 Up, 9 PgUp).
constexpr int KEYPAD_SCAN[9] = {scan::END,  scan::DOWN, scan::PAGEDOWN, scan::LEFT, 0,
                                 scan::RIGHT, scan::HOME, scan::UP,      scan::PAGEUP};

struct NavKey {
  int usage;
  int plain;  // 0 then this
  int ctrl;   // with Ctrl held, where the BIOS gave a code of its own; else the plain one
  int alt;    // with left Alt held, the enhanced keyboard's code for the grey key
};
constexpr NavKey NAV_KEYS[] = {
    {hid::UP, scan::UP, scan::UP, 152},
    {hid::DOWN, scan::DOWN, scan::DOWN, 160},
    {hid::LEFT, scan::LEFT, 115, 155},
    {hid::RIGHT, scan::RIGHT, 116, 157},
    {hid::HOME, scan::HOME, 119, 151},
    {hid::END, scan::END, 117, 159},
    {hid::PAGEUP, scan::PAGEUP, 132, 153},
    {hid::PAGEDOWN, scan::PAGEDOWN, 118, 161},
    {hid::INSERT, scan::INSERT, scan::INSERT, 162},
    {hid::DELETE, scan::DELETE, scan::DELETE, 163},
};

int NavScan(int plain, unsigned mods) {
  if (mods & KEYMOD_CTRL) {
    for (const NavKey& k : NAV_KEYS)
      if (k.plain == plain) return k.ctrl;
  }
  return plain;
}

// With Alt, the BIOS gave 0 and the key's scan code instead of the letter, 'a' to 'z'.
constexpr uint8_t ALT_LETTER[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The other keys the BIOS gave an Alt code for: the symbol keys their scan codes, the keys of
// the enhanced keyboard codes of their own. (The digit row, 1 to 0, - and =, gave 120 to 131.)
struct AltKey {
  int usage;
  int code;
};
constexpr AltKey ALT_KEYS[] = {
    {hid::ESCAPE, 1},       {hid::BACKSPACE, 14},   {hid::TAB, 165},        {hid::ENTER, 28},
    {hid::KP_ENTER, 166},   {hid::MINUS, 130},      {hid::EQUALS, 131},     {hid::LEFTBRACKET, 26},
    {hid::RIGHTBRACKET, 27}, {hid::BACKSLASH, 43},  {hid::SEMICOLON, 39},   {hid::APOSTROPHE, 40},
    {hid::GRAVE, 41},       {hid::COMMA, 51},       {hid::PERIOD, 52},      {hid::SLASH, 53},
    {hid::KP_DIVIDE, 164},  {hid::KP_MULTIPLY, 55}, {hid::KP_MINUS, 74},    {hid::KP_PLUS, 78},
};

// A key pressed with left Alt: never the key's own character or command. Writes the codes
// the BIOS gave, 0 and the Alt code, and returns how many; 0 where it gave none.
int AltKeyCodes(int usage, int layout_char, int codes[2]) {
  auto extended = [&](int code) {
    codes[0] = 0;
    codes[1] = code;
    return 2;
  };
  if (usage >= hid::F1 && usage <= hid::F10) return extended(104 + (usage - hid::F1));
  if (usage == hid::F11 || usage == hid::F12) return extended(139 + (usage - hid::F11));
  for (const NavKey& k : NAV_KEYS)
    if (k.usage == usage) return extended(k.alt);
  // Alt with the keypad's digits built a character code on the BIOS, which the viewer never
  // used; those keys give nothing here.
  if ((usage >= hid::KP_1 && usage <= hid::KP_0) || usage == hid::KP_PERIOD) return 0;
  // The letter the layout puts on the key counts, as it does for Ctrl; a key with no Latin
  // letter on it keeps the letter of its place.
  if (layout_char >= 'a' && layout_char <= 'z') return extended(ALT_LETTER[layout_char - 'a']);
  if (usage >= hid::A && usage <= hid::Z) return extended(ALT_LETTER[usage - hid::A]);
  if (usage >= hid::DIGIT_1 && usage <= hid::DIGIT_0) return extended(120 + (usage - hid::DIGIT_1));
  if (usage == hid::SPACE) {
    codes[0] = 32;  // the BIOS gave the space itself
    return 1;
  }
  for (const AltKey& k : ALT_KEYS)
    if (k.usage == usage) return extended(k.code);
  return 0;
}

// Unicode code points of code page 437, characters 128 to 255.
constexpr uint16_t CP437_HIGH[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

int Cp437For(uint32_t cp) {
  if (cp >= 32 && cp < 127) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i)
    if (CP437_HIGH[i] == cp) return 128 + i;
  return -1;
}

}  // namespace

int DosKeyCodes(int usage, int layout_char, unsigned mods, int codes[2]) {
  // The system key belongs to the desktop: nothing of it reaches the viewer.
  if (mods & KEYMOD_SUPER) return 0;
  // The BIOS read Alt before Ctrl and Shift, so left Alt decides alone.
  if (mods & KEYMOD_LALT) return AltKeyCodes(usage, layout_char, codes);
  // AltGr is the right Alt: it types the layout's characters, and on the function keys it
  // gives their Alt codes as the right Alt always has.
  const bool ctrl = (mods & KEYMOD_CTRL) != 0, altgr = (mods & KEYMOD_ALTGR) != 0,
             shift = (mods & KEYMOD_SHIFT) != 0;
  auto one = [&](int c) {
    codes[0] = c;
    return 1;
  };
  auto extended = [&](int scan) {
    codes[0] = 0;
    codes[1] = scan;
    return 2;
  };
  switch (usage) {
    case hid::ESCAPE: return one(27);
    case hid::ENTER:
    case hid::KP_ENTER: return one(ctrl ? 10 : 13);
    case hid::BACKSPACE: return one(ctrl ? 127 : 8);
    case hid::TAB: return shift ? extended(15) : one(9);
    default: break;
  }
  if (usage >= hid::F1 && usage <= hid::F10) {
    int n = usage - hid::F1;
    return extended((altgr ? 104 : ctrl ? 94 : shift ? 84 : scan::F1) + n);
  }
  if (usage == hid::F11 || usage == hid::F12) {
    int n = usage - hid::F11;
    return extended((altgr ? 139 : ctrl ? 137 : shift ? 135 : scan::F11) + n);
  }
  for (const NavKey& k : NAV_KEYS)
    if (k.usage == usage) return extended(NavScan(k.plain, mods));
  // The keypad is the cursor block unless Num Lock (or Shift, which inverts it) makes it
  // type digits, which then arrive as text.
  if ((usage >= hid::KP_1 && usage <= hid::KP_0) || usage == hid::KP_PERIOD) {
    if (((mods & KEYMOD_NUMLOCK) != 0) != shift) return 0;
    const int code = usage == hid::KP_PERIOD ? scan::DELETE
                     : usage == hid::KP_0    ? scan::INSERT
                                             : KEYPAD_SCAN[usage - hid::KP_1];
    return code ? extended(NavScan(code, mods)) : 0;
  }
  // Ctrl makes control codes of the letters and of [ \ ] only; with a digit or another
  // symbol the console gave nothing, and DosTextPasses keeps the typed text back as well.
  if (ctrl && !altgr) {
    if (layout_char >= 'a' && layout_char <= 'z') return one(layout_char - 'a' + 1);
    if (layout_char == '[') return one(27);
    if (layout_char == '\\') return one(28);
    if (layout_char == ']') return one(29);
  }
  return 0;
}

bool DosTextPasses(unsigned mods) {
  if (mods & (KEYMOD_SUPER | KEYMOD_LALT)) return false;
  return (mods & KEYMOD_CTRL) == 0 || (mods & KEYMOD_ALTGR) != 0;
}

void DosTextCodes(const char* utf8, std::vector<int>* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    uint32_t cp;
    int more;
    if (*p < 0x80) {
      cp = *p;
      more = 0;
    } else if ((*p & 0xE0) == 0xC0) {
      cp = *p & 0x1Fu;
      more = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      cp = *p & 0x0Fu;
      more = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      cp = *p & 0x07u;
      more = 3;
    } else {
      ++p;  // a stray continuation byte: skip it
      continue;
    }
    ++p;
    bool whole = true;
    for (int i = 0; i < more; ++i) {
      if ((*p & 0xC0) != 0x80) {
        whole = false;
        break;
      }
      cp = (cp << 6) | (*p & 0x3Fu);
      ++p;
    }
    if (!whole) continue;
    int code = Cp437For(cp);
    if (code >= 0) out->push_back(code);
  }
}

size_t FoldPointerEvents(PointerFold* fold, const PointerEvent* events, size_t n) {
  size_t taken = 0;
  for (; taken < n; ++taken) {
    const PointerEvent& e = events[taken];
    if (e.kind == PointerKind::OTHER) continue;
    if (e.bit & fold->changed) break;
    const int16_t now = e.kind == PointerKind::PRESS ? static_cast<int16_t>(fold->buttons | e.bit)
                                                     : static_cast<int16_t>(fold->buttons & ~e.bit);
    fold->changed = static_cast<int16_t>(fold->changed | (now ^ fold->buttons));
    fold->buttons = now;
  }
  return taken;
}

int32_t FoldWheel(WheelFold* fold, int32_t fine) {
  // Clamped so that the sum cannot overflow, however wild the reading.
  if (fine > 1000000) fine = 1000000;
  if (fine < -1000000) fine = -1000000;
  if ((fine > 0 && fold->fine < 0) || (fine < 0 && fold->fine > 0)) fold->fine = 0;
  const int32_t sum = fold->fine + fine;
  const int32_t notches = sum / WHEEL_FINE;  // toward zero: the rest keeps the sign of the sum
  fold->fine = sum - notches * WHEEL_FINE;
  return notches;
}

void AddWheelNotches(int32_t* pending, int32_t notches) {
  const int64_t sum = int64_t{*pending} + notches;
  *pending = static_cast<int32_t>(sum < -1000000 ? -1000000 : sum > 1000000 ? 1000000 : sum);
}

int16_t TakeWheelNotches(int32_t* pending) {
  const int32_t n = *pending < -32768 ? -32768 : *pending > 32767 ? 32767 : *pending;
  *pending -= n;
  return static_cast<int16_t>(n);
}
