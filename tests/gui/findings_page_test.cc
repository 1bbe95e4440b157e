// The "Greške" page on its own (offscreen): sorting, filtering and what a double click or Enter
// asks to be shown.
#include "app/gui/findings_page.h"
#include "double_click.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>

namespace kalvo {
namespace {

Finding Make(FindingKind kind, int number, const std::string& position, const std::string& tag,
             const std::string& sheet, int row, int column, const std::string& message) {
  Finding f;
  f.kind = kind;
  f.number = number;
  f.message = message;
  f.cells.emplace_back(position, tag, sheet, row, column);
  return f;
}

class FindingsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Finding check = Make(FindingKind::kCheckFailed, 1, "A", "FIN", "Bilanca", 7, 3, "Provjera");
    check.cells.emplace_back("B", "FIN", "Bilanca", 8, 3);
    check.cells.emplace_back("C", "DOD", "12. VI", 5, 4);
    Finding schema;
    schema.kind = FindingKind::kSchema;
    schema.message = "Element 'X': nije ispravan";
    schema.schema_line = 16;
    findings_ = {Make(FindingKind::kPositionValue, 2, "Broj", "FIN", "Bilanca", 12, 2, "Broj loš"),
                 Make(FindingKind::kPositionValue, 10, "Iznos", "DOD", "Podaci", 3, 2,
                      "Iznos loš"),
                 check, schema};
    page_ = std::make_unique<FindingsPage>(nullptr, [this](const Finding& f, int cell) {
      jumps_.push_back({f.message, cell});
    });
    page_->resize(900, 500);
    page_->SetFindings(findings_);
    table_ = page_->findChild<QTableView*>("findings_table");
    ASSERT_NE(table_, nullptr);
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (int r = 0; page_->FindingAtRow(r) != nullptr; ++r) out.push_back(page_->FindingAtRow(r)->message);
    return out;
  }

  std::vector<Finding> findings_;
  std::unique_ptr<FindingsPage> page_;
  QTableView* table_ = nullptr;
  std::vector<std::pair<std::string, int>> jumps_;
};

TEST_F(FindingsPageTest, ColumnsAndRowsInLogOrder) {
  ASSERT_EQ(table_->model()->columnCount(), 7);
  EXPECT_EQ(table_->model()->headerData(5, Qt::Horizontal).toString(), "Ćelija");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Broj loš", "Iznos loš", "Provjera",
                                                  "Element 'X': nije ispravan"}));
  EXPECT_EQ(table_->model()->index(0, 5).data().toString(), "B12");
  EXPECT_EQ(table_->model()->index(3, 5).data().toString(), "XML redak 16");
  EXPECT_EQ(table_->model()->index(0, 1).data().toString(), "Vrijednost pozicije");
}

TEST_F(FindingsPageTest, SortsNumbersAsNumbersAndCellsByColumnThenRow) {
  table_->sortByColumn(0, Qt::DescendingOrder);
  EXPECT_EQ(Messages().front(), "Iznos loš");  // 10 before 2
  table_->sortByColumn(5, Qt::AscendingOrder);
  // B3 (Iznos), B12 (Broj), C7 (check), then the report line.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Iznos loš", "Broj loš", "Provjera",
                                                  "Element 'X': nije ispravan"}));
}

TEST_F(FindingsPageTest, FiltersByTextAndKind) {
  auto* filter = page_->findChild<QLineEdit*>("findings_filter");
  auto* kind = page_->findChild<QComboBox*>("findings_kind");
  filter->setText("bilanca");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Broj loš", "Provjera"}));
  kind->setCurrentIndex(kind->findText("Provjera"));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Provjera"}));
  filter->clear();
  kind->setCurrentIndex(kind->findText("XSD validacija"));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Element 'X': nije ispravan"}));
  // Choosing a hidden finding (from the log) clears the filters.
  page_->SelectFinding(0);
  EXPECT_EQ(Messages().size(), 4u);
  EXPECT_EQ(kind->currentIndex(), 0);
}

TEST_F(FindingsPageTest, EnterAndDoubleClickJumpToTheFindingAndItsPositions) {
  page_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page_.get()));
  table_->setCurrentIndex(table_->model()->index(2, 0));
  QTest::keyClick(table_->viewport(), Qt::Key_Return);
  ASSERT_EQ(jumps_.size(), 1u);
  EXPECT_EQ(jumps_[0], std::make_pair(std::string("Provjera"), 0));

  // The check's three positions are listed; each can be chosen.
  auto* positions = page_->findChild<QListWidget*>("findings_positions");
  ASSERT_EQ(positions->count(), 3);
  EXPECT_EQ(positions->item(2)->text(), "C [DOD] [12. VI] D5");
  const QRect rect = positions->visualItemRect(positions->item(2));
  testing::DoubleClick(positions->viewport(), rect.center());
  ASSERT_EQ(jumps_.size(), 2u);
  EXPECT_EQ(jumps_[1], std::make_pair(std::string("Provjera"), 2));

  const QRect row = table_->visualRect(table_->model()->index(0, 2));
  testing::DoubleClick(table_->viewport(), row.center());
  ASSERT_EQ(jumps_.size(), 3u);
  EXPECT_EQ(jumps_[2].first, "Broj loš");
}

}  // namespace
}  // namespace kalvo
