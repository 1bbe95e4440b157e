// SIGINT, SIGTERM and SIGHUP end the window program cleanly: at once when it is idle, and during
// a run (a check query that would run for hours) after the run has been cancelled as "Prekini"
// does, its unfinished report removed and no office left running. The program is a real process
// (the window program with scripted file dialogs) on the real core.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/endless_run.h"
#include "text/text_file.h"

extern "C" char** environ;

namespace kalvo {
namespace {

namespace fs = std::filesystem;

const fs::path kBin = fs::path(KALVO_BINARY_DIR) / "bin";
const fs::path kDemo = fs::path(KALVO_BINARY_DIR) / "demo";

fs::path Root(const std::string& name) {
  fs::path root = fs::path(std::getenv("KALVO_TEMP")) / "signals" / name;
  fs::remove_all(root);
  fs::create_directories(root);
  return root;
}

// A demo settings package whose last check would run for hours (no time limit set).
fs::path EndlessPackage() {
  static const fs::path package = testing::BuildEndlessCheckPackage(Root("package"));
  return package;
}

// The window program, running.
struct Program {
  pid_t pid = -1;
  fs::path out;

  Program(const fs::path& root, bool run) : out(root / "program.out") {
    WriteFileBytes(root / "kalvo.ini",
                   "NumberLocale=hr-HR\nCheckTimeoutSeconds=0\nCompanyName=Kvarner Leasing\n"
                   "InstitutionCode=4471\nSettingsPackage=" +
                       (run ? EndlessPackage().string() : std::string()) + "\n");
    std::vector<std::string> env = {"KALVO_CONFIG=" + (root / "kalvo.ini").string(),
                                    "KALVO_TEST_FIN=" + (kDemo / "PELORIN-FIN.xls").string(),
                                    "KALVO_TEST_DOD=" + (kDemo / "PELORIN-DOD.xls").string(),
                                    "KALVO_TEST_OUT=" + (root / "T-PELORIN.xml").string(),
                                    "XDG_CONFIG_HOME=" + (root / "config").string()};
    if (run) env.push_back("KALVO_TEST_RUN=1");
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = (kBin / "kalvo_gui_signal_helper").string();
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (root / "program.err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // Waits up to `seconds` for `done`, polling every 100 ms.
  template <typename Done>
  static bool WaitFor(int seconds, Done done) {
    for (int i = 0; i < seconds * 10; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
  }

  // The exit status once it has ended within `seconds`; -1 when it had to be killed.
  int Wait(int seconds) {
    int raw = 0;
    bool ended = WaitFor(seconds, [&] { return waitpid(pid, &raw, WNOHANG) == pid; });
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      return -1;
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw);
  }
};

TEST(QuitSignals, EndTheIdleWindowAtOnce) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    const fs::path root = Root("idle-" + std::to_string(signal_number));
    Program program(root, false);
    ASSERT_TRUE(Program::WaitFor(60, [&] { return ReadFileBytes(program.out) == "shown\n"; }))
        << ReadFileBytes(root / "program.err");
    kill(program.pid, signal_number);
    EXPECT_EQ(program.Wait(20), 128 + signal_number) << ReadFileBytes(root / "program.err");
  }
}

TEST(QuitSignals, CancelTheRunningReportThenEndTheWindow) {
  if (!fs::exists(kDemo / "PELORIN-FIN.xls")) GTEST_SKIP() << "demo workbooks not built";
  for (int signal_number : {SIGTERM, SIGHUP}) {
    const fs::path root = Root("run-" + std::to_string(signal_number));
    Program program(root, true);
    // The report is saved under a hidden name of its own before the checks run (it takes its
    // name only once the run is complete); the endless check is the last one.
    auto pending_report = [&] {
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(root, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".kalvo-", 0) == 0 && entry.path().extension() == ".xml") return true;
      }
      return false;
    };
    ASSERT_TRUE(Program::WaitFor(300, pending_report)) << ReadFileBytes(root / "program.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(program.pid, signal_number);
    EXPECT_EQ(program.Wait(60), 128 + signal_number) << ReadFileBytes(root / "program.err");
    EXPECT_FALSE(fs::exists(root / "T-PELORIN.xml"));
    EXPECT_FALSE(pending_report());  // the unfinished report is removed
    EXPECT_FALSE(testing::OfficeRunningWith(std::getenv("KALVO_TEMP")));
  }
}

}  // namespace
}  // namespace kalvo
