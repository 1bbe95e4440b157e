// A full run started from the window on the demo data, with the real core: LibreOffice (with
// windows, under Xvfb), Firebird and libxml2. Needs the demo package and workbooks of the build.
// With KALVO_SCREENSHOT_DIR set, each run leaves a picture of the window there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <filesystem>

#include "app/gui/debug_page.h"
#include "app/gui/main_window.h"
#include "demo_window.h"

namespace kalvo {
namespace {

using testing::kDemo;
using testing::ScratchFolder;

class FullRun : public testing::DemoWindowTest {
 protected:
  void SetUp() override {
    const std::filesystem::path missing = testing::MissingDemoFile(
        {"PELORIN-FIN.xls", "PELORIN-DOD.xls", "PELORIN-FIN-greske.xls"});
    if (!missing.empty()) GTEST_SKIP() << "demo data not built: " << missing;
    OpenWindow("full");
    if (std::getenv("KALVO_SCREENSHOT_MAXIMISED") != nullptr) {
      window_->showMaximized();
      QApplication::processEvents();
    }
  }

  // Runs a quarterly report of the pair from the window, as a user would with the dialogs.
  void RunQuarterly(const std::string& fin, const std::string& dod, const std::string& name) {
    out_ = ScratchFolder("full-" + name) / "T-PELORIN.xml";
    window_->findChild<QSpinBox*>("year_box")->setValue(2024);
    window_->findChild<QComboBox*>("period_box")->setCurrentIndex(1);
    RunQuarterlyOf(fin, dod, out_);
    if (const char* dir = std::getenv("KALVO_SCREENSHOT_DIR"); dir && *dir) {
      // The run-log page, then the plain-text report and the XML pages.
      std::filesystem::create_directories(dir);
      auto* pages = window_->findChild<QTabWidget*>("pages");
      const char* suffixes[] = {"", "-report", "-xml"};
      for (int page = 0; page < 3; ++page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        auto file = std::filesystem::path(dir) / (Prefix() + "-" + name + suffixes[page] + ".png");
        EXPECT_TRUE(window_->grab().save(QString::fromStdString(file.string()))) << file;
      }
      pages->setCurrentIndex(0);
    }
  }

  // The pictures' name prefix: "kalvo", or KALVO_SCREENSHOT_PREFIX (e.g. for scale factor 2).
  static std::string Prefix() {
    const char* prefix = std::getenv("KALVO_SCREENSHOT_PREFIX");
    return prefix != nullptr && *prefix ? prefix : "kalvo";
  }

  // With KALVO_SCREENSHOT_DIR set: the run log at the window's smallest size, 640x480.
  void SmallestSizePicture() {
    const char* dir = std::getenv("KALVO_SCREENSHOT_DIR");
    if (dir == nullptr || !*dir || std::getenv("KALVO_SCREENSHOT_MAXIMISED") != nullptr) return;
    window_->showNormal();
    window_->resize(640, 480);
    QApplication::processEvents();
    auto file = std::filesystem::path(dir) / (Prefix() + "-640x480.png");
    EXPECT_TRUE(window_->grab().save(QString::fromStdString(file.string()))) << file;
  }

  QString Edit(const char* name) { return window_->findChild<QLineEdit*>(name)->text(); }

  void ExpectFilledAndEnabled() {
    EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("\n").toStdString();
    EXPECT_FALSE(window_->ReportLines().isEmpty());
    ASSERT_FALSE(window_->XmlLines().isEmpty());
    EXPECT_TRUE(window_->XmlLines().front().startsWith("<?xml"));
    EXPECT_EQ(Edit("xml_path_box").toStdString(), out_.string());
    EXPECT_TRUE(Edit("log_path_box").endsWith("T-PELORIN.txt"));
    EXPECT_TRUE(Edit("report_path_box").endsWith("T-PELORINdetaljno.txt"));
    for (const char* edit : {"log_path_box", "report_path_box", "xml_path_box"}) {
      EXPECT_TRUE(std::filesystem::exists(Edit(edit).toStdString())) << edit;
    }
    for (const char* name : {"quarterly_button", "annual_button", "help_button", "print_log_button", "copy_log_button", "period_box",
                             "year_box", "log_path_box", "log_view"}) {
      EXPECT_TRUE(window_->findChild<QWidget*>(name)->isEnabled()) << name;
    }
    EXPECT_EQ(window_->findChild<QTabWidget*>("pages")->currentIndex(), 0);
  }

  std::filesystem::path out_;
};

TEST_F(FullRun, CleanAndFaultyDemoReportsThenDiagnostics) {
  RunQuarterly("PELORIN-FIN.xls", "PELORIN-DOD.xls", "clean");
  ExpectFilledAndEnabled();
  EXPECT_EQ(window_->LogLines().back(), "Izvještaj je ispravan!")
      << window_->LogLines().join("\n").toStdString();

  RunQuarterly("PELORIN-FIN-greske.xls", "PELORIN-DOD-greske.xls", "errors");
  ExpectFilledAndEnabled();
  EXPECT_TRUE(window_->LogLines().contains("Ukupan broj grešaka:34"))
      << window_->LogLines().join("\n").toStdString();
  EXPECT_TRUE(window_->LogLines().contains("Izvještaj nije ispravan!"));
  SmallestSizePicture();

  // Ctrl+D after a complete run: the settings are loaded, the database is closed.
  window_->ShowDebugPage();
  EXPECT_FALSE(window_->findChild<QLabel*>("loaded_label")->isHidden());
  EXPECT_TRUE(window_->findChild<QLabel*>("open_label")->isHidden());
  // Open the run's database and look at one check's positions (bound position list).
  window_->Debug()->OpenDatabaseClick();
  EXPECT_FALSE(window_->findChild<QLabel*>("open_label")->isHidden());
  window_->findChild<QLineEdit*>("check_name_box")->setText("KP-205");
  window_->Debug()->CheckClick();
  EXPECT_NE(window_->findChild<QPlainTextEdit*>("check_formula")->toPlainText(), "NOT FOUND");
  auto* vars = window_->findChild<QTableView*>("vars_grid");
  auto* all_vars = window_->findChild<QTableView*>("all_vars_grid");
  EXPECT_GT(vars->model()->rowCount(), 0);
  EXPECT_GT(all_vars->model()->rowCount(), 0);
  EXPECT_FALSE(window_->Debug()->CopyText().isEmpty());

  // The two workbooks dropped on the window in either order: FIN is the one with the FIN sheets.
  const QString fin = QString::fromStdString((kDemo / "PELORIN-FIN.xls").string());
  const QString dod = QString::fromStdString((kDemo / "PELORIN-DOD.xls").string());
  ASSERT_TRUE(window_->DropWorkbooks({dod, fin}));
  EXPECT_EQ(window_->FinPath(), fin);
  EXPECT_EQ(window_->DodPath(), dod);
  ASSERT_TRUE(window_->DropWorkbooks({fin, dod}));
  EXPECT_EQ(window_->FinPath(), fin);

  // The marked workbooks shown in the office's windows stay open for the user: closing the
  // window asks nothing.
  dialogs_.answer_yes = false;
  EXPECT_TRUE(window_->close());
  EXPECT_TRUE(dialogs_.questions.isEmpty());
}

}  // namespace
}  // namespace kalvo
