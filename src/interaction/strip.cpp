// The information strip under the plan: cutting a text to its width and writing one of its rows.
#include "interaction/strip.h"

#include "surface/graph.h"
#include "view/view.h"

size_t StripColumns() { return static_cast<size_t>((getmaxx() + 1 - 10) / 8); }

std::string StripCut(std::string text) {
  if (text.size() > StripColumns()) text.resize(StripColumns());
  return text;
}

std::string StripTail(const std::string& head, const std::string& text) {
  const size_t columns = StripColumns();
  const size_t room = head.size() < columns ? columns - head.size() : 0;
  if (text.size() <= room) return head + text;
  return head + text.substr(text.size() - room);
}

void DrawStripRow(int row, const std::string& text, int colour) {
  const KeepDrawing keep;
  const int y = Screen.mapbottom + STRIP_ROW_PIXELS * row;
  setfillstyle(FILL_EMPTY, 0);
  bar(Screen.mapleft, y, Screen.mapright, y + STRIP_ROW_PIXELS - 1);
  setcolor(colour);
  outtextxy(Screen.mapleft, y, StripCut(text).c_str());
}
