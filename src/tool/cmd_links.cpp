// plantool links: the records sharing a tag value with one record, one line each, or as JSON.
#include <cstdint>
#include <string>
#include <vector>

#include "interaction/query.h"
#include "tool/commands.h"
#include "tool/found.h"
#include "tool/records.h"

namespace {

// Finds the records that share a tag value with a given one and prints them with the field that
// matched. The kind and the --tag word are judged before the map is opened, and the number after
// it. FindLinks then supplies the links, from which a parallel list of records is made for
// PrintRecords, the printer the find command uses too.
int CmdLinks(const Command& cmd, const CommandLine& line) {
  const std::vector<std::string>& ops = line.operands;
  if (ops.size() != 3) return Usage(cmd, "links needs a map, sprite, wall or sector, and a number");
  // Only the kind is filled in, to reject a bad word early; the record that is searched from is
  // ref, set once the level is known.
  RecordRef k{};
  if (!RecordKindOf(ops[1], &k.kind)) return Usage(cmd, "links takes sprite, wall or sector, not " + ops[1]);
  uint8_t tags = LINKS_BOTH;
  // Without --tag the default of both stands. The Has test comes first because at() throws when
  // the option is absent.
  if (Has(line, "--tag") && !LinkTagsOf(line.options.at("--tag"), &tags))
    return Usage(cmd, "--tag takes lo, hi or both, not " + line.options.at("--tag"));
  MapFile l = LoadToolMap(ops[0]);
  if (!l.map) return EXIT_INPUT;
  RecordRef ref{};
  // This also judges the number's syntax, so a map that does not load is reported before a
  // malformed number.
  const std::string why = PickableRecordOf(l.map, ops[1], ops[2], &ref);
  if (!why.empty()) {
    CloseMapFile(&l);
    return Usage(cmd, why);
  }
  if (!LoadToolNames(NamesGiven(line), ops[0], true)) {
    CloseMapFile(&l);
    return EXIT_INPUT;
  }
  const std::vector<Link> links = FindLinks(l.map, ref, tags);
  std::vector<RecordRef> refs;
  // One entry per link, in the order of links, so that position i means the same record in both
  // lists. Sorting or filtering one without the other would attach the wrong field to a record.
  for (const Link& k2 : links) refs.push_back(k2.ref);
  PrintRecords(l.map, ops[0], "links", refs, &links, Has(line, "--json"));
  ReleaseToolNames();
  CloseMapFile(&l);
  // Having no links is an answer, not a failure to read, hence EXIT_PROBLEMS and not EXIT_INPUT.
  return links.empty() ? EXIT_PROBLEMS : EXIT_DONE;
}

}  // namespace

const Command& LinksCommand() {
  static const Command command{
      "links", "plantool links [--json] [--names FILE] [--tag lo|hi|both] "
               "MAP sprite|wall|sector N\n",
      "the records sharing a tag value with one record",
      "Lists every sprite, wall and sector whose lotag or hitag equals one of the record's\n"
      "non-zero tags (the l key's green marks): one line each with the field that\n"
      "matched and its position. A value link only: what tags mean is the game's business.\n"
      "Exit 0 when something is linked, 1 when nothing is. The n and N keys step through\n"
      "the links in this order.\n"
      "\n"
      "  --tag lo|hi|both  lo: the record's lotag against the others' lotags only;\n"
      "                    hi: its hitag against their hitags only; both (the\n"
      "                    default): either of its tags against either of theirs\n"
      "  --names FILE  the tile names (default: names.h here, else beside the map)\n"
      "  --json        one object per line: record, index, field, x, y, sector, tile,\n"
      "                name, lotag, hitag\n",
      {{"--json", false, nullptr}, {"--names", true, nullptr}, {"--tag", true, nullptr}},
      CmdLinks,
      std::string("  0  something is linked\n  1  nothing is linked\n") + EXITS_USAGE +
          EXITS_INPUT + EXITS_OUTPUT};
  return command;
}
