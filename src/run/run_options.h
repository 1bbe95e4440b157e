// RunOptions: the switches that change what a run writes and marks, held for a whole program run.
#ifndef KALVO_RUN_RUN_OPTIONS_H_
#define KALVO_RUN_RUN_OPTIONS_H_

#include <string>
#include <vector>

namespace kalvo {

struct RunOptions {
  // Positions are named by their identifier in error lines, the plain-text report and the check
  // listing. On in every run: start-up turns it on last, whatever the command line said.
  bool Verbose = true;
  // A cell with a bad value, or used by a failed check, gets the interior colour index 22.
  bool ColorCells = true;
  // After the checks every marked cell gets a comment with its messages.
  bool CommentCells = true;
  // A failed check also logs "SQL Query:" and its statement.
  bool ShowSql = false;
  // Every schema error is listed (always on).
  bool UseMsxml6 = true;
};

// The options of a program started with `arguments` (without the program name), set as start-up
// sets them: Verbose off, ColorCells on, CommentCells on, ShowSql off; then the first five
// arguments are joined with nothing between them, lower-cased (ASCII), and each switch
// "-verbose", "-nocolors", "-nocomments", "-sql" found anywhere in that text takes effect; last,
// Verbose and UseMsxml6 are turned on.
RunOptions RunOptionsFromArguments(const std::vector<std::string>& arguments);

// The same for a main()'s argc/argv (argv[0] is the program and is skipped).
RunOptions RunOptionsFromArguments(int argc, const char* const* argv);

}  // namespace kalvo

#endif  // KALVO_RUN_RUN_OPTIONS_H_
