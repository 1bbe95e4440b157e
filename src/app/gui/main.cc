// kalvo: the window program. --help, --version and a wrong option answer without a window (and
// without a display); everything else is RunWindowProgram.
#include <cstdio>
#include <string>
#include <vector>

#include "app/gui/window_arguments.h"
#include "app/gui/window_dialogs.h"
#include "app/gui/window_program.h"
#include "common/process_environment.h"
#include "common/version.h"

namespace {

// The exit status of a usage error, as kalvo-cli's (EX_USAGE).
constexpr int kExitUsage = 64;

}  // namespace

int main(int argc, char** argv) {
  kalvo::OpenClosedStandardDescriptors();  // before anything opens a file
  const kalvo::WindowArguments parsed =
      kalvo::ParseWindowArguments(std::vector<std::string>(argv + 1, argv + argc));
  switch (parsed.command) {
    case kalvo::WindowCommand::kHelp:
      std::fputs(kalvo::WindowUsage(), stdout);
      return 0;
    case kalvo::WindowCommand::kVersion:
      std::fputs(kalvo::VersionText("kalvo").c_str(), stdout);
      return 0;
    case kalvo::WindowCommand::kUsageError:
      std::fprintf(stderr, "kalvo: %s\n%s", parsed.problem.c_str(), kalvo::WindowUsage());
      return kExitUsage;
    case kalvo::WindowCommand::kWindow:
      break;
  }
  kalvo::QtWindowDialogs dialogs;
  return kalvo::RunWindowProgram(argc, argv, &dialogs);
}
