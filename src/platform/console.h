// The text console: formatted output (mirrored onto the graphics screen while it is open),
// clearing, cursor placement, free memory, the final key wait, and ending the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// printf to standard output; while the graphics screen is open the text also
// appears at the text cursor in 8x8 cells, as the DOS console did.
int ConPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Sends the console's text to out from now on (null: standard output again) and returns
// the target it replaces; plantool's batches hold each file's text in a memory stream.
std::FILE* ConSetOutput(std::FILE* out);
// A stream whose text no one reads (the null device), for ConSetOutput when the console's
// text must stay off standard output; opened once, never closed.
std::FILE* ConNowhere();
// The console's text while f runs, held in memory; when no memory stream can be had, the text
// goes nowhere and the result is empty.
template <class F>
std::string ConCapture(F&& f) {
  char* text = nullptr;
  size_t length = 0;
  std::FILE* held = open_memstream(&text, &length);
  std::FILE* was = ConSetOutput(held ? held : ConNowhere());
  f();
  ConSetOutput(was);
  std::string out;
  if (held) {
    std::fclose(held);
    if (text) out.assign(text, length);
    std::free(text);
  }
  return out;
}
// True when the last text written did not end with a line end.
bool ConLineOpen();
// Writes n bytes as they are, not mirrored onto the screen.
void ConWrite(const void* bytes, size_t n);
// Flushes the output; the errno of the first write that failed since the start, 0 when
// everything went out.
int ConFlushError();
// Clears the text screen (escape codes only when standard output is a terminal).
void ConClear();
// Text cursor to column 1, row 1.
void ConHome();
// Free memory this process can still obtain, in bytes.
int32_t ConFreeMemory();
// Waits for one key without echo from the terminal, dropping first what was typed before;
// returns at once when standard input is not a terminal or is at end of file.
void ConWaitKey();
// Flushes standard output and ends the program at once. With a code other than 0 it first
// hands the failure notice (when one is set) the text of the last ConPrintf: the message that
// says why.
[[noreturn]] void ConExit(int code);
// Sets the failure notice: a back end whose user may have no terminal to read the message in
// (the window, started from a desktop entry) shows it its own way too.
void ConSetFailureNotice(void (*notice)(const char* message));
