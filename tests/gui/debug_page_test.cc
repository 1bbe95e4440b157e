// The diagnostics page over a fake backend: loading, opening, finding a check, the position
// list, the grids and copying. (The bound query itself is the working database's, tested there
// and in the full run.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include "app/gui/debug_page.h"
#include "gui_fakes.h"

namespace kalvo {
namespace {

using testing::WindowFixture;

// Opens the diagnostics page first, then gives the fake four checks, each as formula, description,
// SQL and position list; the blank second check and the untrimmed list " A1,A2 " are what the
// search and the queries must cope with.
struct DebugFixture : WindowFixture {
  DebugFixture() {
    window->ShowDebugPage();
    backend->checks = {{"f0", "opis bez", "s0", "A1"},
                       {"", "", "", ""},
                       {"f1", "Provjera H-G-23104 x", "select 1", " A1,A2 "},
                       {"f2", "H-G-23104 druga", "s2", "B"}};
  }
  // The check's texts: 1 formula, 2 description, 3 SQL, 4 variables.
  QString CheckText(int i) {
    // Indexed from 1, so `i` must be 1 to 4.
    static const char* const kNames[] = {"check_formula", "check_description", "check_sql",
                                         "check_variables"};
    return window->findChild<QPlainTextEdit*>(kNames[i - 1])->toPlainText();
  }
  QLineEdit* Edit(const char* name) { return window->findChild<QLineEdit*>(name); }
  // 1: the VARS grid, 2: the ALL_VARS grid.
  QTableView* Grid(int i) {
    // Any `i` other than 1 picks the ALL_VARS grid.
    return window->findChild<QTableView*>(i == 1 ? "vars_grid" : "all_vars_grid");
  }
  DebugPage& Page() { return *window->Debug(); }
};

TEST(DebugPage, LoadSettings) {
  DebugFixture f;
  // The failed first load still counts in `loads`, so the three clicks end with 2: one failed, one
  // loaded, and the third skipped because the settings are already loaded.
  f.backend->load_succeeds = false;
  f.Page().LoadSettingsClick();
  EXPECT_EQ(f.window->LogLines().back(), "Učitavanje postavki...");
  EXPECT_TRUE(f.window->findChild<QLabel*>("loaded_label")->isHidden());
  f.backend->load_succeeds = true;
  f.Page().LoadSettingsClick();
  EXPECT_FALSE(f.window->findChild<QLabel*>("loaded_label")->isHidden());
  EXPECT_TRUE(f.window->findChild<QWidget*>("quarterly_button")->isEnabled());
  f.Page().LoadSettingsClick();  // loaded already: not loaded again
  EXPECT_EQ(f.backend->loads, 2);
}

TEST(DebugPage, OpenDatabase) {
  DebugFixture f;
  // The spaces around the path are trimmed before the backend is asked to open it.
  f.Edit("database_path_box")->setText("  /x/kalvo.fdb ");
  f.Page().OpenDatabaseClick();
  EXPECT_EQ(f.backend->opened, "/x/kalvo.fdb");
  EXPECT_FALSE(f.window->findChild<QLabel*>("open_label")->isHidden());
  // A failure reaches the general error report and leaves "OPEN" hidden.
  f.backend->open_succeeds = false;
  // Run through Guarded, the failed open ends as exactly one entry in the fake dialogs' error
  // list.
  f.window->Guarded([&] { f.Page().OpenDatabaseClick(); });
  EXPECT_EQ(f.dialogs.errors.size(), 1);
  EXPECT_TRUE(f.window->findChild<QLabel*>("open_label")->isHidden());
}

TEST(DebugPage, FindingTheCheck) {
  struct Case {
    const char* text;
    const char* formula;
  };
  // The trimmed text is looked for in the descriptions in order and case-sensitively: f1 and f2
  // both contain H-G-23104 and the earlier f1 wins, while the lower-case form and a blank text
  // match nothing, not even the blank check.
  const Case cases[] = {
      {"H-G-23104", "f1"}, {"  H-G-23104 ", "f1"}, {"druga", "f2"}, {"h-g-23104", "NOT FOUND"},
      {"", "NOT FOUND"},   {"   ", "NOT FOUND"},
  };
  for (const Case& c : cases) {
    DebugFixture f;
    // Without this the click does nothing, as NotLoadedDoesNothing shows.
    f.backend->loaded = true;
    f.Edit("check_name_box")->setText(c.text);
    f.Page().CheckClick();
    EXPECT_EQ(f.CheckText(1), c.formula) << c.text;
    // On a miss the description memo is emptied too.
    if (QString(c.formula) == "NOT FOUND") {
      EXPECT_EQ(f.CheckText(2), "") << c.text;
    }
    f.Page().CheckClick();  // the search starts from the first check again
    EXPECT_EQ(f.CheckText(1), c.formula) << c.text;
  }
}

TEST(DebugPage, NotLoadedDoesNothing) {
  DebugFixture f;
  f.Page().CheckClick();
  EXPECT_EQ(f.CheckText(1), "");
}

TEST(DebugPage, GridsFromBoundQueries) {
  DebugFixture f;
  f.backend->loaded = true;
  f.backend->connected = true;
  f.backend->query_result.columns = {"VAR_ID", "VAR_NUM", "GROUP_NODE", "EXCELR", "OTHER"};
  f.backend->query_result.rows = {{"A1", "10.5", std::nullopt, "3", "x"},
                                  {"A2", "-1", "", "4", "y"}};
  f.Page().CheckClick();
  EXPECT_EQ(f.CheckText(1), "f1");
  EXPECT_EQ(f.CheckText(2), "Provjera H-G-23104 x");
  EXPECT_EQ(f.CheckText(3), "select 1");
  EXPECT_EQ(f.CheckText(4), " A1,A2 ");
  ASSERT_EQ(f.backend->queries.size(), 2u);
  // The list is trimmed from " A1,A2 " to "A1,A2" and queried twice, with the flag false and then
  // true.
  EXPECT_EQ(f.backend->queries[0], std::make_pair(false, std::string("A1,A2")));
  EXPECT_EQ(f.backend->queries[1], std::make_pair(true, std::string("A1,A2")));
  EXPECT_EQ(f.Grid(1)->model()->rowCount(), 2);
  // Widths come from DebugColumnWidth by grid and column name: VAR_NUM is 95 in the VARS grid but
  // 100 in the ALL_VARS grid, and GROUP_NODE is 50.
  EXPECT_EQ(f.Grid(1)->columnWidth(0), 100);
  EXPECT_EQ(f.Grid(1)->columnWidth(1), 95);
  EXPECT_EQ(f.Grid(2)->columnWidth(1), 100);
  EXPECT_EQ(f.Grid(1)->columnWidth(2), 50);

  // Only VAR_ID, VAR_NUM and GROUP_NODE reach the copy here, tab-separated with each row ending in
  // CR LF; the null and the empty GROUP_NODE both copy as an empty cell.
  EXPECT_EQ(f.Page().CopyText(), "A1\t10.5\t\r\nA2\t-1\t\r\n");
  // Display order counts: VAR_NUM moved before VAR_ID.
  f.Grid(1)->horizontalHeader()->moveSection(1, 0);
  EXPECT_EQ(f.Page().CopyText(), "10.5\tA1\t\r\n-1\tA2\t\r\n");
  f.Page().CopyClick();
  EXPECT_EQ(QApplication::clipboard()->text(), "10.5\tA1\t\r\n-1\tA2\t\r\n");

  // A check with a blank position list fills the memos and keeps the grids.
  f.backend->checks[3].var_list = "   ";
  f.Edit("check_name_box")->setText("druga");
  f.Page().CheckClick();
  EXPECT_EQ(f.CheckText(1), "f2");
  EXPECT_EQ(f.backend->queries.size(), 2u);
  EXPECT_EQ(f.Grid(1)->model()->rowCount(), 2);
}

TEST(DebugPage, NoQueriesWithoutConnectionAndCopyNeedsAnOpenQuery) {
  DebugFixture f;
  f.backend->loaded = true;
  // Without a connection the check is still found, but no query runs and copying yields an empty
  // text.
  f.Page().CheckClick();
  EXPECT_EQ(f.CheckText(1), "f1");
  EXPECT_TRUE(f.backend->queries.empty());
  EXPECT_EQ(f.Page().CopyText(), "");
}

TEST(DebugPage, ColumnWidths) {
  // The first argument picks the grid, 0 for VARS and 1 for ALL_VARS as the widths above show;
  // names match case-sensitively and an unknown name gives 0.
  EXPECT_EQ(DebugColumnWidth(0, "VAR_NUM"), 95);
  EXPECT_EQ(DebugColumnWidth(1, "VAR_NUM"), 100);
  EXPECT_EQ(DebugColumnWidth(0, "DATATYPE"), 0);
  EXPECT_EQ(DebugColumnWidth(1, "VAR_TXT"), 100);
  EXPECT_EQ(DebugColumnWidth(1, "var_txt"), 0);
}

}  // namespace
}  // namespace kalvo
