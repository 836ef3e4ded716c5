// What every plantool command shares: the exit codes, the command table's entry, file errors, loading a map and its names, writing an output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "map/mapio.h"
#include "view/start.h"
#include "tool/cli.h"

// Exit codes, the one table of docs/plantool.md and of --help.
constexpr int EXIT_DONE = 0;
constexpr int EXIT_PROBLEMS = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_INPUT = 3;
constexpr int EXIT_OUTPUT = 4;

// The lines of the exit-code table a command's own help shows, the codes it can give.
constexpr const char* EXITS_USAGE =
    "  2  usage: unknown option, bad number, a record number outside its array\n";
constexpr const char* EXITS_MAPS_USAGE = "  2  usage: unknown option, no map\n";
constexpr const char* EXITS_MAP = "  3  a map cannot be opened or is not a regular file\n";
constexpr const char* EXITS_INPUT = "  3  the map or the names file cannot be opened or is not a regular file\n";
constexpr const char* EXITS_OUTPUT = "  4  an output could not be written\n";
constexpr const char* EXITS_BATCH = "With many maps, the exit code is the highest of the maps' codes.\n";

// One command's entry in plantool's command table: each command's file defines its entry,
// and the table (plantool.cpp) lists them in the order the general help shows.
struct Command {
  const char* name;
  const char* usage;    // the synopsis lines, each starting "plantool "
  const char* summary;  // what the command does, for the general help
  const char* details;  // the command's own help: what it prints and its options
  std::vector<OptionSpec> options;
  int (*run)(const Command& cmd, const CommandLine& line);
  std::string exits;    // the exit codes it can give, as lines of the table
  const char* synopsis = nullptr;  // a one-line synopsis for the general help, when usage is longer
};

// "plantool: WHY" and the command's usage on standard error; gives EXIT_USAGE.
int Usage(const Command& cmd, const std::string& why);

// "plantool: PATH: REASON" on standard error (or held with the file's result in a batch).
void FileError(const std::string& path, const std::string& reason);

// Whether the command line holds the option.
bool Has(const CommandLine& line, const char* option);
// The --names file given, or null (the names are searched for beside the map).
const char* NamesGiven(const CommandLine& line);

// Opens and loads a map like the viewer, but a file that can't be opened (or is not a
// regular file) is reported as "plantool: PATH: REASON" and gives a null map. A file that
// is not a sound level is told so once on standard error (tell; check reports it as a problem).
MapFile LoadToolMap(const std::string& path, bool tell = true);

// The file that could not be read, in JSON mode: its line on standard output too.
void JsonFileError(const std::string& path, const char* reason);

// Fills the global names table for the map in the viewer's search order (the given file,
// names.h in the current folder, names.h beside the map). A given file that cannot be read
// is "plantool: FILE: REASON" and false. With nothing given and nothing found the table is
// empty and, when the command shows names (needed), one line on standard error says so.
bool LoadToolNames(const char* given, const std::string& mappath, bool needed);
// Releases the table LoadToolNames filled.
void ReleaseToolNames();

// Writes a whole output file (or standard output for "-") through the safe writer, without
// destroying anything: EXIT_DONE, or EXIT_OUTPUT with "plantool: OUT: REASON" (nothing when
// standard output's reader went away).
int WriteOutput(const std::string& path, std::string_view bytes);

// The viewer's start-up without a window, for the pictures plantool draws: its memory line and
// any out-of-range messages stay off standard output (they still land on the screen, where the
// viewer shows them too, because they are printed while the screen is open).
void StartToolView(const Tmap* map, const ViewSettings& view);
// The screen render --fit draws: the start-up at the default view (at the view's screen size),
// then Home.
void StartFitView(const Tmap* map, const ViewSettings& view = ViewSettings{});
