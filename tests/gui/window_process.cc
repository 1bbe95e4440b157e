/*
 * Runs the window helper program as a child process for tests and waits for it to end. The
 * constructor writes a kalvo.ini into root and builds an environment that points the program at
 * that file, the demo workbooks and the report path. It then spawns the helper with standard
 * output and error redirected to files in root. Wait polls for the end and kills the child when
 * time runs out. ProcessRoot gives each test a fresh folder.
 */
#include "window_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "text/text_file.h"

extern "C" char** environ;

namespace kalvo::testing {

namespace fs = std::filesystem;

WindowProcess::WindowProcess(const fs::path& root, const fs::path& package,
                             const std::vector<std::string>& env)
    : out(root / "program.out"), err(root / "program.err") {
  const fs::path bin = fs::path(KALVO_BINARY_DIR) / "bin";
  const fs::path demo = fs::path(KALVO_BINARY_DIR) / "demo";
  WriteFileBytes(root / "kalvo.ini",
                 "NumberLocale=hr-HR\nCheckTimeoutSeconds=0\nCompanyName=Kvarner Leasing\n"
                 "InstitutionCode=4471\nSettingsPackage=" + package.string() + "\n");
  std::vector<std::string> all = {"KALVO_CONFIG=" + (root / "kalvo.ini").string(),
                                  "KALVO_TEST_FIN=" + (demo / "PELORIN-FIN.xls").string(),
                                  "KALVO_TEST_DOD=" + (demo / "PELORIN-DOD.xls").string(),
                                  "KALVO_TEST_OUT=" + (root / "T-PELORIN.xml").string(),
                                  "XDG_CONFIG_HOME=" + (root / "config").string()};
  // The caller's extra variables follow the fixed ones, and this process's own environment comes
  // last, so the child inherits everything else.
  all.insert(all.end(), env.begin(), env.end());
  for (char** e = environ; *e != nullptr; ++e) all.emplace_back(*e);
  std::vector<char*> envp;
  // envp points into the strings held by all, so all must stay alive until posix_spawn returns.
  for (auto& e : all) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = (bin / "kalvo_gui_window_helper").string();
  char* argv[] = {program.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // pid stays -1 when spawning fails.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
}

int WindowProcess::Wait(int seconds) {
  int raw = 0;
  // WNOHANG makes waitpid poll without blocking, and WaitFor repeats it until the child has ended
  // or the seconds run out.
  const bool ended = WaitFor(seconds, [&] { return waitpid(pid, &raw, WNOHANG) == pid; });
  if (!ended) {
    // A child still running at the deadline is killed and then reaped, so no zombie is left, and
    // -1 is returned.
    kill(pid, SIGKILL);
    waitpid(pid, &raw, 0);
    return -1;
  }
  // Example: exit(3) gives 3, and a child ended by signal 9 gives 1009.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw);
}

fs::path ProcessRoot(const std::string& name) {
  fs::path root = fs::path(std::getenv("KALVO_TEMP")) / "processes" / name;
  // Removing and then re-creating the folder leaves it empty, even if an earlier run left files
  // behind.
  fs::remove_all(root);
  fs::create_directories(root);
  return root;
}

}  // namespace kalvo::testing
