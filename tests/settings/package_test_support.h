// Helpers of the package tests: a recording LoadObserver, scratch folders and fixture packages.
#ifndef KALVO_TESTS_SETTINGS_PACKAGE_TEST_SUPPORT_H_
#define KALVO_TESTS_SETTINGS_PACKAGE_TEST_SUPPORT_H_

#include <filesystem>
#include <string>
#include <vector>

#include "settings/load_observer.h"

namespace kalvo::testing {

// Records every call as one text: "status:<text>", "append:<colour>:<text>", "enable:<0|1>".
// ProcessMessages is only counted.
class RecordingObserver : public LoadObserver {
 public:
  void AppendLogText(const std::string& text, LogColor color) override {
    events.push_back("append:" + std::to_string(color) + ":" + text);
  }
  void ShowStatus(const std::string& text) override { events.push_back("status:" + text); }
  void EnableControls(bool enabled) override {
    events.push_back(std::string("enable:") + (enabled ? "1" : "0"));
  }
  void ProcessMessages() override { ++process_messages; }

  std::vector<std::string> events;
  int process_messages = 0;
};

// An empty scratch folder of this test program (outside the program's temp folder).
inline std::filesystem::path ScratchFolder(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(KALVO_BINARY_DIR) / "test-scratch" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The fixture source folder of a small package.
inline std::filesystem::path FixtureSource() {
  return std::filesystem::path(KALVO_TEST_DATA) / "package" / "src";
}

// A copy of the fixture source in a scratch folder, for tests that change it.
inline std::filesystem::path CopyOfFixtureSource(const std::string& name) {
  std::filesystem::path dir = ScratchFolder(name) / "src";
  std::filesystem::copy(FixtureSource(), dir);
  return dir;
}

inline constexpr char kTestKey[] = "Kv7pQ2xZ9";

}  // namespace kalvo::testing

#endif  // KALVO_TESTS_SETTINGS_PACKAGE_TEST_SUPPORT_H_
