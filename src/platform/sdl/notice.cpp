// A failing start shown in a message box as well as printed, for a viewer started with no terminal to print to.
//
// Started from a desktop entry, planview's standard error goes to a log no one reads: when it
// is not a terminal, the message that ends the program (a missing map or names file, no
// display) also opens a message box. PLANVIEW_MESSAGE_BOX=0 turns the box off (the tests run
// the program with pipes and must not wait on a box).
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/console.h"

namespace {

void ShowFailure(const char* message) {
  if (isatty(STDERR_FILENO)) return;
  const char* wanted = std::getenv("PLANVIEW_MESSAGE_BOX");
  if (wanted && std::strcmp(wanted, "0") == 0) return;
  // Without a display the box cannot open either, and the call returns at once.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "planview", message, nullptr);
}

// Set before main: every failure from the first message on is covered.
[[maybe_unused]] const bool registered = [] {
  ConSetFailureNotice(ShowFailure);
  return true;
}();

}  // namespace
