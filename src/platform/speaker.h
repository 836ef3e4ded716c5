// The PC speaker stand-in: a tone is the terminal bell.
#pragma once

void Sound(unsigned hz);
void Delay(unsigned ms);
void NoSound();
// Tones started so far (tests).
int SoundCount();
