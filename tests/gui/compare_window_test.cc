// The "Usporedba" page after runs from the window, with the real core and a LibreOffice with
// windows under Xvfb and openbox: the clean quarterly demo report is compared by itself with an
// earlier report found among the log folders (the same report with the cash keyed in thousands,
// the profit's sign flipped and a loan left out); the page shows what kalvo-cli compare prints
// for the same pair, and a double click or Enter shows the difference's cell in the workbook.
// Needs the demo package and workbooks of the build.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/gui/compare_page.h"
#include "app/gui/main_window.h"
#include "compare/report_file.h"
#include "demo_window.h"
#include "double_click.h"
#include "sheets/lo_workbook.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The report `current` changed as above and dated one period earlier, saved as the report copy
// of an older run's log folder beside it.
fs::path AddEarlierChangedReport(const fs::path& current) {
  const ReportFile report = ReadReportFile(current);
  const int year = report.period > 1 ? report.year : report.year - 1;
  const int period = report.period > 1 ? report.period - 1 : 4;
  std::string xml = ReadFileBytes(current);
  xml = Replaced(xml, "<Godina>" + std::to_string(report.year) + "<",
                 "<Godina>" + std::to_string(year) + "<");
  xml = Replaced(xml, "<Razdoblje>" + std::to_string(report.period) + "<",
                 "<Razdoblje>" + std::to_string(period) + "<");
  xml = Replaced(xml, "<NovacUBanciIBlagajni>6873219.55<", "<NovacUBanciIBlagajni>6873.22<");
  xml = Replaced(xml, "<DobitRazdoblja>2203471.7<", "<DobitRazdoblja>-2203471.7<");
  const std::size_t loan = xml.find("<OznakaKredita>531.2<");
  const std::size_t begin = xml.rfind("    <PrimljeniKredit>", loan);
  const std::string end_tag = "</PrimljeniKredit>\r\n";
  xml.erase(begin, xml.find(end_tag, loan) + end_tag.size() - begin);
  const fs::path folder = current.parent_path() / "logs" / "20000101-000000T";
  fs::create_directories(folder);
  WriteFileBytes(folder / "T-PELORIN.xml", xml);
  return folder / "T-PELORIN.xml";
}

// What "kalvo-cli compare PREVIOUS CURRENT" prints with the demo package, no configuration of
// the user's and the given scratch HOME.
std::string CliCompare(const fs::path& previous, const fs::path& current, const fs::path& home) {
  const auto q = [](const fs::path& p) { return "'" + p.string() + "'"; };
  const std::string cmd = "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u KALVO_CONFIG HOME=" +
                          q(home) + " " + q(testing::kDemoBin / "kalvo-cli") + " compare " +
                          q(previous) + " " + q(current) + " --settings " +
                          q(testing::kDemoBin / "kalvo.xmb") + " 2>/dev/null";
  std::string out;
  std::FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  pclose(pipe);
  return out;
}

class CompareWindow : public testing::DemoWindowTest {
 protected:
  void SetUp() override {
    const fs::path missing = testing::MissingDemoFile({"PELORIN-FIN.xls", "PELORIN-DOD.xls"});
    if (!missing.empty()) GTEST_SKIP() << "demo data not built: " << missing;
    OpenWindow("compare");
  }

  // The office shows `row`, `column` of `sheet` in the FIN (`fin`) or DOD workbook.
  void ExpectShown(bool fin, const std::string& sheet, int row, int column) {
    QApplication::processEvents();
    auto* book = dynamic_cast<LoWorkbook*>(backend_->Workbook(fin));
    ASSERT_NE(book, nullptr);
    const QString status = window_->findChild<QLabel*>("status_panel")->text();
    EXPECT_EQ(book->ViewActiveSheet(), sheet) << status.toStdString();
    EXPECT_EQ(book->ViewSelection(), (CellAddress{row, column})) << status.toStdString();
  }
};

TEST_F(CompareWindow, EarlierReportFoundComparedAndJumpedFrom) {
  const fs::path out = ScratchFolder("compare-run") / "T-PELORIN.xml";
  auto* pages = window_->findChild<QTabWidget*>("pages");
  ComparePage* page = window_->Comparison();
  ASSERT_NE(page, nullptr);

  // The first report of the folder has nothing to be compared with.
  RunQuarterlyOf("PELORIN-FIN.xls", "PELORIN-DOD.xls", out);
  ASSERT_EQ(window_->LogLines().back(), "Izvještaj je ispravan!");
  EXPECT_FALSE(page->comparison());
  ASSERT_EQ(page->Lines().size(), 1);
  EXPECT_NE(page->Lines()[0].indexOf("nema ranijeg izvještaja iste vrste"), -1)
      << page->Lines()[0].toStdString();

  // Next time the earlier report is found by itself; the run's own outputs stay as they were.
  const fs::path previous = AddEarlierChangedReport(out);
  RunQuarterlyOf("PELORIN-FIN.xls", "PELORIN-DOD.xls", out);
  ASSERT_EQ(window_->LogLines().back(), "Izvještaj je ispravan!");
  ASSERT_TRUE(page->comparison());
  EXPECT_EQ(page->comparison()->previous.path, previous);
  EXPECT_EQ(pages->tabText(pages->indexOf(page)), "Usporedba (3)");
  EXPECT_EQ(page->comparison()->FlaggedCount(), 3);
  EXPECT_EQ(ReadFileBytes(previous).find("<DobitRazdoblja>-2203471.7<") != std::string::npos,
            true);

  // The window and kalvo-cli say the same about the pair.
  EXPECT_EQ(page->Lines().join('\n').toStdString() + "\n",
            CliCompare(previous, out, ScratchFolder("compare-home")));

  // A double click on the cash shows its cell in the FIN workbook ...
  pages->setCurrentWidget(page);
  QApplication::processEvents();
  // With KALVO_SCREENSHOT_DIR set, a picture of the page (kalvo-compare.png).
  if (const char* dir = std::getenv("KALVO_SCREENSHOT_DIR"); dir && *dir) {
    const fs::path file = fs::path(dir) / "kalvo-compare.png";
    EXPECT_TRUE(window_->grab().save(QString::fromStdString(file.string()))) << file;
  }
  auto* table = page->findChild<QTableView*>("compare_table");
  int cash = -1, loan = -1;
  for (int r = 0; const Difference* d = page->DifferenceAtRow(r); ++r) {
    if (d->position == "NovacUBanciIBlagajni") cash = r;
    if (d->kind == DifferenceKind::kRowAdded) loan = r;
  }
  ASSERT_GE(cash, 0);
  ASSERT_GE(loan, 0);
  const QModelIndex cash_index = table->model()->index(cash, 2);
  testing::DoubleClick(table->viewport(), table->visualRect(cash_index).center());
  ExpectShown(true, "1. Bilanca", 15, 4);

  // ... and Enter on the added loan its row in the DOD workbook's line-item sheet.
  window_->activateWindow();
  table->setFocus();
  table->setCurrentIndex(table->model()->index(loan, 0));
  QTest::keyClick(table->viewport(), Qt::Key_Return);
  ExpectShown(false, "13. KR", 10, 1);
  EXPECT_EQ(backend_->Workbook(false)->CellText(10, 1), "531.2");
}

}  // namespace
}  // namespace kalvo
