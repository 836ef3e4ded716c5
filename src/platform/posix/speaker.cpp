// The speaker's tone as the terminal bell on standard error.
#include "platform/speaker.h"

#include <time.h>

#include <cstdio>

namespace {
int tones = 0;
}

void Sound(unsigned hz) {
  (void)hz;  // a bell has one pitch
  ++tones;
  std::fputc('\a', stderr);
  std::fflush(stderr);
}

void Delay(unsigned ms) {
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

void NoSound() {}

int SoundCount() { return tones; }
