// SIGINT, SIGTERM and SIGHUP end the window program cleanly: at once when it is idle, and during
// a run (a check query that would run for hours) after the run has been cancelled as "Prekini"
// does, its unfinished report removed and no office left running. The program is a real process
// (the window program with scripted file dialogs) on the real core.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/endless_run.h"
#include "gui/window_process.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;
using testing::ProcessRoot;

const fs::path kDemo = fs::path(KALVO_BINARY_DIR) / "demo";

// A demo settings package whose last check would run for hours (no time limit set).
fs::path EndlessPackage() {
  static const fs::path package = testing::BuildEndlessCheckPackage(ProcessRoot("package"));
  return package;
}

// The window program, running; with `run` it starts a report on the endless package at once.
// It runs without a display (an empty DISPLAY is none), whatever display the tests have: with
// one, the workbooks a cancelled run has shown stay open for the user after the window ends, as
// after any close (kalvo_gui_outlive_tests covers that), and no office ending is to be expected.
struct Program : testing::WindowProcess {
  Program(const fs::path& root, bool run)
      : WindowProcess(root, run ? EndlessPackage() : fs::path(),
                      run ? std::vector<std::string>{"KALVO_TEST_RUN=1", "DISPLAY=",
                                                     "WAYLAND_DISPLAY="}
                          : std::vector<std::string>{"DISPLAY=", "WAYLAND_DISPLAY="}) {}
};

TEST(QuitSignals, EndTheIdleWindowAtOnce) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    const fs::path root = ProcessRoot("idle-" + std::to_string(signal_number));
    Program program(root, false);
    ASSERT_TRUE(testing::WaitFor(60, [&] { return ReadFileBytes(program.out) == "shown\n"; }))
        << ReadFileBytes(root / "program.err");
    kill(program.pid, signal_number);
    EXPECT_EQ(program.Wait(20), 128 + signal_number) << ReadFileBytes(root / "program.err");
  }
}

TEST(QuitSignals, CancelTheRunningReportThenEndTheWindow) {
  if (!fs::exists(kDemo / "PELORIN-FIN.xls")) GTEST_SKIP() << "demo workbooks not built";
  for (int signal_number : {SIGTERM, SIGHUP}) {
    const fs::path root = ProcessRoot("run-" + std::to_string(signal_number));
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
    ASSERT_TRUE(testing::WaitFor(300, pending_report)) << ReadFileBytes(root / "program.err");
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
