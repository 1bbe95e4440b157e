/*
 * Checks RunOptionsFromArguments on string lists and on an argc/argv pair; Verbose and UseMsxml6
 * come out true in every case.
 */
#include "run/run_options.h"

#include <gtest/gtest.h>

namespace kalvo {
namespace {

struct Case {
  std::vector<std::string> args;
  bool color, comment, sql;
};

TEST(RunOptionsTest, SwitchesFromTheFirstFiveArguments) {
  const Case cases[] = {
      {{}, true, true, false},
      {{"-NOCOMMENTS"}, true, false, false},
      {{"-nocolors", "-sql"}, false, true, true},
      {{"a", "b", "c", "d", "e", "-nocolors"}, true, true, false},  // sixth: ignored
      {{"x-no", "colors"}, false, true, false},                     // joined without separators
      {{"-sqlx"}, true, true, true},
      {{"-Verbose", "-NoColors", "-NoComments"}, false, false, false},
  };
  for (const auto& c : cases) {
    // The cases show that case does not matter and that switches may span arguments or carry
    // trailing text.
    RunOptions o = RunOptionsFromArguments(c.args);
    EXPECT_TRUE(o.Verbose);
    EXPECT_TRUE(o.UseMsxml6);
    EXPECT_EQ(o.ColorCells, c.color);
    EXPECT_EQ(o.CommentCells, c.comment);
    EXPECT_EQ(o.ShowSql, c.sql);
  }
}

TEST(RunOptionsTest, ArgvSkipsTheProgramName) {
  const char* argv[] = {"-nocolors", "-sql"};
  // argv[0] counts as the program name, so "-nocolors" is skipped and ColorCells stays true.
  RunOptions o = RunOptionsFromArguments(2, argv);
  EXPECT_TRUE(o.ColorCells);
  EXPECT_TRUE(o.ShowSql);
}

}  // namespace
}  // namespace kalvo
