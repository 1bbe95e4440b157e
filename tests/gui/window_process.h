// The window program as a real process (window_helper.cc: the program with file dialogs that
// answer from its environment), for the tests of how it ends.
#ifndef KALVO_TESTS_GUI_WINDOW_PROCESS_H_
#define KALVO_TESTS_GUI_WINDOW_PROCESS_H_

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "wait_for.h"

namespace kalvo::testing {

struct WindowProcess {
  pid_t pid = -1;
  std::filesystem::path out;  // its standard output ("shown", "done")
  std::filesystem::path err;  // its standard error

  // Starts the program in `root` (its kalvo.ini, its output and the report go there) with the
  // settings package `package` (none when empty), the demo workbooks as FIN and DOD, and
  // `env` ("NAME=value") added to this process's environment.
  WindowProcess(const std::filesystem::path& root, const std::filesystem::path& package,
                const std::vector<std::string>& env);

  // The exit status once it has ended within `seconds` (1000 + the signal when a signal ended
  // it); -1 when it had to be killed.
  int Wait(int seconds);
};

// A fresh, empty folder `name` for one test under $KALVO_TEMP/processes.
std::filesystem::path ProcessRoot(const std::string& name);

}  // namespace kalvo::testing

#endif  // KALVO_TESTS_GUI_WINDOW_PROCESS_H_
