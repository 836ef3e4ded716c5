// plantool render: the screen right after start-up, and after the steps a user takes, as a 16-colour PNG.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "interaction/diffview.h"
#include "interaction/help.h"
#include "interaction/info.h"
#include "interaction/inspect.h"
#include "interaction/mouseu.h"
#include "interaction/navigate.h"
#include "interaction/overlays.h"
#include "interaction/planlabels.h"
#include "interaction/query.h"
#include "map/mapbuild.h"
#include "platform/console.h"
#include "surface/graph.h"
#include "surface/png.h"
#include "tool/commands.h"
#include "tool/diff.h"
#include "tool/records.h"
#include "view/start.h"
#include "view/view.h"

namespace {

// Replays a viewer session without a user and saves the resulting screen as a PNG. ReadRender
// turns the command line into a RenderOptions and rejects what can be judged without the map;
// CmdRender then loads the level, checks record numbers against it, starts the view and applies
// the steps to the shared view state. Failures before StartToolView need only free what was
// loaded, while later ones must also close the graphics and stop the diff view. The framebuffer is
// encoded before that teardown.
struct RenderOptions {
  std::string map, out;
  std::string names;  // the --names file, or empty (the names are searched for)
  bool names_given = false;
  ViewSettings view;  // the viewer's start-up, changed by the options
  // Below zero means not given; the option accepts only 0..32767, so the two cannot be confused.
  int32_t select = -1;
  // Kept as text because the number can be checked only once the level is loaded.
  std::string pick, links;  // KIND:N as given
  std::string find;         // a query, as typed at the prompt
  FindQuery query{};        // the query parsed
  bool find_given = false;
  int64_t match = 1;        // the match to step to (n pressed match - 1 times)
  bool fit = false;         // Home pressed after start-up
  bool status = false;      // the status line with the pointer at (statusx, statusy)
  int32_t statusx = 0, statusy = 0;
  bool help = false;        // F1's panel open over it all
  std::string diff;         // --diff OLD: the changes from OLD drawn
  LabelMode labels = LABELS_OFF;  // t pressed once (sectors) or twice (walls)
};

// The options' values, or the one-line reason they are wrong.
std::string ReadRender(const CommandLine& line, RenderOptions* o) {
  if (line.operands.size() != 1)
    return line.operands.empty() ? "render needs a map" : "render takes one map";
  o->map = line.operands[0];
  // The options come in the map's name order, not as typed, and under their canonical names, so
  // --center arrives as --centre. A repeated option has already been reduced to its last value.
  // Checks that involve two options therefore wait until after the loop.
  for (const auto& [name, v] : line.options) {
    int64_t n = 0;
    if (name == "-o") {
      o->out = v;
    } else if (name == "--names") {
      o->names = v;
      o->names_given = true;
    } else if (IsViewOption(name)) {
      const std::string why = SetViewOption(name, v, &o->view);
      if (!why.empty()) return why;
    } else if (name == "--select") {
      if (!ParseInteger(v, 0, 32767, &n))
        return "--select takes a sprite number 0..32767, not " + v;
      o->select = static_cast<int32_t>(n);
    } else if (name == "--pick" || name == "--links") {
      std::string kind, number;
      // Only the shape KIND:N is tested; kind and number are split again and judged once the level
      // is there.
      if (!SplitRecord(v, &kind, &number))
        return name + " takes KIND:N (sprite, wall or sector), not " + v;
      (name == "--pick" ? o->pick : o->links) = v;
    } else if (name == "--find") {
      o->find = v;
      o->find_given = true;
    } else if (name == "--clip") {
      o->view.clip = true;
    } else if (name == "--fit") {
      o->fit = true;
    } else if (name == "--help-screen") {
      o->help = true;
    } else if (name == "--labels") {
      if (v == "sectors")
        o->labels = LABELS_SECTORS;
      else if (v == "walls")
        o->labels = LABELS_WALLS;
      else
        return "--labels takes sectors or walls, not " + v;
    } else if (name == "--status") {
      // The range is that of a 16-bit integer, so the later casts into Mousex and Mousey keep the
      // value. Points off the screen are allowed, negative ones included.
      if (!ParsePoint(v, &o->statusx, &o->statusy) || o->statusx < -32768 || o->statusx > 32767 ||
          o->statusy < -32768 || o->statusy > 32767)
        return "--status takes the pointer's screen point X,Y, not " + v;
      o->status = true;
    } else if (name == "--match") {
      if (!ParseInteger(v, 1, INT32_MAX, &n)) return "--match takes a match number from 1, not " + v;
      o->match = n;
    } else if (name == "--diff") {
      o->diff = v;
    }
  }
  if (o->out.empty()) return "render needs -o OUT.png";
  // Each test counts as 0 or 1. With --select 5 and --pick wall:3 the sum is 2, which is refused;
  // --select 0 counts as given because the test is >= 0.
  if ((o->select >= 0) + !o->pick.empty() + !o->links.empty() > 1)
    return "--select, --pick and --links each pick a record: give one";
  if (line.options.count("--match") && !o->find_given) return "--match needs --find";
  if (o->find_given) {
    std::string why;
    // Parsing here reports a malformed query before any file is opened. The parsed form is used
    // for the range check, while the view is later given the text.
    if (!ParseFindQuery(o->find, &o->query, &why)) return "bad query: " + why;
  }
  return "";
}

int CmdRender(const Command& cmd, const CommandLine& line) {
  RenderOptions o;
  std::string bad = ReadRender(line, &o);
  if (!bad.empty()) return Usage(cmd, bad);
  MapFile l = LoadToolMap(o.map);
  if (!l.map) return EXIT_INPUT;
  Tmap* map = l.map;
  // With five sprites, 4 is the last one accepted and 5 is refused. The unset value -1 passes
  // through.
  if (o.select >= map->numsprites) {
    const std::string why = "sprite " + std::to_string(o.select) +
                            " is outside the sprite array " + Span(map->numsprites);
    CloseMapFile(&l);
    return Usage(cmd, why);
  }
  // From here --select 7 is the same as --pick sprite:7. Overwriting pick loses nothing, since
  // ReadRender refuses the two together.
  if (o.select >= 0) o.pick = "sprite:" + std::to_string(o.select);
  RecordRef pick{RECORD_SPRITE, -1};
  // At most one of the two texts is non-empty, so whichever is set names the record; if both are
  // empty, pick keeps its index of -1 and the steps that need a record are skipped.
  const std::string& given = !o.pick.empty() ? o.pick : o.links;
  if (!given.empty()) {
    std::string kind, number;
    // The result needs no test: the text either passed the same split in ReadRender or was built
    // from --select just above.
    SplitRecord(given, &kind, &number);
    const std::string why = PickableRecordOf(map, kind, number, &pick);
    if (!why.empty()) {
      CloseMapFile(&l);
      return Usage(cmd, why);
    }
  }
  if (o.find_given) {
    const std::string why = QueryRecordRange(map, o.query);
    if (!why.empty()) {
      CloseMapFile(&l);
      return Usage(cmd, why);
    }
  }
  Tmap* old = nullptr;
  // The assignment sits behind the test for --diff, so old stays null when no comparison is asked
  // for, and a null after the load means failure.
  if (!o.diff.empty() && !(old = LoadDiffLevel(o.diff, false))) {
    CloseMapFile(&l);
    return EXIT_INPUT;
  }
  // A --names file is read whatever is drawn, so one that cannot be read always fails.
  const bool names = pick.index >= 0 || o.find_given || o.names_given;
  // Names given explicitly are passed on as a path; otherwise null leaves the search to
  // LoadToolNames, which also gets the map's path.
  if (names && !LoadToolNames(o.names_given ? o.names.c_str() : nullptr, o.map,
                              pick.index >= 0 || o.find_given)) {
    // The diff view has not taken over the old level yet, so this exit has to free it. After
    // DiffViewStart that would no longer be this function's job.
    if (old) MapFree(old);
    CloseMapFile(&l);
    return EXIT_INPUT;
  }

  // The last of the checks that need no screen is behind us. Any return added below has to call
  // closegraph as well as release the level, the diff view and the names.
  StartToolView(map, o.view);
  // The window's steps, in the order a user takes them: Home, the pick (hovering over the
  // record, after Tab to its mode), l, the find prompt and n, c with the pointer at a point, F1.
  // The labels (t) are drawn by every redraw from then on, whenever t was pressed.
  Labels.mode = o.labels;
  if (old) DiffViewStart(old, o.diff, map);  // OLD taken over
  // One redraw serves both the labels and the diff.
  if (o.labels != LABELS_OFF || old) RedrawAll(map);
  if (o.fit && FitView(map)) RedrawAll(map);
  // The steps report whether they changed the picture, so a redraw is spent only where it shows.
  if (pick.index >= 0 && InspectSetPick(map, pick)) RedrawAll(map);
  // For --links the record was already made the pick one step earlier, and the toggle works from
  // that pick, so the two steps cannot change places.
  if (!o.links.empty() && InspectToggleLinks(map)) RedrawAll(map);
  if (o.find_given) {
    // Collects the redraw wishes of the query and of the steps that follow it, so moving through
    // many matches costs one redraw at the end.
    int16_t redraw = InspectRunQuery(map, o.find);
    const auto found = static_cast<int64_t>(Inspect.matches.size());
    // A match number of 1 passes even when the query found nothing, so a search without matches
    // still gives a picture. With three matches, --match 4 ends here as a usage error and no file
    // is written.
    if (o.match > 1 && o.match > found) {
      closegraph();
      DiffViewStop();
      ReleaseToolNames();
      CloseMapFile(&l);
      return Usage(cmd, "--match " + std::to_string(o.match) + ": the query has " +
                            std::to_string(found) + " match" + (found == 1 ? "" : "es"));
    }
    // The query itself leaves the view at the first match, so --match 3 takes two steps.
    for (int64_t i = 1; i < o.match; ++i) redraw |= InspectStepMatch(map, 1);
    if (redraw) RedrawAll(map);
  }
  // The status line and the help panel come after the last full redraw, which would otherwise
  // paint over them. The pointer is set first because the line describes the point under it.
  if (o.status) {
    Mousex = static_cast<int16_t>(o.statusx);
    Mousey = static_cast<int16_t>(o.statusy);
    Navigate.status = 1;
    DrawOverlay(map, OVERLAY_STATUS);
  }
  if (o.help) {
    // Drawn after the status line so that the panel lies over everything else, as the option
    // promises.
    HelpPanel.open = true;
    DrawOverlay(map, OVERLAY_HELP);
  }
  // The names are tied to drawing and no drawing follows. The condition is the one they were
  // loaded under, so the release matches a load.
  if (names) ReleaseToolNames();

  std::vector<uint8_t> png;
  const char* why = "";
  // Has to run while the graphics are still open, since it reads the framebuffer. The result is
  // kept rather than acted on at once, so success and failure share the teardown below.
  const bool encoded = EncodeFramebufferPng(&png, &why);
  closegraph();
  DiffViewStop();
  CloseMapFile(&l);
  if (!encoded) {
    FileError(o.out, why);
    return EXIT_OUTPUT;
  }
  // The PNG bytes have their own storage, so they outlive the closed screen and level. The view
  // only borrows them, and png must live until the write returns.
  return WriteOutput(o.out, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

}  // namespace

const Command& RenderCommand() {
  // ParseCommandLine refuses any option without a row in this table, and its flag decides whether
  // a value is read. A new option therefore needs both a row here and handling in ReadRender,
  // either in a branch of its own or through IsViewOption. Branches compare against the canonical
  // spelling, never the alias.
  static const Command command{
      "render",
      "plantool render MAP -o OUT.png [--centre X,Y] [--scale S] [--zoom N]\n"
      "                [--sprite-level L] [--wall-level L] [--method walls|sectors]\n"
      "                [--select N] [--pick KIND:N] [--links KIND:N]\n"
      "                [--find QUERY [--match K]] [--clip] [--fit] [--status X,Y]\n"
      "                [--help-screen] [--labels sectors|walls] [--names FILE]\n"
      "                [--diff OLD.map]\n",
      "the screen right after start-up, as a 16-colour PNG",
      "Draws the screen as planview shows it right after start-up, pixel for pixel.\n"
      "--centre and --scale are set first, then the --zoom steps are taken from there.\n"
      "\n"
      "  -o OUT.png            the file to write (- for standard output)\n"
      "  --centre X,Y          the view centre in map units (also --center)\n"
      "  --scale S             map units per pixel, 2..32767\n"
      "  --zoom N              zoom steps in (N > 0) or out (N < 0)\n"
      "  --sprite-level L      0..5, as the s key cycles them\n"
      "  --wall-level L        0..2, as the w key cycles them\n"
      "  --method walls|sectors  how walls are drawn\n"
      "  --select N            what hovering over sprite N shows (--pick sprite:N)\n"
      "  --pick KIND:N         what hovering over sprite, wall or sector N shows (after\n"
      "                        Tab to that pick mode)\n"
      "  --links KIND:N        the record picked and its links shown, as the l key\n"
      "  --find QUERY          the query run at the f prompt: matches marked, the view\n"
      "                        centred on the first\n"
      "  --match K             then n pressed to reach match K\n"
      "  --clip                the plan cut at the frame, as the x key draws it\n"
      "  --fit                 the whole level in view, as the Home key shows it\n"
      "  --status X,Y          the status line (c) with the pointer at screen point X,Y\n"
      "  --help-screen         the help panel (F1) over it all\n"
      "  --labels sectors|walls  the labels of t: sector numbers and tags (t once), and\n"
      "                        wall numbers too (t twice)\n"
      "  --names FILE          tile names (default: names.h here, else beside the map)\n"
      "  --diff OLD.map        the changes from OLD drawn, as planview --diff: the same\n"
      "                        records dark grey, added green, removed red (from OLD),\n"
      "                        moved or changed yellow; row 5 the counts\n"
      "  --size WxH            the screen in pixels, 640..7680 by 480..4320 (default 640x480):\n"
      "                        the plan area is the screen less the classic margins\n",
      {{"-o", true, nullptr},
       {"--centre", true, "--center"},
       {"--scale", true, nullptr},
       {"--zoom", true, nullptr},
       {"--sprite-level", true, nullptr},
       {"--wall-level", true, nullptr},
       {"--method", true, nullptr},
       {"--select", true, nullptr},
       {"--pick", true, nullptr},
       {"--links", true, nullptr},
       {"--find", true, nullptr},
       {"--match", true, nullptr},
       {"--clip", false, nullptr},
       {"--fit", false, nullptr},
       {"--status", true, nullptr},
       {"--help-screen", false, nullptr},
       {"--labels", true, nullptr},
       {"--names", true, nullptr},
       {"--diff", true, nullptr},
       {"--size", true, nullptr}},
      CmdRender,
      std::string("  0  done\n") + EXITS_USAGE + EXITS_INPUT + EXITS_OUTPUT,
      "plantool render MAP -o OUT.png [OPTION]...\n"};
  return command;
}
