// plantool demo: writes the bundled demo level.
#include <cstdint>
#include <string_view>
#include <vector>

#include "map/mapbuild.h"
#include "tool/collection.h"
#include "tool/commands.h"
#include "tool/demo.h"

namespace {

int CmdDemo(const Command& cmd, const CommandLine& line) {
  if (line.options.count("--collection") != 0)
    return line.operands.empty() ? CollectionCommand(line.options.at("--collection"))
                                 : Usage(cmd, "demo --collection takes no output file");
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
      "demo", "plantool demo OUT.map\nplantool demo --collection DIR\n",
      "writes the bundled demo level, or a sample collection",
      "Writes the bundled demo level (- for standard output).\n"
      "\n"
      "  --collection DIR  instead, eight generated levels laid out like real ones (rooms,\n"
      "                    corridors, doors with their switches, stairs, a courtyard),\n"
      "                    the same every time, into DIR (made when missing)\n",
      {{"--collection", true, nullptr}}, CmdDemo,
      std::string("  0  done\n  2  usage: not one output file\n") + EXITS_OUTPUT,
      "plantool demo OUT.map | --collection DIR\n"};
  return command;
}
