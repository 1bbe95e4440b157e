/*
 * Runs the built kalvo-cli through a shell with popen, collecting its standard output and exit
 * status, and supplies the folder under KALVO_TEMP that the tests write into.
 */
#include "cli/cli_process.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace kalvo::testing {

namespace fs = std::filesystem;

Result RunCli(const std::string& args, const fs::path& err_file, const fs::path& config,
              const fs::path& home) {
  // These assignments prefix the command, so they reach only the child shell and leave the test
  // process's own environment untouched.
  std::string env = config.empty() ? "" : "KALVO_CONFIG='" + config.string() + "' ";
  if (!home.empty()) {
    env = "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME='" + home.string() + "' " + env;
  }
  const std::string cmd = env + "'" + (fs::path(KALVO_BINARY_DIR) / "bin" / "kalvo-cli").string() +
                          "' " + args + " 2>'" + err_file.string() + "'";
  Result r;
  std::FILE* pipe = popen(cmd.c_str(), "r");
  // A failed popen returns the default Result: status -1 and empty output.
  if (pipe == nullptr) return r;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

fs::path Root() {
  fs::path root = fs::path(std::getenv("KALVO_TEMP")) / "cli-program";
  fs::create_directories(root);
  return root;
}

}  // namespace kalvo::testing
