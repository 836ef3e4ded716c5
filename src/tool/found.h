// The lines plantool find and links print: one a record, with where it lies, worked out within one budget.
#pragma once

#include <string>
#include <vector>

#include "interaction/query.h"
#include "map/maptypes.h"

// The records' lines in order, text or JSON, up to the budget's cut, then the one line saying
// the rest was left out ("plantool: PATH: WHAT stopped after N walls: result partial").
// links: the matched tag fields, one per record, or null (find).
void PrintRecords(const Tmap* map, const std::string& path, const char* what,
                  const std::vector<RecordRef>& refs, const std::vector<Link>* links, bool json);
