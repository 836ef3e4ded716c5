// Writes the benchmark levels (the usual limits, the stress grid) as map files into a folder,
// for scripts that compare builds on them. Usage: make_levels DIR
#include <cstdio>
#include <string>

#include "levels.h"
#include "map/mapio.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_levels DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const struct {
    const char* name;
    Tmap* (*make)();
  } levels[] = {{"limits.map", LimitsLevel}, {"stress_grid.map", StressLevel}};
  for (const auto& l : levels) {
    Tmap* m = l.make();
    SaveMap((dir + "/" + l.name).c_str(), m);
    MapFree(m);
  }
  return 0;
}
