// The "Usporedba" page on its own (offscreen): flagged rows first, sorting, the text and "only
// flagged" filters, what a double click or Enter asks to be shown, and the lines printed and
// copied.
#include "app/gui/compare_page.h"
#include "double_click.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "compare/comparison_text.h"

namespace kalvo {
namespace {

// Builds a difference with the fields the page shows; block and row_key stay empty unless set
// afterwards.
Difference Make(DifferenceKind kind, bool flagged, const std::string& position,
                const std::string& previous, const std::string& current,
                std::optional<std::string> change, std::optional<double> percent) {
  Difference d;
  d.kind = kind;
  d.flagged = flagged;
  d.position = position;
  d.previous = previous;
  d.current = current;
  d.change = std::move(change);
  d.change_percent = percent;
  return d;
}

class ComparePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    comparison_.previous.path = "/izvjestaji/logs/20250715-090000T/T-PELORIN.xml";
    comparison_.previous.report_type = "T";
    comparison_.previous.year = 2025;
    comparison_.previous.period = 2;
    // Current starts as a copy of previous and then differs only in path and period, so the
    // heading can show both periods of the same report type and year.
    comparison_.current = comparison_.previous;
    comparison_.current.path = "/izvjestaji/T-PELORIN.xml";
    comparison_.current.period = 3;
    // A removed row carries its block and row key in addition to its position.
    Difference row = Make(DifferenceKind::kRowRemoved, true, "PrimljeniKredit",
                          "531.2, Panonska banka d.d.", "", std::nullopt, std::nullopt);
    row.block = "KR_531";
    row.row_key = "OznakaKredita 531.2";
    comparison_.differences = {
        Make(DifferenceKind::kTextChanged, false, "NazivDrustva", "Kvarner Leasing d.o.o.",
             "Kvarner Leasing d.d.", std::nullopt, std::nullopt),
        Make(DifferenceKind::kChanged, true, "NovacUBanciIBlagajni", "6873219.55", "6873.22",
             "-6866346.33", -99.9),
        Make(DifferenceKind::kChanged, false, "Rezerve", "1850000", "1900000", "50000", 2.7),
        row};
    // The four callbacks record jumps by position and count clicks on choose, print and copy, so
    // the tests can see what the page asks for.
    page_ = std::make_unique<ComparePage>(
        nullptr, [this](const Difference& d) { jumps_.push_back(d.position); },
        [this] { ++chosen_; }, [this] { ++printed_; }, [this] { ++copied_; });
    page_->resize(1000, 500);
    page_->SetComparison(comparison_);
    table_ = page_->findChild<QTableView*>("compare_table");
    ASSERT_NE(table_, nullptr);
  }

  std::vector<std::string> Positions() const {
    std::vector<std::string> out;
    // DifferenceAtRow returns null past the last shown row, so this lists positions in the view's
    // current sort and filter order.
    for (int r = 0; const Difference* d = page_->DifferenceAtRow(r); ++r) {
      out.push_back(d->position);
    }
    return out;
  }

  Comparison comparison_;
  std::unique_ptr<ComparePage> page_;
  QTableView* table_ = nullptr;
  std::vector<std::string> jumps_;
  int chosen_ = 0, printed_ = 0, copied_ = 0;
};

TEST_F(ComparePageTest, FlaggedRowsFirstThenSortedByAnyColumn) {
  // The two flagged differences come before the two unflagged ones.
  EXPECT_EQ(Positions(), (std::vector<std::string>{"NovacUBanciIBlagajni", "PrimljeniKredit",
                                                   "NazivDrustva", "Rezerve"}));
  // By change in percent, rows without one first.
  table_->sortByColumn(7, Qt::AscendingOrder);
  EXPECT_EQ(Positions().back(), "Rezerve");
  EXPECT_EQ(Positions()[2], "NovacUBanciIBlagajni");
  // Sorting by column 0 in ascending order puts NovacUBanciIBlagajni first again.
  table_->sortByColumn(0, Qt::AscendingOrder);
  EXPECT_EQ(Positions().front(), "NovacUBanciIBlagajni");
}

TEST_F(ComparePageTest, FiltersByTextAndFlag) {
  auto* filter = page_->findChild<QLineEdit*>("compare_filter");
  auto* flagged_only = page_->findChild<QCheckBox*>("compare_flagged_only");
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(flagged_only, nullptr);
  // The filter ignores case and also matches the previous value, since "Panonska" appears only
  // there.
  filter->setText("panonska");
  EXPECT_EQ(Positions(), (std::vector<std::string>{"PrimljeniKredit"}));
  filter->clear();
  flagged_only->setChecked(true);
  EXPECT_EQ(page_->RowCount(), 2);
  // The count label reads "<shown> od <total>, označeno <flagged>".
  EXPECT_EQ(page_->findChild<QLabel*>("compare_count")->text(), "2 od 4, označeno 2");
  flagged_only->setChecked(false);
  EXPECT_EQ(page_->RowCount(), 4);
}

TEST_F(ComparePageTest, DoubleClickAndEnterAskForTheCell) {
  // In the default order, row 1 is PrimljeniKredit and row 0 is NovacUBanciIBlagajni, so the
  // double click and then Enter must record them in that order.
  const QModelIndex second = table_->model()->index(1, 2);
  testing::DoubleClick(table_->viewport(), table_->visualRect(second).center());
  table_->setFocus();
  table_->setCurrentIndex(table_->model()->index(0, 0));
  QTest::keyClick(table_->viewport(), Qt::Key_Return);
  EXPECT_EQ(jumps_, (std::vector<std::string>{"PrimljeniKredit", "NovacUBanciIBlagajni"}));
}

TEST_F(ComparePageTest, PrintsAndCopiesTheHeadingTableAndSummary) {
  const QStringList lines = page_->Lines();
  // Lines() gives exactly the text of ComparisonTable, one entry per line, with no trailing
  // newline.
  EXPECT_EQ(lines.join('\n') + '\n', QString::fromStdString(ComparisonTable(comparison_)));
  // Period 2 of the quarterly report covers 1. 1. to 30. 6., counted cumulatively from the start
  // of the year.
  EXPECT_TRUE(lines.front().startsWith("Prethodni izvještaj: T 2025., razdoblje 2 (1. 1. – 30. 6. "
                                       "2025.)"));
  EXPECT_EQ(lines.back(), "Razlika: 4, označeno (!): 2.");
  // The heading says which report and which period are compared.
  const QString heading = page_->findChild<QLabel*>("compare_heading")->text();
  EXPECT_NE(heading.indexOf("razdoblje 3 (1. 1. – 30. 9. 2025.)"), -1);
  EXPECT_NE(heading.indexOf("kumulativni"), -1);
  for (const char* button : {"compare_choose_button", "compare_print_button",
                             "compare_copy_button"}) {
    page_->findChild<QPushButton*>(button)->click();
  }
  // Each button is clicked once. Together the three counters reach 3, with choose at exactly 1.
  EXPECT_EQ(chosen_ + printed_ + copied_, 3);
  EXPECT_EQ(chosen_, 1);

  // A message replaces the table: Lines() returns only the message, and no rows remain.
  page_->SetMessage("Nema ranijeg izvještaja.");
  EXPECT_EQ(page_->Lines(), QStringList{"Nema ranijeg izvještaja."});
  EXPECT_EQ(page_->RowCount(), 0);
}

}  // namespace
}  // namespace kalvo
