// The speaker's tone in the page: counted, never sounded, and a delay that does not block the page.
#include "platform/speaker.h"

namespace {
int tones = 0;
}

void Sound(unsigned hz) {
  (void)hz;
  ++tones;
}
void Delay(unsigned ms) { (void)ms; }
void NoSound() {}
int SoundCount() { return tones; }
