// The window over the real core (ReportBackend: LibreOffice with windows, Firebird, libxml2) on
// the demo package and workbooks of the build, for the tests under Xvfb with a window manager.
#ifndef KALVO_TESTS_GUI_DEMO_WINDOW_H_
#define KALVO_TESTS_GUI_DEMO_WINDOW_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/gui/main_window.h"
#include "app/gui/report_backend.h"
#include "gui_fakes.h"

namespace kalvo::testing {

// The build's program folder (with the settings package kalvo.xmb) and demo workbooks.
inline const std::filesystem::path kDemoBin = std::filesystem::path(KALVO_BINARY_DIR) / "bin";
inline const std::filesystem::path kDemo = std::filesystem::path(KALVO_BINARY_DIR) / "demo";

// The first of the settings package and the demo workbooks `workbooks` that has not been built;
// empty when all of them are there.
std::filesystem::path MissingDemoFile(std::initializer_list<const char*> workbooks);

class DemoWindowTest : public ::testing::Test {
 protected:
  // Makes and shows (1280x820) the window with the demo company's configuration; `name` names
  // its scratch folders.
  void OpenWindow(const std::string& name);

  // A quarterly report from the window, its file dialogs answered with the demo workbooks `fin`
  // and `dod` and the report `out`.
  void RunQuarterlyOf(const std::string& fin, const std::string& dod,
                      const std::filesystem::path& out);

  FakeDialogs dialogs_;
  std::unique_ptr<MainWindow> window_;
  ReportBackend* backend_ = nullptr;  // the window's, once it has made it
};

}  // namespace kalvo::testing

#endif  // KALVO_TESTS_GUI_DEMO_WINDOW_H_
