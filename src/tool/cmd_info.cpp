// plantool info: the information lines of a sprite, wall or sector, as the window shows them, or as JSON.
#include <cstdint>
#include <string>
#include <vector>

#include "interaction/info.h"
#include "interaction/info.h"
#include "interaction/query.h"
#include "interaction/query.h"
#include "names/nameh.h"
#include "platform/console.h"
#include "tool/commands.h"
#include "tool/json.h"
#include "tool/records.h"

namespace {

// Prints the information lines of one record, as text or JSON. Sprites take their own path through
// SpriteInfoText or InfoJson, while walls and sectors share an InfoRecord that LayOutInfo breaks
// into lines. The operands are judged first, then the number against the level, and the tile names
// are loaded before any text is built. The level and the names stay loaded until the output is
// done.
int CmdInfo(const Command& cmd, const CommandLine& line) {
  const std::vector<std::string>& ops = line.operands;
  if (ops.size() != 2 && ops.size() != 3)
    return Usage(cmd, "info needs a map and a sprite number, or a map, wall or sector and a number");
  // With two operands the kind is left out and means a sprite, so MAP 12 and MAP sprite 12 ask for
  // the same record. The number is the last operand in both forms.
  const std::string kind = ops.size() == 3 ? ops[1] : "sprite";
  const std::string& number = ops.back();
  RecordKind k;
  if (!RecordKindOf(kind, &k)) return Usage(cmd, "info takes sprite, wall or sector, not " + kind);
  int64_t n;
  // Unlike a plain syntax test, n is used below as the array index. That holds because
  // PickableRecordOf judges the same text against the level before any record is read.
  if (!ParseInteger(number, INT64_MIN, INT64_MAX, &n))
    return Usage(cmd, "not a " + kind + " number: " + number);
  MapFile l = LoadToolMap(ops[0]);
  if (!l.map) return EXIT_INPUT;
  RecordRef ref{};
  const std::string why = PickableRecordOf(l.map, kind, number, &ref);
  if (!why.empty()) {
    CloseMapFile(&l);
    return Usage(cmd, why);
  }
  if (!LoadToolNames(NamesGiven(line), ops[0], true)) {
    CloseMapFile(&l);
    return EXIT_INPUT;
  }
  const bool json = Has(line, "--json");
  if (k == RECORD_SPRITE) {
    const Tsprite* sprite = &l.map->sprite[static_cast<size_t>(n)];
    if (json) {
      // The narrowing to 16 bits relies on the check above having accepted n as a sprite of this
      // level.
      ConPrintf("%s\n", InfoJson(sprite, static_cast<int16_t>(n)).c_str());
    } else {
      std::string line1, line2;
      SpriteInfoText(sprite, static_cast<int16_t>(n), &line1, &line2);
      ConPrintf("%s\n%s\n", line1.c_str(), line2.c_str());
    }
  } else {
    const InfoRecord info =
        k == RECORD_WALL ? WallInfo(l.map, ref.index) : SectorInfo(l.map, ref.index);
    // Laid out at the strip's width, so a line may come out shortened; its whole flag then is
    // false. The JSON lines are these same strip lines, while fields carries the record's values
    // apart from the layout.
    const std::vector<InfoLine> lines = LayOutInfo(info, STRIP_COLUMNS);
    if (json) {
      JsonObject o;
      JsonAddText(&o, "record", RecordWord(k));
      JsonAddInt(&o, "index", ref.index);
      std::string list;
      for (const InfoLine& t : lines) {
        if (!list.empty()) list.push_back(',');
        list.append(JsonString(t.text));
      }
      JsonAddRaw(&o, "lines", "[" + list + "]");
      JsonAddRaw(&o, "fields", JsonText(info.fields));
      // The key is the kind word itself, so a wall's record appears under "wall" and a sector's
      // under "sector".
      JsonAddRaw(&o, kind.c_str(), k == RECORD_WALL ? WallJson(l.map->wall[static_cast<size_t>(n)])
                                                    : SectorJson(l.map->sector[static_cast<size_t>(n)]));
      ConPrintf("%s\n", JsonText(o).c_str());
    } else {
      for (const InfoLine& t : lines) ConPrintf("%s\n", t.text.c_str());
      // What the strip's columns left out or shortened, after the lines: each such line whole.
      const std::vector<InfoLine> whole = LayOutInfo(info, SIZE_MAX);
      for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].whole) ConPrintf("line %zu in full: %s\n", i + 1, whole[i].text.c_str());
    }
  }
  // The texts may draw on the tile names, so these are let go only after the last line is printed.
  ReleaseToolNames();
  CloseMapFile(&l);
  return EXIT_DONE;
}

}  // namespace

const Command& InfoCommand() {
  static const Command command{
      "info", "plantool info [--json] [--names FILE] MAP [sprite|wall|sector] N\n",
      "the information lines of a sprite, wall or sector",
      "Prints the lines planview writes under the plan for sprite N (two lines), or for\n"
      "wall or sector N as the Tab pick shows them (four lines).\n"
      "\n"
      "  --names FILE  the tile names (default: names.h here, else beside the map)\n"
      "  --json        a sprite: line1, line2, tile, name, lotag, hitag, sector and\n"
      "                line2_text; a wall or sector: record, index, lines and the record\n",
      {{"--json", false, nullptr}, {"--names", true, nullptr}},
      CmdInfo,
      std::string("  0  done\n") + EXITS_USAGE + EXITS_INPUT + EXITS_OUTPUT};
  return command;
}
