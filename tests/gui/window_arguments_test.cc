/*
 * Checks how ParseWindowArguments turns argument lists into a command. The program's own switches,
 * Qt's options and a plain file name all open the window. A help or version switch takes over,
 * even after an unknown option. Anything else gives a usage error that names the offending option.
 */
#include "app/gui/window_arguments.h"

#include <gtest/gtest.h>

namespace kalvo {
namespace {

// Unlike RunOptionsFromArguments, this parser accepts only whole switches, so "-sqlx" and
// "--nocolors" are errors. An option needing a value, such as -platform, is an error when nothing
// follows it, and the value after a Qt option is skipped rather than read as an option.
TEST(WindowArgumentsTest, CommandsAndUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    WindowCommand command;
    std::string problem;
  } cases[] = {
      {{}, WindowCommand::kWindow, ""},
      {{"-nocolors", "-NoComments", "-SQL", "-verbose"}, WindowCommand::kWindow, ""},
      {{"-platform", "offscreen", "--style=fusion", "-reverse"}, WindowCommand::kWindow, ""},
      {{"-style", "fusion", "-nocolors"}, WindowCommand::kWindow, ""},
      {{"izvjestaj.xls"}, WindowCommand::kWindow, ""},
      {{"--help"}, WindowCommand::kHelp, ""},
      {{"--bogus", "-h"}, WindowCommand::kHelp, ""},
      {{"-sql", "--version"}, WindowCommand::kVersion, ""},
      {{"--bogus"}, WindowCommand::kUsageError, "nepoznata opcija: --bogus"},
      {{"-nocolors", "-x"}, WindowCommand::kUsageError, "nepoznata opcija: -x"},
      {{"--nocolors"}, WindowCommand::kUsageError, "nepoznata opcija: --nocolors"},
      {{"-sqlx"}, WindowCommand::kUsageError, "nepoznata opcija: -sqlx"},
      {{"-platform"}, WindowCommand::kUsageError, "-platform traži vrijednost"},
      // A Qt option's value is not taken for an option of its own.
      {{"-qwindowtitle", "-nocolors"}, WindowCommand::kWindow, ""},
  };
  for (const Case& c : cases) {
    WindowArguments parsed = ParseWindowArguments(c.arguments);
    std::string args;
    for (const std::string& a : c.arguments) args += a + " ";
    EXPECT_EQ(parsed.command, c.command) << args;
    EXPECT_EQ(parsed.problem, c.problem) << args;
  }
}

}  // namespace
}  // namespace kalvo
