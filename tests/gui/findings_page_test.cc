// The "Greške" page on its own (offscreen): sorting, filtering and what a double click or Enter
// asks to be shown.
#include "app/gui/findings_page.h"
#include "double_click.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>

namespace kalvo {
namespace {

// Builds a finding with one cell; description, formula and schema line keep their defaults.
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
    // The check has three cells over both workbooks, so its positions list has three entries; the
    // schema finding has no cell at all.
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
    // The jump callback only records the finding's message and the chosen cell index, which the
    // Enter and double-click tests compare.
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
    // FindingAtRow follows the view's sorted and filtered rows and returns null past the last one,
    // which ends the loop.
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
  // Column 5 turns row 12, column 2 into B12; the schema finding, having no cell, shows its XML
  // line instead.
  EXPECT_EQ(table_->model()->index(0, 5).data().toString(), "B12");
  EXPECT_EQ(table_->model()->index(3, 5).data().toString(), "XML redak 16");
  EXPECT_EQ(table_->model()->index(0, 1).data().toString(), "Vrijednost pozicije");
}

TEST_F(FindingsPageTest, SortsNumbersAsNumbersAndCellsByColumnThenRow) {
  // Numeric sorting puts 10 before 2 in descending order, where a text sort would put "2" first.
  table_->sortByColumn(0, Qt::DescendingOrder);
  EXPECT_EQ(Messages().front(), "Iznos loš");  // 10 before 2
  // By column letter then row: B3 and B12 share column B and sort by row, the check sorts by its
  // first cell C7, and the schema finding, with no cell, comes last.
  table_->sortByColumn(5, Qt::AscendingOrder);
  // B3 (Iznos), B12 (Broj), C7 (check), then the report line.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Iznos loš", "Broj loš", "Provjera",
                                                  "Element 'X': nije ispravan"}));
}

TEST_F(FindingsPageTest, FiltersByTextAndKind) {
  auto* filter = page_->findChild<QLineEdit*>("findings_filter");
  auto* kind = page_->findChild<QComboBox*>("findings_kind");
  // The filter ignores case: "bilanca" matches the sheet Bilanca of Broj and of the check's cells,
  // but not Iznos on Podaci.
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
  // Row 2 is the check in log order; Enter asks for its first cell, index 0.
  table_->setCurrentIndex(table_->model()->index(2, 0));
  QTest::keyClick(table_->viewport(), Qt::Key_Return);
  ASSERT_EQ(jumps_.size(), 1u);
  EXPECT_EQ(jumps_[0], std::make_pair(std::string("Provjera"), 0));

  // The check's three positions are listed; each can be chosen.
  auto* positions = page_->findChild<QListWidget*>("findings_positions");
  ASSERT_EQ(positions->count(), 3);
  // The entry reads position, [tag], [sheet] and the cell, row 5 column 4 giving D5.
  EXPECT_EQ(positions->item(2)->text(), "C [DOD] [12. VI] D5");
  const QRect rect = positions->visualItemRect(positions->item(2));
  // Double-clicking the third entry asks for cell index 2 of the same finding.
  testing::DoubleClick(positions->viewport(), rect.center());
  ASSERT_EQ(jumps_.size(), 2u);
  EXPECT_EQ(jumps_[1], std::make_pair(std::string("Provjera"), 2));

  const QRect row = table_->visualRect(table_->model()->index(0, 2));
  testing::DoubleClick(table_->viewport(), row.center());
  ASSERT_EQ(jumps_.size(), 3u);
  EXPECT_EQ(jumps_[2].first, "Broj loš");
}

// A failed check shows its rule in the message column; a value stored otherwise than read says
// plainly what it means. The filter finds a finding by any of its texts, also those no column
// shows whole (a rule, a position after the first, a value read).
class FindingsTextTest : public ::testing::Test {
 protected:
  // Three findings in the order value, check, stored; the check carries a description and a
  // formula, and the stored warning's message is the log's own wording.
  void SetUp() override {
    Finding check = Make(FindingKind::kCheckFailed, 3, "Zalihe", "DOD", "13. KR", 11, 10,
                         "Greška - podaci ne odgovaraju specifikaciji:");
    check.description = "KP-702 KR: završno stanje";
    check.formula = "ZavrsnoStanje=PocetnoStanje+Povecanje";
    check.cells.emplace_back("ZavrsnoStanje", "DOD", "13. KR", 11, 11);
    Finding stored = Make(FindingKind::kStoreWarning, 0, "NazivDrustva", "FIN", "Podaci", 4, 3,
                          "NazivDrustva Error writing variable");
    Finding value = Make(FindingKind::kPositionValue, 1, "Broj", "FIN", "Bilanca", 12, 2,
                         "Broj loš");
    // The text read from the cell is kept on the finding and is searchable, though no column shows
    // it.
    value.cells[0].Read("12,5x");
    // No jump callback: these tests only read texts.
    page_ = std::make_unique<FindingsPage>(nullptr, nullptr);
    page_->resize(640, 400);
    std::vector<Finding> findings = {value, check, stored};
    // SetWorkbookFiles gives the findings their workbook files so the messages can name FIN.xls.
    SetWorkbookFiles(findings, "/d/FIN.xls", "/d/DOD.xls");  // as the run fills them in
    page_->SetFindings(findings, "/d/FIN.xls", "/d/DOD.xls");
    table_ = page_->findChild<QTableView*>("findings_table");
    filter_ = page_->findChild<QLineEdit*>("findings_filter");
    count_ = page_->findChild<QLabel*>("findings_count");
  }

  // Column 6 is the message column.
  QString MessageAt(int row) const { return table_->model()->index(row, 6).data().toString(); }
  int Rows() const { return table_->model()->rowCount(); }

  std::unique_ptr<FindingsPage> page_;
  QTableView* table_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QLabel* count_ = nullptr;
};

TEST_F(FindingsTextTest, ACheckShowsItsRuleAndAWarningWhatItMeans) {
  // The check's message is its log message, a space, the description, then " · " and the formula.
  EXPECT_EQ(MessageAt(1), "Greška - podaci ne odgovaraju specifikaciji: KP-702 KR: završno "
                          "stanje · ZavrsnoStanje=PocetnoStanje+Povecanje");
  EXPECT_TRUE(MessageAt(2).startsWith("Upozorenje: vrijednost pozicije NazivDrustva nije broj"))
      << MessageAt(2).toStdString();
  // Row 2 is the stored warning: cell column 3, row 4 is C4, and the workbook is quoted by its
  // file name FIN.xls, not the whole /d/ path.
  EXPECT_TRUE(MessageAt(2).contains("radna knjiga FIN \"FIN.xls\", sheet \"Podaci\", ćelija C4"));
  // The whole text in the tip and under the table, with the log's own words.
  const QString tip = table_->model()->index(2, 6).data(Qt::ToolTipRole).toString();
  EXPECT_TRUE(tip.startsWith(MessageAt(2)));
  EXPECT_TRUE(tip.contains("U zapisniku: NazivDrustva Error writing variable"));
  table_->setCurrentIndex(table_->model()->index(2, 0));
  EXPECT_EQ(page_->findChild<QLabel*>("findings_detail")->text(), tip);
}

TEST_F(FindingsTextTest, TheFilterSearchesEveryTextOfAFinding) {
  struct Case {
    const char* text;
    int rows;
  };
  // K11 is the check's second cell, column 11 row 11, found although the cell column shows the
  // first cell J11; FIN.xls matches the value and the stored warning, the two FIN findings; the
  // empty text shows all three.
  for (const Case& c : {Case{"kp-702", 1}, Case{"PocetnoStanje+Povecanje", 1},
                        Case{"ZavrsnoStanje", 1}, Case{"12,5x", 1}, Case{"nije broj", 1},
                        Case{"Error writing", 1}, Case{"K11", 1}, Case{"FIN.xls", 2},
                        Case{"13. KR", 1}, Case{"nema toga", 0}, Case{"", 3}}) {
    filter_->setText(QString::fromUtf8(c.text));
    EXPECT_EQ(Rows(), c.rows) << c.text;
  }
}

// The list says what the tab says: errors and warnings apart; a filter adds how many it shows.
TEST_F(FindingsTextTest, TheCountSaysErrorsAndWarningsApartAsTheTab) {
  // The value and the check count as errors, the stored warning as a warning: 2 and 1.
  EXPECT_EQ(count_->text(), "Greške (2) · upozorenja 1");
  EXPECT_EQ(FindingsPage::CountTitle(page_->findings()), count_->text());
  filter_->setText("kp-702");
  // A filter puts how many rows are shown out of the total before the same title.
  EXPECT_EQ(count_->text(), "prikazano 1 od 3 · Greške (2) · upozorenja 1");
  struct Case {
    std::vector<FindingKind> kinds;
    const char* title;
  };
  // No findings gives the bare title and a zero warning count is left out; in the last case two
  // errors and one warning can only mean each kSheetNotFound is an error and kSwappedWorkbooks the
  // warning.
  for (const Case& c :
       {Case{{}, "Greške"}, Case{{FindingKind::kSchema}, "Greške (1)"},
        Case{{FindingKind::kStoreWarning}, "Greške · upozorenja 1"},
        Case{{FindingKind::kSwappedWorkbooks, FindingKind::kSheetNotFound,
              FindingKind::kSheetNotFound},
             "Greške (2) · upozorenja 1"}}) {
    std::vector<Finding> findings;
    for (FindingKind kind : c.kinds) findings.push_back(Make(kind, 0, "", "", "", 0, 0, ""));
    EXPECT_EQ(FindingsPage::CountTitle(findings), c.title);
  }
}

}  // namespace
}  // namespace kalvo
