// plantool over many maps at once: the same results as one map at a time, in argument order,
// a bad file reported in its place, and the highest exit code.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "map/mapbuild.h"
#include "support/support.h"
#include "tool/demo.h"

namespace {

// A room of n walls (n >= 3 is sound) with a sprite in it, or a level with a broken index.
Tmap* Room(int n, int32_t size, bool broken) {
  Tmap* m = MapNew();
  std::vector<MapPoint> p;
  for (int i = 0; i < n; ++i) {
    // A regular-ish polygon on integer points, convex.
    const int32_t xs[] = {0, 2, 3, 3, 2, 0, -1, -1};
    const int32_t ys[] = {0, 0, 1, 2, 3, 3, 2, 1};
    p.push_back({xs[i % 8] * size, ys[i % 8] * size});
  }
  MapAddSector(m, p.data(), n, 8192, -8192 - size);
  Tsprite s = MapSprite(static_cast<int16_t>(n), size, size);
  s.sectnum = 0;
  MapAddSprite(m, s);
  m->playerstart.posx = size;
  m->playerstart.posy = size;
  if (broken) m->wall[0].point2 = 999;
  return m;
}

struct Collection {
  std::string dir;
  std::vector<std::string> files;
};

// Eight-wall rooms of different sizes, every third one broken, and a missing file in the middle.
Collection Levels(int count) {
  Collection c{ScratchDir(), {}};
  for (int i = 0; i < count; ++i) {
    std::string name = "level" + std::to_string(i) + ".map";
    Tmap* m = Room(8, 100 + 37 * i, i % 3 == 2);
    WriteFile(c.dir + "/" + name, MapBytes(m));
    MapFree(m);
    c.files.push_back(name);
  }
  c.files.insert(c.files.begin() + count / 2, "missing.map");
  return c;
}

std::vector<std::string> Args(std::vector<std::string> head, const std::vector<std::string>& files) {
  head.insert(head.end(), files.begin(), files.end());
  return head;
}

TEST(PlantoolBatch, JsonLinesEqualTheSingleFileResultsInArgumentOrder) {
  // More files than cores, so several workers share them and finish out of order.
  Collection c = Levels(24);
  for (const char* cmd : {"stats", "check"}) {
    RunResult all = RunProgram("plantool", Args({cmd, "--json"}, c.files), c.dir);
    std::string expected_out, expected_err;
    int highest = 0;
    for (const std::string& f : c.files) {
      RunResult one = RunProgram("plantool", {cmd, "--json", f}, c.dir);
      expected_out += one.out;
      expected_err += one.err;
      highest = std::max(highest, one.status);
      // Every line is one JSON object naming its file.
      EXPECT_EQ(nlohmann::json::parse(one.out).at("file"), f) << cmd;
    }
    EXPECT_EQ(all.out, expected_out) << cmd;
    EXPECT_EQ(all.err, expected_err) << cmd;
    EXPECT_EQ(all.status, highest) << cmd;
    EXPECT_EQ(all.status, 3) << cmd;  // the missing file outranks the broken levels
  }
}

TEST(PlantoolBatch, TextReportsFollowAHeaderLineEachAndOneMapIsAsBefore) {
  Collection c = Levels(3);  // level0, level1, missing, level2 (broken)
  for (const char* cmd : {"stats", "check"}) {
    RunResult all = RunProgram("plantool", Args({cmd}, c.files), c.dir);
    std::string expected;
    for (const std::string& f : c.files) {
      RunResult one = RunProgram("plantool", {cmd, f}, c.dir);
      expected += "== " + f + "\n" + one.out;
    }
    EXPECT_EQ(all.out, expected) << cmd;
    EXPECT_EQ(all.err, "plantool: missing.map: No such file or directory\n") << cmd;
    EXPECT_EQ(all.status, 3) << cmd;
  }
  RunResult one = RunProgram("plantool", {"check", "level0.map"}, c.dir);
  EXPECT_EQ(one.out, "no problems\n");
  EXPECT_EQ(one.status, 0);
}

TEST(PlantoolBatch, ExitCodeIsTheHighestOfTheFiles) {
  Collection c = Levels(3);
  const struct {
    std::vector<std::string> files;
    int status;
  } cases[] = {
      {{"level0.map", "level1.map"}, 0},
      {{"level0.map", "level2.map", "level1.map"}, 1},
      {{"missing.map", "level0.map"}, 3},
      {{"level2.map", "missing.map"}, 3},
  };
  for (const auto& k : cases) {
    RunResult r = RunProgram("plantool", Args({"check"}, k.files), c.dir);
    EXPECT_EQ(r.status, k.status) << k.files[0] << " " << k.files[1];
  }
}

}  // namespace
