// plantool find: the records a find query matches, one line each, or as JSON.
#include <string>
#include <vector>

#include "interaction/query.h"
#include "names/nameh.h"
#include "tool/commands.h"
#include "tool/found.h"
#include "tool/records.h"

namespace {

// Joins the words after the map into one query, runs it over the level and prints the matching
// records. The query is parsed before the map is opened, then checked against the level's arrays,
// and the tile names are loaded before the search. Names and level are both held until the records
// are printed, then released.
int CmdFind(const Command& cmd, const CommandLine& line) {
  const std::vector<std::string>& ops = line.operands;
  if (ops.size() < 2) return Usage(cmd, "find needs a map and a query");
  std::string text;
  // The shell's words tile 1 lotag 7 become the single text "tile 1 lotag 7"; the first word gets
  // no space before it. A query quoted as one word gives the same text.
  for (size_t i = 1; i < ops.size(); ++i) text += (i > 1 ? " " : "") + ops[i];
  FindQuery q;
  std::string why;
  if (!ParseFindQuery(text, &q, &why)) return Usage(cmd, "bad query: " + why);
  MapFile l = LoadToolMap(ops[0]);
  if (!l.map) return EXIT_INPUT;
  // The parser cannot know how many records the level has, so a record number in the query is
  // checked here, before the search.
  why = QueryRecordRange(l.map, q);
  if (!why.empty()) {
    CloseMapFile(&l);
    return Usage(cmd, why);
  }
  if (!LoadToolNames(NamesGiven(line), ops[0], true)) {
    CloseMapFile(&l);
    return EXIT_INPUT;
  }
  const std::vector<RecordRef> found = FindMatches(l.map, element, q);
  // The null stands where the links command passes its list of links; a plain search has no
  // matching field to report.
  PrintRecords(l.map, ops[0], "find", found, nullptr, Has(line, "--json"));
  ReleaseToolNames();
  CloseMapFile(&l);
  // An empty result is still printed, but it exits with EXIT_PROBLEMS, so a script can test for a
  // match without reading the output.
  return found.empty() ? EXIT_PROBLEMS : EXIT_DONE;
}

}  // namespace

const Command& FindCommand() {
  static const Command command{
      "find", "plantool find [--json] [--names FILE] MAP QUERY...\n",
      "the records a find query matches",
      "Lists the records the f key's query matches, sprites then walls then sectors. The\n"
      "query is the remaining words: one or more conditions, each of tile N, name TEXT\n"
      "(prefix of the tile name, any case), lotag N, hitag N, tag N, sprite N, wall N,\n"
      "sector N, class NAME; a record matches when every condition holds (tile 1 lotag 7).\n"
      "Exit 0 with matches, 1 without, 2 for a query that does not parse.\n"
      "\n"
      "  --names FILE  the tile names (default: names.h here, else beside the map)\n"
      "  --json        one object per line: record, index, x, y, sector, tile, name,\n"
      "                lotag, hitag\n",
      {{"--json", false, nullptr}, {"--names", true, nullptr}},
      CmdFind,
      std::string("  0  something matched\n  1  nothing matched\n") +
          "  2  usage: unknown option, bad query, a record number outside its array\n" + EXITS_INPUT +
          EXITS_OUTPUT};
  return command;
}
