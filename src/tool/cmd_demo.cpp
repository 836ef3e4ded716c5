// plantool demo: writes the bundled demo level.
#include <cstdint>
#include <string_view>
#include <vector>

#include "map/mapbuild.h"
#include "tool/commands.h"
#include "tool/demo.h"

namespace {

int CmdDemo(const Command& cmd, const CommandLine& line) {
  if (line.operands.size() != 1) return Usage(cmd, "demo takes one output file");
  Tmap* map = BuildDemoLevel();
  const std::vector<uint8_t> bytes = MapFileImage(map);
  MapFree(map);
  return WriteOutput(line.operands[0],
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

const Command& DemoCommand() {
  static const Command command{
      "demo", "plantool demo OUT.map\n", "writes the bundled demo level",
      "Writes the bundled demo level (- for standard output).\n", {}, CmdDemo,
      std::string("  0  done\n  2  usage: not one output file\n") + EXITS_OUTPUT};
  return command;
}
