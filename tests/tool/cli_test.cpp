// plantool's command line: strict plain integers, points, and options split from operands.
#include "tool/cli.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Table-driven checks of three parsers: a decimal reader with inclusive bounds, a reader of two
// comma-separated 32-bit coordinates, and a splitter that sorts arguments into options and
// operands by a list of known options. The first two report failure by returning false, the third
// by returning a non-empty message. Each table row pairs an input with its expected result, and
// the outputs compared depend on whether that row is meant to succeed.
TEST(ParseInteger, TakesOnlyAPlainDecimalWithinItsBounds) {
  const struct {
    const char* text;
    int64_t lo, hi;
    bool ok;
    int64_t value;
  } cases[] = {
      {"0", -5, 5, true, 0},
      {"-0", -5, 5, true, 0},
      {"5", -5, 5, true, 5},
      {"-5", -5, 5, true, -5},
      {"6", -5, 5, false, 0},
      {"-6", -5, 5, false, 0},
      {"007", 0, 10, true, 7},
      {"9223372036854775807", INT64_MIN, INT64_MAX, true, INT64_MAX},
      {"-9223372036854775808", INT64_MIN, INT64_MAX, true, INT64_MIN},
      {"9223372036854775808", INT64_MIN, INT64_MAX, false, 0},
      {"-9223372036854775809", INT64_MIN, INT64_MAX, false, 0},
      {"99999999999999999999999", INT64_MIN, INT64_MAX, false, 0},
      {"", INT64_MIN, INT64_MAX, false, 0},
      {"-", INT64_MIN, INT64_MAX, false, 0},
      {"+1", INT64_MIN, INT64_MAX, false, 0},
      {" 1", INT64_MIN, INT64_MAX, false, 0},
      {"1 ", INT64_MIN, INT64_MAX, false, 0},
      {"1.0", INT64_MIN, INT64_MAX, false, 0},
      {"0x10", INT64_MIN, INT64_MAX, false, 0},
      {"1e3", INT64_MIN, INT64_MAX, false, 0},
      {"--1", INT64_MIN, INT64_MAX, false, 0},
  };
  for (const auto& c : cases) {
    // 12345 is the value of no row, so a parser that wrote its output before rejecting the text
    // would be noticed below.
    int64_t v = 12345;
    EXPECT_EQ(ParseInteger(c.text, c.lo, c.hi, &v), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(v, c.ok ? c.value : 12345) << '"' << c.text << '"';
  }
}

TEST(ParsePoint, TakesTwo32BitIntegersSplitByOneComma) {
  int32_t x = 0, y = 0;
  // Both ends of the 32-bit range are accepted; 2147483648 in the list below is one past the upper
  // end and is refused.
  EXPECT_TRUE(ParsePoint("-2147483648,2147483647", &x, &y));
  EXPECT_EQ(x, INT32_MIN);
  EXPECT_EQ(y, INT32_MAX);
  for (const char* bad : {"1", "1,", ",1", "1,2,3", "1, 2", "1,2147483648", "a,b"})
    EXPECT_FALSE(ParsePoint(bad, &x, &y)) << bad;
}

TEST(ParseCommandLine, SplitsOptionsFromOperandsTheGnuWay) {
  // The third field is a second spelling: --center=3,4 is stored under --centre, so callers look
  // up one key only.
  const std::vector<OptionSpec> known = {
      {"--json", false, nullptr}, {"-o", true, nullptr}, {"--centre", true, "--center"}};
  const struct {
    std::vector<std::string> args;
    std::string error;
    std::map<std::string, std::string> options;
    std::vector<std::string> operands;
  } cases[] = {
      {{"a", "--json", "b"}, "", {{"--json", ""}}, {"a", "b"}},
      {{"--centre", "1,2", "-o", "x"}, "", {{"--centre", "1,2"}, {"-o", "x"}}, {}},
      {{"--centre=1,2"}, "", {{"--centre", "1,2"}}, {}},
      {{"--center=3,4"}, "", {{"--centre", "3,4"}}, {}},
      {{"--centre="}, "", {{"--centre", ""}}, {}},
      {{"-o", "--json"}, "", {{"-o", "--json"}}, {}},  // a value is taken as it stands
      {{"--", "--json", "-o"}, "", {}, {"--json", "-o"}},
      {{"-", "-12", "-0"}, "", {}, {"-", "-12", "-0"}},
      {{"--json=1"}, "--json takes no value", {}, {}},
      {{"--xml"}, "unknown option --xml", {}, {}},
      {{"--xml=1"}, "unknown option --xml", {}, {}},
      {{"-x"}, "unknown option -x", {}, {}},
      {{"-o"}, "-o needs a value", {}, {}},
      {{"a", "--centre"}, "--centre needs a value", {}, {}},
  };
  for (const auto& c : cases) {
    // A fresh result for each row, so options of an earlier row cannot satisfy a later one.
    CommandLine line;
    EXPECT_EQ(ParseCommandLine(c.args, known, &line), c.error) << c.args[0];
    // For a failing row only the message is compared; its empty options and operands are fillers.
    if (!c.error.empty()) continue;
    EXPECT_EQ(line.options, c.options) << c.args[0];
    EXPECT_EQ(line.operands, c.operands) << c.args[0];
  }
}

}  // namespace
