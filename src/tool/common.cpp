// What every plantool command shares: file errors, loading a map and its names, writing an output.
#include "tool/common.h"

#include <cerrno>
#include <cstdio>

#include "interaction/navigate.h"
#include "interaction/overlays.h"
#include "names/nameh.h"
#include "platform/console.h"
#include "platform/json.h"
#include "platform/outfile.h"
#include "surface/graph.h"
#include "tool/batch.h"

namespace {

// One line on standard error when the loaded file is not a version-7 level, or else when it
// is shorter than its counts need (length < 0: unknown, not told); nothing for a sound file.
void TellNotLevel(const std::string& path, const Tmap* map, int64_t length) {
  if (map->version != MAP_VERSION) {
    FileError(path, "not a version-" + std::to_string(MAP_VERSION) + " level (version " +
                        std::to_string(map->version) + ")");
    return;
  }
  const int64_t need = MapFileBytes(map->numsectors, map->numwalls, map->numsprites);
  if (length >= 0 && length < need)
    FileError(path, "cut short: " + std::to_string(length) + " bytes, its counts need " +
                        std::to_string(need));
}

}  // namespace

int Usage(const Command& cmd, const std::string& why) {
  std::fprintf(stderr, "plantool: %s\nusage: %s", why.c_str(), cmd.usage);
  return EXIT_USAGE;
}

void FileError(const std::string& path, const std::string& reason) {
  ErrorLine("plantool: " + path + ": " + reason);
}

bool Has(const CommandLine& line, const char* option) { return line.options.count(option) != 0; }

const char* NamesGiven(const CommandLine& line) {
  auto it = line.options.find("--names");
  return it != line.options.end() ? it->second.c_str() : nullptr;
}

MapFile LoadToolMap(const std::string& path, bool tell) {
  MapFile f = OpenMapFile(path.c_str());
  if (!f.map) {
    FileError(path, f.reason);
    return f;
  }
  if (tell) TellNotLevel(path, f.map, f.length);
  return f;
}

void JsonFileError(const std::string& path, const char* reason) {
  JsonObject o;
  JsonAddText(&o, "file", path);
  JsonAddText(&o, "error", reason);
  ConPrintf("%s\n", JsonText(o).c_str());
}

bool LoadToolNames(const char* given, const std::string& mappath, bool needed) {
  const NamesFile f = OpenNamesFile(given, mappath.c_str());
  if (f.handle > 0) {
    element = LoadNameHHandle(f.handle);
    return true;
  }
  if (f.place == NAMES_GIVEN) {
    FileError(f.path, f.reason);
    return false;
  }
  element = LoadNameHText("", 0);
  if (needed)
    ErrorLine("plantool: no names.h beside " + mappath +
              " or in the current folder: tile names are empty");
  return true;
}

void ReleaseToolNames() {
  FreeNamedTiles(element);
  element = nullptr;
}

int WriteOutput(const std::string& path, std::string_view bytes) {
  std::string why;
  int err = 0;
  if (WriteWholeFile(path.c_str(), bytes.data(), bytes.size(), &why, &err)) return EXIT_DONE;
  // A reader of standard output that went away needs no message.
  if (!(path == "-" && err == EPIPE)) FileError(OutputName(path.c_str()), why);
  return EXIT_OUTPUT;
}

void StartToolView(const Tmap* map, const ViewSettings& view) {
  SetHeadless(true);
  std::FILE* was = ConSetOutput(ConNowhere());
  StartView(map, view);
  ConSetOutput(was);
}

void StartFitView(const Tmap* map, const ViewSettings& view) {
  StartToolView(map, view);
  if (FitView(map)) RedrawAll(map);
}
