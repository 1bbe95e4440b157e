// From an error to its cell, with the real core and a LibreOffice with windows under Xvfb and
// openbox: Enter or a double click on a finding of the "Greške" page, on one of a check's
// positions, or on an error line of the run log (a check's position line: that position's own
// cell) brings the workbook's window to the front with the cell selected; the office's view is
// read back (active sheet, selected cell). A schema error goes to its line on the XML page. Needs the demo package and workbooks of the build.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <filesystem>
#include <functional>

#include "app/gui/findings_page.h"
#include "app/gui/main_window.h"
#include "demo_window.h"
#include "double_click.h"
#include "sheets/lo_workbook.h"

namespace kalvo {
namespace {

using testing::ScratchFolder;

class FindingsJump : public testing::DemoWindowTest {
 protected:
  void SetUp() override {
    const std::filesystem::path missing =
        testing::MissingDemoFile({"PELORIN-FIN-greske.xls", "PELORIN-DOD-greske.xls"});
    if (!missing.empty()) GTEST_SKIP() << "demo data not built: " << missing;
    OpenWindow("jump");
    RunQuarterlyOf("PELORIN-FIN-greske.xls", "PELORIN-DOD-greske.xls",
                   ScratchFolder("jump-run") / "T-PELORIN.xml");
    page_ = window_->Findings();
    table_ = page_->findChild<QTableView*>("findings_table");
  }

  // The row of the first finding that `match` accepts; -1 when none does.
  int RowOf(const std::function<bool(const Finding&)>& match) const {
    for (int r = 0; const Finding* f = page_->FindingAtRow(r); ++r) {
      if (match(*f)) return r;
    }
    return -1;
  }

  // The office shows `cell` of its workbook: the sheet active and the cell selected and in sight
  // in the view of a visible window.
  void ExpectShown(const FindingCell& cell) {
    QApplication::processEvents();
    auto* book = dynamic_cast<LoWorkbook*>(backend_->Workbook(IsFinTag(cell.tag)));
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->WindowVisible());
    const QString status = window_->findChild<QLabel*>("status_panel")->text();
    EXPECT_EQ(book->ViewActiveSheet(), cell.sheet) << status.toStdString();
    EXPECT_EQ(book->ViewSelection(), (CellAddress{cell.row, cell.column})) << cell.Reference();
    EXPECT_TRUE(book->ViewShowsCell(cell.row, cell.column)) << cell.Reference();
  }

  FindingsPage* page_ = nullptr;
  QTableView* table_ = nullptr;
};

TEST_F(FindingsJump, FindingsAndLogLinesBringTheirCellIntoView) {
  ASSERT_EQ(window_->LogLines().back(),
            "Podaci koje treba provjeriti su u Excelu označeni crvenom bojom!");
  ASSERT_NE(table_, nullptr);
  auto* pages = window_->findChild<QTabWidget*>("pages");
  pages->setCurrentWidget(page_);
  QApplication::processEvents();

  // Enter on a bad value of the FIN workbook.
  const int fin_row = RowOf([](const Finding& f) {
    return f.kind == FindingKind::kPositionValue &&
           f.Main().position == "KratkotrajnaFinancijskaImovina";
  });
  ASSERT_GE(fin_row, 0);
  table_->setFocus();
  table_->setCurrentIndex(table_->model()->index(fin_row, 0));
  QTest::keyClick(table_->viewport(), Qt::Key_Return);
  ExpectShown(page_->FindingAtRow(fin_row)->Main());

  // A double click on a bad value of the DOD workbook's line-item sheet.
  window_->activateWindow();
  const int dod_row = RowOf([](const Finding& f) {
    return f.kind == FindingKind::kPositionValue &&
           f.Main().position == "IzlozenostPoDanimDepozitimaEUR";
  });
  ASSERT_GE(dod_row, 0);
  const QModelIndex dod_index = table_->model()->index(dod_row, 2);
  table_->scrollTo(dod_index);
  testing::DoubleClick(table_->viewport(), table_->visualRect(dod_index).center());
  ExpectShown(page_->FindingAtRow(dod_row)->Main());

  // A failed check lists its positions; the third is shown on its own.
  const int check_row = RowOf([](const Finding& f) {
    return f.kind == FindingKind::kCheckFailed && f.description.rfind("KP-102", 0) == 0;
  });
  ASSERT_GE(check_row, 0);
  table_->setCurrentIndex(table_->model()->index(check_row, 0));
  auto* positions = page_->findChild<QListWidget*>("findings_positions");
  const Finding check = *page_->FindingAtRow(check_row);
  ASSERT_EQ(positions->count(), static_cast<int>(check.cells.size()));
  ASSERT_GE(positions->count(), 3);
  testing::DoubleClick(positions->viewport(),
                     positions->visualItemRect(positions->item(2)).center());
  ExpectShown(check.cells[2]);

  // A double click on an error line of the run log.
  const QStringList log = window_->LogLines();
  int line = -1;
  for (int i = 0; i < log.size() && line < 0; ++i) {
    if (log[i].startsWith("14. BrojZaposlenih")) line = i;
  }
  ASSERT_GE(line, 0);
  pages->setCurrentIndex(0);
  auto* log_view = window_->findChild<QTextEdit*>("log_view");
  QTextCursor cursor(log_view->document()->findBlockByNumber(line));
  log_view->setTextCursor(cursor);
  log_view->ensureCursorVisible();
  QApplication::processEvents();
  testing::DoubleClick(log_view->viewport(),
                     log_view->cursorRect(cursor).center());
  const Finding* from_log = FindingAtLogLine(page_->findings(), line);
  ASSERT_NE(from_log, nullptr);
  EXPECT_EQ(from_log->Main().position, "BrojZaposlenih");
  ExpectShown(from_log->Main());

  // A double click on a failed check's line naming its third position: that position's own cell,
  // not the check's first.
  int position_line = -1;
  for (int i = check.log_line; i < check.log_line + check.log_line_count; ++i) {
    if (CellNamedByLogLine(check, log[i].toStdString()) == 2) position_line = i;
  }
  ASSERT_GE(position_line, 0);
  ASSERT_NE(check.cells[2].Reference(), check.cells[0].Reference());
  QTextCursor on_position(log_view->document()->findBlockByNumber(position_line));
  log_view->setTextCursor(on_position);
  log_view->ensureCursorVisible();
  QApplication::processEvents();
  testing::DoubleClick(log_view->viewport(), log_view->cursorRect(on_position).center());
  ExpectShown(check.cells[2]);

  // A schema error: its line on the XML page.
  const int schema_row = RowOf([](const Finding& f) { return f.kind == FindingKind::kSchema; });
  ASSERT_GE(schema_row, 0);
  const Finding schema = *page_->FindingAtRow(schema_row);
  window_->JumpToFinding(schema, 0);
  auto* xml = window_->findChild<QPlainTextEdit*>("xml_view");
  EXPECT_TRUE(pages->currentWidget()->isAncestorOf(xml));
  EXPECT_EQ(xml->textCursor().blockNumber(), schema.schema_line - 1);
  EXPECT_NE(xml->textCursor().selectedText().indexOf("BrojZaposlenih"), -1);
}

}  // namespace
}  // namespace kalvo
