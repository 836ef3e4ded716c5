// plantool check: every index, relation and room shape the viewer relies on, one line a problem, or as JSON.
#include <string>
#include <vector>

#include "platform/console.h"
#include "tool/batch.h"
#include "tool/check.h"
#include "tool/commands.h"
#include "tool/json.h"

namespace {

// Loads one map, has CheckLevel gather its problems, and reports them either as text lines with a
// summary or as a single JSON object, then turns the error and warning counts into the exit code.
// CmdCheck reads the flags once and gives RunJobs a closure that runs CheckOne for one map by its
// index. Both output forms work from the same problem list and the same code, so they cannot
// disagree about the result.
int CheckOne(const std::string& path, bool json, bool strict, bool header) {
  if (header) ConPrintf("== %s\n", path.c_str());
  MapFile l = LoadToolMap(path, false);
  if (!l.map) {
    if (json) JsonFileError(path, l.reason);
    return EXIT_INPUT;
  }
  std::vector<Problem> problems = CheckLevel(l.map, l.length);
  // Each Problem holds its own strings, so the level can go before anything is printed; the map
  // must not be used below this line.
  CloseMapFile(&l);
  size_t errors = 0, warnings = 0;
  for (const Problem& p : problems) ++(p.severity == Severity::ERROR ? errors : warnings);
  // Two warnings and no error give EXIT_DONE, or EXIT_PROBLEMS under --strict; one error gives
  // EXIT_PROBLEMS either way.
  const int code = errors || (strict && warnings) ? EXIT_PROBLEMS : EXIT_DONE;
  if (json) {
    std::string list;
    for (const Problem& p : problems) {
      JsonObject o;
      JsonAddText(&o, "severity", p.severity == Severity::ERROR ? "error" : "warning");
      JsonAddText(&o, "kind", p.kind);
      JsonAddText(&o, "record", p.record);
      // Problems of the file or the start carry -1, which becomes null so that a reader cannot
      // take it for a record number.
      if (p.index < 0)
        JsonAddNull(&o, "index");
      else
        JsonAddInt(&o, "index", p.index);
      JsonAddText(&o, "message", p.message);
      if (!list.empty()) list += ',';
      list += JsonText(o);
    }
    JsonObject o;
    JsonAddText(&o, "file", path);
    // Follows the exit code rather than the error count, so --strict turns ok false for a level
    // that has only warnings.
    JsonAddBool(&o, "ok", code == EXIT_DONE);
    JsonAddRaw(&o, "problems", "[" + list + "]");
    ConPrintf("%s\n", JsonText(o).c_str());
    return code;
  }
  for (const Problem& p : problems)
    ConPrintf("%s%s\n", p.severity == Severity::WARNING ? "warning: " : "", p.message.c_str());
  auto plural = [](size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
  };
  // Two errors alone print "2 problems"; one error and two warnings print "3 problems (1 error, 2
  // warnings)".
  if (problems.empty())
    ConPrintf("no problems\n");
  else if (warnings == 0)
    ConPrintf("%s\n", plural(errors, "problem").c_str());
  else
    ConPrintf("%s (%s, %s)\n", plural(problems.size(), "problem").c_str(),
              plural(errors, "error").c_str(), plural(warnings, "warning").c_str());
  return code;
}

int CmdCheck(const Command& cmd, const CommandLine& line) {
  const std::vector<std::string>& maps = line.operands;
  if (maps.empty()) return Usage(cmd, "check needs a map");
  const bool json = Has(line, "--json"), strict = Has(line, "--strict");
  // In JSON mode a header would break the one object per line, and each object names its file
  // anyway.
  const bool header = !json && maps.size() > 1;
  return RunJobs(maps, [&](size_t i) { return CheckOne(maps[i], json, strict, header); });
}

}  // namespace

const Command& CheckCommand() {
  static const Command command{
      "check", "plantool check [--json] [--strict] MAP...\n",
      "every index, relation and room shape the viewer relies on",
      "Prints one line per problem and a summary line for each map. Errors are broken\n"
      "relations or geometry that cannot be a room; warnings (lines starting \"warning: \")\n"
      "are likely mistakes in a level that loads. Exit 1 when a map has an error.\n"
      "\n"
      "  --json      one JSON object per map and line: file, ok and problems (severity,\n"
      "              kind, record, index, message)\n"
      "  --strict    warnings count as errors for the exit code\n",
      {{"--json", false, nullptr}, {"--strict", false, nullptr}},
      CmdCheck,
      std::string("  0  no error (and no warning with --strict)\n"
                  "  1  an error (or a warning with --strict)\n") +
          EXITS_MAPS_USAGE + EXITS_MAP + EXITS_OUTPUT + EXITS_BATCH};
  return command;
}
