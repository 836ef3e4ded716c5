// plantool dump: one sector, wall or sprite record, field by field, or as one JSON object.
#include <cstdint>
#include <string>
#include <vector>

#include "interaction/dumps.h"
#include "interaction/query.h"
#include "platform/console.h"
#include "tool/commands.h"
#include "tool/json.h"
#include "tool/records.h"

namespace {

// Prints one record of a map, as labelled text or as a JSON object. The operands pass through
// three gates: the kind and the number's syntax are judged without the map, then RecordOf checks
// the number against the loaded level. Once the level is open, each way out has to close it.
int CmdDump(const Command& cmd, const CommandLine& line) {
  const std::vector<std::string>& ops = line.operands;
  if (ops.size() != 3) return Usage(cmd, "dump needs a map, sector, wall or sprite, and a number");
  const std::string& kind = ops[1];
  RecordKind k;
  if (!RecordKindOf(kind, &k)) return Usage(cmd, "dump takes sector, wall or sprite, not " + kind);
  // The words are judged before the map is opened; the range needs the level.
  int64_t n;
  // The value n serves only as a syntax test; the index comes from RecordOf, which gets the same
  // text. With the full 64-bit range, -1 passes here and is left to the check that knows the
  // level.
  if (!ParseInteger(ops[2], INT64_MIN, INT64_MAX, &n))
    return Usage(cmd, "not a record number: " + ops[2]);
  MapFile l = LoadToolMap(ops[0]);
  if (!l.map) return EXIT_INPUT;
  const Tmap* m = l.map;
  RecordRef ref{};
  const std::string why = RecordOf(m, kind, ops[2], &ref);
  if (!why.empty()) {
    CloseMapFile(&l);
    return Usage(cmd, why);
  }
  // Reached only after RecordOf gave no reason against the record, so the index can be used on the
  // array of kind k without another check.
  const size_t i = static_cast<size_t>(ref.index);
  if (Has(line, "--json")) {
    // RecordKindOf has already limited k to three kinds, so the last branch stands for a sprite
    // without testing for it.
    const std::string text = k == RECORD_SECTOR ? SectorJson(m->sector[i])
                             : k == RECORD_WALL ? WallJson(m->wall[i])
                                                : SpriteJson(m->sprite[i]);
    ConPrintf("%s\n", text.c_str());
  } else {
    if (k == RECORD_SECTOR)
      ShowSectorTxt(&m->sector[i]);
    else if (k == RECORD_WALL)
      ShowWallTxt(&m->wall[i]);
    else
      ShowSpriteTxt(&m->sprite[i]);
    ConPrintf("\n");
  }
  CloseMapFile(&l);
  return EXIT_DONE;
}

}  // namespace

const Command& DumpCommand() {
  static const Command command{
      "dump", "plantool dump [--json] MAP sector|wall|sprite N\n",
      "one sector, wall or sprite record, field by field",
      "Prints every field of the record with its label on one line, as planview's dumps do.\n"
      "\n"
      "  --json      the record as one JSON object, every field under its name\n",
      {{"--json", false, nullptr}},
      CmdDump,
      std::string("  0  done\n") + EXITS_USAGE + EXITS_MAP + EXITS_OUTPUT};
  return command;
}
