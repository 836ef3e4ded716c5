// The help panel (F1): every key with its meaning, drawn over the plan until a key or click closes it.
#include "interaction/help.h"

#include "interaction/reload.h"
#include "surface/graph.h"
#include "view/view.h"

// Supplies the help text and paints it as a framed panel over the plan area. HelpLines keeps two
// fixed lists, one for the desktop run and one for the page, and picks between them on each call
// by FileWatch.page. DrawHelp paints that list only while HelpPanel.open is set and graphics are
// in use, so drawing never changes the open flag.
Thelp HelpPanel;

// Both lists are static, built on the first call, so the returned reference stays valid for later
// callers.
const std::vector<std::string>& HelpLines() {
  static const std::vector<std::string> lines = {
      "Esc            leave (closing the window does the same)",
      "+ or =         zoom in",
      "-              zoom out",
      "arrow keys     pan by ten pixels",
      "right button   centre on the pointer and zoom in; with Shift, zoom out",
      "both buttons   centre on the pointer",
      "/ or ?         pick what is under the pointer",
      "i              the pick's information lines again",
      "s              cycle the sprite level 0-5",
      "w              cycle the wall level 0-2",
      "m              toggle the clear method",
      "S              toggle hover picking",
      "d              toggle drag mode for the buttons",
      "M              reset the pointer",
      "*              arm the pen: hold the left button to draw",
      "8              insert a sprite at the view centre",
      "Tab            pick sprites, walls or sectors",
      "l              tag links of the pick; l again: lotag, hitag, off",
      "f              find: tile N, name TEXT, lotag N, hitag N, tag N,",
      "               sprite N, wall N, sector N, class NAME; several: all hold",
      "n / N          next / previous match (the links, while they show)",
      "x              cut the plan at the frame (whole walls when zoomed in)",
      "Home           fit the whole level in view",
      "wheel          zoom at the pointer",
      "middle button  hold and move to pan",
      "c              status line: pointer, sector, scale, centre, modes",
      "t              labels: sector numbers and tags, also wall numbers, off",
      "] / [          next / previous change, centred (planview --diff OLD NEW)",
      "v              show OLD or NEW, the changes' marks staying (--diff)",
      "F1             this help (any key or click closes it)",
      "F5             reload the map and its tile names, then watch the file",
      "F11            fill: the plan on the whole window; again: 640x480",
  };
  // The page has no window to close and no file to watch: its F5 reads what it was given again.
  static const std::vector<std::string> page = [] {
    std::vector<std::string> p = lines;
    for (std::string& line : p) {
      // rfind with position 0 tests only the start of the line, so this is a prefix match on the
      // key column. If an entry's key text changes, its replacement silently stops applying.
      if (line.rfind("Esc ", 0) == 0)
        line = "Esc            leave: the report shows under the screen";
      if (line.rfind("F5 ", 0) == 0)
        line = "F5             read the map and its tile names again (no file watch)";
    }
    return p;
  }();
  return FileWatch.page ? page : lines;
}

void DrawHelp() {
  if (!HelpPanel.open || Screen.Usinggraph == 0) return;
  const KeepDrawing keep;
  const std::vector<std::string>& lines = HelpLines();
  const int left = Screen.mapleft + 20, top = Screen.maptop + 10;
  // The height follows the list at 10 pixels a row: 32 lines give top + 334, and the last row's
  // text is placed at top + 318.
  const int bottom = top + 14 + 10 * static_cast<int>(lines.size());
  setfillstyle(FILL_SOLID, 0);
  // The black fill must come before the frame and text, as it shares the frame's corners and would
  // paint over them.
  bar(left, top, Screen.mapright - 20, bottom);
  setcolor(7);
  setlinestyle(LS_SOLID, 0, LT_NORM);
  rectangle(left, top, Screen.mapright - 20, bottom);
  setcolor(15);
  for (size_t i = 0; i < lines.size(); ++i)
    outtextxy(left + 8, top + 8 + 10 * static_cast<int>(i), lines[i].c_str());
}
