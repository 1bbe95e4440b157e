// kalvo-cli of the build run as a program by the tests.
#ifndef KALVO_TESTS_CLI_CLI_PROCESS_H_
#define KALVO_TESTS_CLI_CLI_PROCESS_H_

#include <filesystem>
#include <string>

namespace kalvo::testing {

struct Result {
  int status = -1;  // the exit status; -1 when a signal ended the program
  std::string out;  // standard output
};

// Runs kalvo-cli with `args` (a shell-quoted tail), standard error to `err_file`, with the
// configuration file `config` (KALVO_CONFIG) when given, and with HOME `home` (and no
// XDG_DATA_HOME or XDG_CONFIG_HOME) when given.
Result RunCli(const std::string& args, const std::filesystem::path& err_file,
              const std::filesystem::path& config = {}, const std::filesystem::path& home = {});

// KALVO_TEMP/cli-program, made when missing.
std::filesystem::path Root();

}  // namespace kalvo::testing

#endif  // KALVO_TESTS_CLI_CLI_PROCESS_H_
