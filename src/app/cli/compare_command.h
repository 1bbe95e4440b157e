// "kalvo-cli compare": a report against the previous one, as a table on standard output and,
// with --json, as data.
#ifndef KALVO_APP_CLI_COMPARE_COMMAND_H_
#define KALVO_APP_CLI_COMPARE_COMMAND_H_

#include "app/cli/cli_args.h"

namespace kalvo {

// Exit statuses of "compare" (a usage error is kExitUsage).
inline constexpr int kExitNothingFlagged = 0;
inline constexpr int kExitFlagged = 1;
inline constexpr int kExitNotCompared = 2;  // a file cannot be read, or the reports differ in kind

// Reads both reports, takes the positions' names and the blocks from the settings package
// (FindSettingsPackage; without a loadable package the element names stand alone, with a note on
// standard error), compares them with the limits of the options or the configuration, prints the
// table (UTF-8) and writes the JSON. Returns 0 when nothing is flagged, 1 when something is, 2
// with the reason on standard error when a file cannot be read, the reports are not comparable,
// a limit setting is wrong or the JSON cannot be written.
int CompareCommand(const CliArgs& args);

}  // namespace kalvo

#endif  // KALVO_APP_CLI_COMPARE_COMMAND_H_
