// Surface test helpers: the off-screen surface opened per test, the pixel set that is lit,
// and a readable comparison of two sets.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/display.h"
#include "surface/graph.h"

// Each test starts on a freshly opened, blank off-screen surface.
class OpenSurface : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHeadless(true);
    int gd = GD_VGA, gm = GM_VGAHI;
    initgraph(&gd, &gm, "");
    ASSERT_EQ(graphresult(), GR_OK);
  }
  void TearDown() override { closegraph(); }
};

using Pts = std::set<std::pair<int, int>>;

inline Pts Lit() {
  Pts p;
  for (int y = 0; y < VIDEO_H; ++y)
    for (int x = 0; x < VIDEO_W; ++x)
      if (VideoRam[y][x]) p.insert({x, y});
  return p;
}

// Equal pixel sets, or a list of the pixels missing and the pixels too many.
inline ::testing::AssertionResult SamePixels(const Pts& got, const Pts& want) {
  if (got == want) return ::testing::AssertionSuccess();
  std::string missing, extra;
  int nm = 0, ne = 0;
  for (auto& p : want)
    if (!got.count(p) && nm++ < 12) missing += " (" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
  for (auto& p : got)
    if (!want.count(p) && ne++ < 12) extra += " (" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
  return ::testing::AssertionFailure() << nm << " missing:" << missing << "; " << ne << " extra:" << extra;
}
