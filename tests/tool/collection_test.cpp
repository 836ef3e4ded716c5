// The sample collection: sound levels with the parts of real ones, the same every time.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "map/mapbuild.h"
#include "map/mapio.h"
#include "support/support.h"
#include "tool/check.h"
#include "tool/collection.h"
#include "view/kinds.h"

namespace {

// Loops of a sector: walls whose point2 goes back to an earlier wall of the run close one.
int Loops(const Tmap* m, const Tsector& s) {
  int loops = 0;
  // A wall whose point2 is not beyond its own index closes a loop. Walls 10..13 with point2 11,
  // 12, 13, 10 give 1; a second ring 14..17 ending in 14 makes it 2. The count needs each loop's
  // walls stored in order.
  for (int k = 0; k < s.wallnum; ++k) loops += m->wall[s.wallptr + k].point2 <= s.wallptr + k;
  return loops;
}

class CollectionLevel : public ::testing::TestWithParam<CollectionPlan> {};

TEST_P(CollectionLevel, IsSoundAndHasTheParts) {
  Tmap* m = BuildCollectionLevel(GetParam());
  Tmap* again = BuildCollectionLevel(GetParam());
  // Comparing the whole file images catches a value that differs between two builds of the same
  // plan, not only a difference in counts.
  EXPECT_EQ(MapFileImage(m), MapFileImage(again));
  MapFree(again);
  for (const Problem& p : CheckLevel(m, static_cast<int64_t>(MapFileImage(m).size())))
    EXPECT_NE(p.severity, Severity::ERROR) << p.message;
  int nested = 0, doors = 0, linked = 0, steps = 0;
  // Only nonzero wall hitags go in, so a door sector with hitag 0 counts as not linked.
  std::set<uint16_t> wall_hitags;
  for (int w = 0; w < m->numwalls; ++w)
    if (m->wall[w].hitag) wall_hitags.insert(m->wall[w].hitag);
  for (int i = 0; i < m->numsectors; ++i) {
    const Tsector& s = m->sector[i];
    nested += Loops(m, s) > 1;
    if (s.lotag && s.ceilingz == s.floorz) {
      ++doors;
      linked += wall_hitags.count(s.hitag) > 0;
    }
    // A step: a small sector between two whose floors are both different from its own.
    steps += s.wallnum == 4 && s.floorz != m->sector[m->playerstart.cursectnum].floorz;
  }
  EXPECT_GT(nested, 0);
  // A sector counts here when it has four walls and a floor height unlike the start sector's; its
  // neighbours are not looked at.
  EXPECT_GT(steps, 0);
  // Each door's hitag must also be on some wall. A level without doors passes with 0 and 0; the
  // next test asks for doors over the whole collection.
  EXPECT_EQ(linked, doors);
  EXPECT_TRUE(ValidSector(m, m->playerstart.cursectnum));
  MapFree(m);
}

INSTANTIATE_TEST_SUITE_P(Sample, CollectionLevel, ::testing::ValuesIn(CollectionPlans()),
                         [](const ::testing::TestParamInfo<CollectionPlan>& info) {
                           // Test names may hold only letters, digits and underscores, so the name
                           // is cut at its first dot: "a.map" becomes "a".
                           std::string n = info.param.name;
                           return n.substr(0, n.find('.'));
                         });

TEST(Collection, HasDoorsAndEverySpriteClass) {
  // The classes gather over all levels, so no single level has to hold every one.
  std::set<int> classes;
  int doors = 0;
  for (const CollectionPlan& plan : CollectionPlans()) {
    Tmap* m = BuildCollectionLevel(plan);
    for (int i = 0; i < m->numsprites; ++i) classes.insert(SpriteClassOf(m->sprite[i]));
    for (int i = 0; i < m->numsectors; ++i) doors += m->sector[i].lotag && m->sector[i].ceilingz == m->sector[i].floorz;
    MapFree(m);
  }
  for (int c = 0; c < SPRITECLASS_COUNT; ++c) EXPECT_TRUE(classes.count(c)) << SpriteClassName(static_cast<SpriteClass>(c));
  EXPECT_GT(doors, 0);
}

TEST(Collection, DemoWritesEightLevelsThatCheckPasses) {
  const std::string dir = ScratchDir();
  ASSERT_EQ(RunProgram("plantool", {"demo", "--collection", "levels"}, dir).status, 0);
  std::vector<std::string> args{"check"};
  for (const CollectionPlan& plan : CollectionPlans()) args.push_back(std::string("levels/") + plan.name);
  const RunResult check = RunProgram("plantool", args, dir);
  EXPECT_EQ(check.status, 0) << check.out;
  const FolderSnapshot first = TakeSnapshot(dir + "/levels");
  EXPECT_EQ(first.size(), CollectionPlans().size());
  // The second run writes into the folder that already exists and must leave the same files there.
  ASSERT_EQ(RunProgram("plantool", {"demo", "--collection", "levels"}, dir).status, 0);
  EXPECT_EQ(SnapshotChanges(first, TakeSnapshot(dir + "/levels")), "");
  EXPECT_EQ(RunProgram("plantool", {"demo", "--collection", "levels", "x.map"}, dir).status, 2);
}

}  // namespace
