// The clock: milliseconds since an arbitrary start, for the file watch's half-second checks.
#pragma once

#include <cstdint>

// Milliseconds since the program's clock started. The window's is the system's monotonic
// clock; the scripted input source's moves only as its readings say, so tests never sleep.
int64_t ClockMs();
