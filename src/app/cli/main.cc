// kalvo-cli: the report run without a window, for batch use, scripts and tests; the demo; the
// user's settings package; a report compared with the previous one.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/cli/cli_args.h"
#include "app/cli/cli_commands.h"
#include "app/cli/compare_command.h"
#include "app/cli/interrupt.h"
#include "common/process_environment.h"
#include "common/system_error_text.h"
#include "common/version.h"
#include "run/run_config.h"

int main(int argc, char** argv) {
  using namespace kalvo;
  OpenClosedStandardDescriptors();  // before anything opens a file
  InstallInterruptHandlers();  // before the database engine installs its own
  PrepareProcessEnvironment();  // before anything starts a thread; a folder error shows in the run
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = ParseCliArgs(args, &error);
  if (!parsed) {
    std::fprintf(stderr, "kalvo-cli: %s\n\n%s", error.c_str(), CliUsage().c_str());
    return kExitUsage;
  }
  if (parsed->command == CliCommand::kRun || parsed->command == CliCommand::kDemo ||
      parsed->command == CliCommand::kSettingsInstall) {
    try {
      PrepareDatabaseEngine();  // sets the engine's environment before any thread starts
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kalvo-cli: %s\n", CroatianErrorMessage(e).c_str());
      return kExitStopped;
    }
  }
  switch (parsed->command) {
    case CliCommand::kHelp:
      std::fputs(CliUsage().c_str(), stdout);
      return kExitCorrect;
    case CliCommand::kVersion:
      std::fputs(VersionText("kalvo-cli").c_str(), stdout);
      return kExitCorrect;
    case CliCommand::kDemo:
      return DemoCommand(*parsed);
    case CliCommand::kSettingsInstall:
    case CliCommand::kSettingsShow:
    case CliCommand::kSettingsRestore:
      return SettingsCommand(*parsed);
    case CliCommand::kCompare:
      return CompareCommand(*parsed);
    case CliCommand::kRun:
      break;
  }
  return RunCommand(*parsed);
}
