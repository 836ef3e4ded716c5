// Test helpers shared by every test binary: scratch files, running the programs, framebuffer reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/maptypes.h"

// A fresh empty directory under the system's temporary folder, removed at exit.
std::string ScratchDir();
// Writes bytes to path (creating it); returns path.
std::string WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

struct RunResult {
  int status;        // exit code, or 128 + signal
  std::string out;   // standard output
  std::string err;   // standard error
};
// Runs a program of the build (planview or plantool) in dir with the given
// arguments and standard input (closed when empty).
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& dir, const std::string& stdin_text = "");
// Full path of a program of the build.
std::string ProgramPath(const std::string& program);

// The map file image of a level (via the project's own writer).
std::string MapBytes(const Tmap* map);

// Opens the off-screen surface and starts the view on the player start as the viewer does,
// with a zeroed view state and the start-up memory line kept off the test's output.
void OpenPlanScreen(const Tplayerstart* start);

// Framebuffer reads.
uint8_t Pixel(int x, int y);
// Pixels of colour c in the rectangle (inclusive); the whole screen by default.
int CountColour(int c, int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479);
// Pixels that are not 0 in the rectangle.
int CountLit(int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479);
// Clears the framebuffer to 0.
void ClearVideo();
