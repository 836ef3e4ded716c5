// plantool diff: what changed between two versions of a level, as text or JSON, and as git's external diff.
#pragma once

#include <string>
#include <vector>

#include "map/maptypes.h"
#include "tool/cli.h"

// The command's usage, its line in the general help, its own help, options and exit codes.
extern const char* const DIFF_USAGE;
extern const char* const DIFF_SUMMARY;
extern const char* const DIFF_DETAILS;
std::vector<OptionSpec> DiffOptions();
std::string DiffExits();

// The whole command on a parsed command line. Returns the exit code (0 the same, 1 they
// differ, 3 an input cannot be read; with --git 0 whenever it compared); a usage error gives 2
// with its one-line reason in *usage, any other error has been written to standard error.
int DiffCommand(const CommandLine& line, std::string* usage);

// A level for a diff: the file loaded as the viewer reads it, told on standard error when it
// is not a sound level. A file that cannot be opened is "plantool: PATH: REASON" and null.
// With empty_null, /dev/null is an empty level (git's side of an added or deleted file).
Tmap* LoadDiffLevel(const std::string& path, bool empty_null);
