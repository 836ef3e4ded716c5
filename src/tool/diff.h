// plantool diff's level reading, shared with render and svg --diff (the command's entry is in tool/commands.h).
#pragma once

#include <string>

#include "map/maptypes.h"

// A level for a diff: the file loaded as the viewer reads it, told on standard error when it
// is not a sound level. A file that cannot be opened is "plantool: PATH: REASON" and null.
// With empty_null, /dev/null is an empty level (git's side of an added or deleted file).
Tmap* LoadDiffLevel(const std::string& path, bool empty_null);
