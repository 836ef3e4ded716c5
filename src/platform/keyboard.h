// The keyboard stand-in: DOS console codes (0 then a scan code for keys without a character).
#pragma once

#include <cstdint>

bool KeyWaiting();   // never waits
int KeyRead();       // next code; 0 when none is waiting
// The queue behind them, filled by the input source in the order the keys came.
void KeyQueue(int code);
void KeyQueueClear();
// The window was closed (or the program told to stop): Esc is queued, and QuitRequested says
// so until the queue is cleared, so that a panel taking Esc for itself still lets the viewer go.
void KeyQueueQuit();
bool QuitRequested();
// From now on SIGTERM asks the viewer to leave as closing the window does: the handler only
// notes it, and the queue's next look (QuitRequested, KeyWaiting, KeyRead) makes it the same
// quit request, so long work that looks at QuitRequested between its steps ends too. Called
// by the back ends when the viewer's display opens (plantool keeps the signal's default), and
// given back to the default by ReleaseTerminate when it closes: the report is then on its way,
// and a SIGTERM during the last wait for a key ends the program as it always did.
void CatchTerminate();
void ReleaseTerminate();
// True once for each SIGTERM that came since the last call (never in the page): the key queue's
// part of the request. CatchTerminate, ReleaseTerminate and this are the system's pieces
// (src/platform/posix/terminate.cpp, src/platform/web/terminate.cpp).
bool TakeTerminateNote();
// Shift flags as the BIOS gave them.
uint8_t ShiftFlags();
constexpr uint8_t SHIFTFLAG_RSHIFT = 0x01, SHIFTFLAG_LSHIFT = 0x02, SHIFTFLAG_CTRL = 0x04,
                  SHIFTFLAG_ALT = 0x08, SHIFTFLAG_NUMLOCK = 0x20, SHIFTFLAG_CAPSLOCK = 0x40;
