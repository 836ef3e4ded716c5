// plantool stats: the statistics report planview prints when it ends, for each map, or as JSON.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "stats/stats.h"
#include "stats/statsjson.h"
#include "tool/batch.h"
#include "tool/commands.h"

namespace {

// Takes one map from loading to closing and returns the exit status for that map alone. Text and
// JSON modes share the load and the close; only the part between them differs.
int StatsOne(const std::string& path, bool json, bool header) {
  if (header) ConPrintf("== %s\n", path.c_str());
  MapFile l = LoadToolMap(path);
  if (!l.map) {
    if (json) JsonFileError(path, l.reason);
    return EXIT_INPUT;
  }
  if (!json) {
    // Exactly what the viewer prints: the gathering's messages, then the report.
    GatherStats(l.map);
    // ShowStats takes no map: it prints what GatherStats has just left in shared state, so the two
    // calls must stay in this order.
    ShowStats();
  } else {
    // GatherStats prints messages of its own, which would break the rule of one JSON object per
    // line. They go nowhere, and the earlier output must be back before the ConPrintf below, or
    // the object would be lost with them.
    std::FILE* was = ConSetOutput(ConNowhere());
    GatherStats(l.map);
    ConSetOutput(was);
    ConPrintf("%s\n", StatsJson(path, l.map).c_str());
  }
  CloseMapFile(&l);
  return EXIT_DONE;
}

int CmdStats(const Command& cmd, const CommandLine& line) {
  const std::vector<std::string>& maps = line.operands;
  if (maps.empty()) return Usage(cmd, "stats needs a map");
  const bool json = Has(line, "--json"), header = !json && maps.size() > 1;
  // The jobs hold references to this call's locals, so they must have ended when RunJobs returns.
  return RunJobs(maps, [&](size_t i) { return StatsOne(maps[i], json, header); });
}

}  // namespace

const Command& StatsCommand() {
  static const Command command{
      "stats", "plantool stats [--json] MAP...\n",
      "the statistics report planview prints when it ends",
      "Prints, for each map, exactly what planview prints at the end of a run: the range\n"
      "messages of the gathering, then the report. With two or more maps each report\n"
      "follows a line \"== MAP\". Maps are read in parallel; the output keeps their order.\n"
      "\n"
      "  --json      one JSON object per map and line: the gathered figures under the\n"
      "              report's field names (two-sided walls and mirrors not halved),\n"
      "              outofrange, file, version, start and counts\n",
      {{"--json", false, nullptr}},
      CmdStats,
      std::string("  0  done\n") + EXITS_MAPS_USAGE + EXITS_MAP + EXITS_OUTPUT + EXITS_BATCH};
  return command;
}
