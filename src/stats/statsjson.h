// The statistics of a level as one JSON object: what plantool stats --json prints and the web page offers.
#pragma once

#include <string>
#include <string_view>

#include "map/maptypes.h"

// The object for a level whose statistics GatherStats has just taken: file (as given),
// version, start, counts (as the file counts them), the gathered counters under the report's
// field names (not halved), and outofrange. One line, no line end.
std::string StatsJson(std::string_view file, const Tmap* map);
