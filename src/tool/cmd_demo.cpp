// plantool demo: writes the bundled demo level, a sample collection, or the programs' icon.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "interaction/navigate.h"
#include "interaction/overlays.h"
#include "map/mapbuild.h"
#include "platform/console.h"
#include "platform/display.h"
#include "surface/graph.h"
#include "surface/png.h"
#include "surface/thumb.h"
#include "tool/collection.h"
#include "tool/commands.h"
#include "tool/demo.h"
#include "view/start.h"
#include "view/view.h"

namespace {

// The icon sizes a desktop's icon theme asks for, in pixels on a side.
constexpr int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};
constexpr const char* ICON_SIZE_LIST = "16, 32, 48, 64, 128 or 256";

bool IsIconSize(const std::string& v, int* size) {
  for (int s : ICON_SIZES)
    if (v == std::to_string(s)) {
      *size = s;
      return true;
    }
  return false;
}

// The demo level's plan as render --fit draws it: a centred square cut from inside the plan's
// frame, as many screen pixels on a side as fit there in a whole multiple of size, reduced to
// size x size by the thumbnail reducer. Empty when the plan area cannot hold size pixels.
std::vector<uint8_t> IconPixels(int size) {
  Tmap* map = BuildDemoLevel();
  StartFitView(map);
  // The frame itself is left out: its lines would ring every icon.
  const int left = Screen.mapleft + 1, top = Screen.maptop + 1;
  const int width = Screen.mapright - 1 - left + 1, height = Screen.mapbottom - 1 - top + 1;
  const int factor = (width < height ? width : height) / size;
  std::vector<uint8_t> icon;
  if (factor >= 1) {
    const int side = size * factor;
    const int x0 = left + (width - side) / 2, y0 = top + (height - side) / 2;
    std::vector<uint8_t> square;
    square.reserve(static_cast<size_t>(side) * static_cast<size_t>(side));
    for (int y = y0; y < y0 + side; ++y) square.insert(square.end(), &VideoRam[y][x0], &VideoRam[y][x0] + side);
    icon = ReduceBy(square.data(), side, side, factor);
  }
  closegraph();
  MapFree(map);
  return icon;
}

int IconCommand(const Command& cmd, const std::string& given, const std::string& out) {
  int size = 0;
  if (!IsIconSize(given, &size)) return Usage(cmd, "--icon takes " + std::string(ICON_SIZE_LIST) + ", not " + given);
  const std::vector<uint8_t> icon = IconPixels(size);
  std::vector<uint8_t> png;
  const char* why = "the plan area is smaller than the icon";
  if (icon.empty() || !EncodePalettePng(icon.data(), size, size, &png, &why)) {
    FileError(out, why);
    return EXIT_OUTPUT;
  }
  return WriteOutput(out, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

int CmdDemo(const Command& cmd, const CommandLine& line) {
  if (line.options.count("--collection") != 0 && line.options.count("--icon") != 0)
    return Usage(cmd, "demo takes --collection or --icon, not both");
  if (line.options.count("--collection") != 0)
    return line.operands.empty() ? CollectionCommand(line.options.at("--collection"))
                                 : Usage(cmd, "demo --collection takes no output file");
  if (line.operands.size() != 1) return Usage(cmd, "demo takes one output file");
  if (line.options.count("--icon") != 0) return IconCommand(cmd, line.options.at("--icon"), line.operands[0]);
  Tmap* map = BuildDemoLevel();
  const std::vector<uint8_t> bytes = MapFileImage(map);
  MapFree(map);
  return WriteOutput(line.operands[0],
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

const Command& DemoCommand() {
  static const Command command{
      "demo", "plantool demo OUT.map\nplantool demo --collection DIR\nplantool demo --icon N OUT.png\n",
      "writes the bundled demo level, a sample collection, or the icon",
      "Writes the bundled demo level (- for standard output).\n"
      "\n"
      "  --collection DIR  instead, eight generated levels laid out like real ones (rooms,\n"
      "                    corridors, doors with their switches, stairs, a courtyard),\n"
      "                    the same every time, into DIR (made when missing)\n"
      "  --icon N          instead, the programs' N x N icon (N 16, 32, 48, 64, 128 or 256)\n"
      "                    as a 16-colour PNG: the demo level's plan as render --fit draws\n"
      "                    it, a centred square inside the frame reduced as site's\n"
      "                    thumbnails are\n",
      {{"--collection", true, nullptr}, {"--icon", true, nullptr}}, CmdDemo,
      std::string("  0  done\n  2  usage: not one output file, or a size --icon does not take\n") +
          EXITS_OUTPUT,
      "plantool demo OUT.map | --collection DIR | --icon N OUT.png\n"};
  return command;
}
