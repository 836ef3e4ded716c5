// The help panel (F1): every key with its meaning, drawn over the plan until a key or click closes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Thelp {
  bool open = false;         // the help panel is open over the plan
  int16_t lastbuttons = 0;   // the pointer's buttons in the pass before (a click closes help)
};

extern Thelp HelpPanel;  // the help panel of the run

// The help list: every key, classic and extra, with a one-line meaning ("KEY  meaning").
const std::vector<std::string>& HelpLines();
// The help panel over the plan area, when it is open; the drawing state is left as it was.
void DrawHelp();
