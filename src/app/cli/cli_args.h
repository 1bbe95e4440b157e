// The command line of kalvo-cli.
#ifndef KALVO_APP_CLI_CLI_ARGS_H_
#define KALVO_APP_CLI_CLI_ARGS_H_

#include <optional>
#include <string>
#include <vector>

#include "run/run_request.h"

namespace kalvo {

// Exit statuses of kalvo-cli.
inline constexpr int kExitCorrect = 0;     // "Izvještaj je ispravan!"
inline constexpr int kExitIncorrect = 1;   // "Izvještaj nije ispravan!"
inline constexpr int kExitStopped = 2;     // ended at a guarded point, or failed
inline constexpr int kExitUsage = 64;      // a usage error

// What kalvo-cli is asked to do.
enum class CliCommand {
  kRun,              // run one report
  kDemo,             // the three demo reports into a folder
  kSettingsInstall,  // take a settings package in as the user's copy
  kSettingsShow,     // show which settings package a run uses and its versions
  kSettingsRestore,  // take the previous user's copy back
  kCompare,          // compare a report with the previous one
  kHelp,             // --help: the usage text on standard output
  kVersion,          // --version
};

struct CliArgs {
  CliCommand command = CliCommand::kRun;
  std::string target;           // demo: the output folder; settings install: the package file
  std::string report_type;      // "T" or "G"
  std::string fin;              // FIN workbook
  std::string dod;              // DOD workbook
  std::string out;              // report file, ".xml" appended when missing
  int period = 1;               // 1..4
  std::optional<int> year;      // default: the current year
  std::optional<std::string> institution;  // default: InstitutionCode of the configuration
  std::optional<std::string> company;      // default: CompanyName of the configuration
  std::optional<std::string> settings;     // default: FindSettingsPackage's choice
  std::optional<std::string> marked_copies;  // folder for the marked copies of the workbooks
  std::optional<std::string> json;  // file for the JSON result; "-": standard output
  std::string previous_report;   // compare: the previous report
  std::string current_report;    // compare: the current report
  std::optional<double> threshold;   // compare: default CompareThresholdPercent
  std::optional<double> min_amount;  // compare: default CompareMinAmount
  bool nocolors = false;
  bool nocomments = false;
  bool sql = false;
  bool force = false;  // settings install: take in a package whose checks do not prepare
};

// The exit status of a run: 0 for a correct report, 1 for an incorrect one, 2 for a run that
// ended at a guarded point or failed; a correct or incorrect run whose marked copies could not be
// saved also gives 2.
[[nodiscard]] int ExitStatus(RunEnd end, bool copies_ok);

// The usage text.
std::string CliUsage();

// The folder `kalvo-cli demo` writes into when none is given.
inline constexpr char kDefaultDemoFolder[] = "kalvo-demo";

// Parses `args` (without the program name): "--help" (anywhere) or "--version" alone; "run"
// followed by the options; "demo [FOLDER]"; "settings install FILE [--force]"; "settings
// restore"; "settings show [--settings FILE]"; "compare PREVIOUS CURRENT [--json FILE|-]
// [--threshold PERCENT] [--min-amount AMOUNT] [--settings FILE]". For "run" checks what the
// window's file dialogs check: two different workbooks (different names in any letter case, and
// not one existing file under two names), and ".xml" appended to an output name without it; a
// --json file is tested as the report's is (an entry there must be a file, and its name and folder
// must take a new file). Returns the arguments, or std::nullopt with `error` set to a one-line
// message.
[[nodiscard]] std::optional<CliArgs> ParseCliArgs(const std::vector<std::string>& args,
                                                   std::string* error);

}  // namespace kalvo

#endif  // KALVO_APP_CLI_CLI_ARGS_H_
