// The information strip's width: a text cut to it, and a long text's end kept in sight after a head.
#include "interaction/strip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Characters numbered by their place, so a cut shows where it fell.
std::string Numbered(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

TEST(StripText, TheEndOfALongTextStaysInSightAfterItsHead) {
  struct Case {
    const char* what;
    size_t length;
    std::string shown;  // what follows "find: " on the row
  };
  const std::string all = Numbered(200);
  const Case cases[] = {
      {"short", 3, all.substr(0, 3)},
      {"exactly the room", 72, all.substr(0, 72)},
      {"one over", 73, all.substr(1, 72)},
      {"far over", 200, all.substr(128, 72)},
  };
  for (const Case& c : cases) {
    const std::string row = StripTail("find: ", all.substr(0, c.length));
    EXPECT_EQ(row, "find: " + c.shown) << c.what;
    EXPECT_LE(row.size(), 78u) << c.what;
  }
  // A head as wide as the strip leaves no room, and nothing is lost of the head.
  EXPECT_EQ(StripTail(Numbered(78), "xyz"), Numbered(78));
}

TEST(StripText, ACutKeepsTheFirst78Columns) {
  EXPECT_EQ(StripCut(Numbered(77)), Numbered(77));
  EXPECT_EQ(StripCut(Numbered(78)), Numbered(78));
  EXPECT_EQ(StripCut(Numbered(79)), Numbered(78));
  EXPECT_EQ(StripCut(""), "");
}

}  // namespace
