/*
 * Checks the findings core: the spreadsheet name of a cell from its row and column, how a
 * FindingList ties each finding to the run-log lines logged since a mark, which workbook file each
 * finding cell gets from its tag, which cell a run-log line names, and that every finding kind has
 * a name and a label, with only two kinds counting as warnings.
 */
#include "findings/finding.h"

#include <gtest/gtest.h>

#include "findings/finding_list.h"

namespace kalvo {
namespace {

TEST(CellReferenceTest, ColumnLettersAndRow) {
  struct Case {
    int row;
    int column;
    const char* expected;
  };
  // Columns count in base 26 with no zero digit. 27 = 1·26 + 1 gives "AA", 52 = 1·26 + 26 gives
  // "AZ", 703 = 26·26 + 26 + 1 gives "AAA", and 16384 is column "XFD". A row or column of 0 gives
  // an empty string.
  for (const Case& c : {Case{1, 1, "A1"}, Case{7, 26, "Z7"}, Case{3, 27, "AA3"},
                        Case{10, 52, "AZ10"}, Case{2, 53, "BA2"}, Case{1, 702, "ZZ1"},
                        Case{1, 703, "AAA1"}, Case{1048576, 16384, "XFD1048576"},
                        Case{0, 1, ""}, Case{1, 0, ""}}) {
    EXPECT_EQ(CellReference(c.row, c.column), c.expected) << c.row << "," << c.column;
  }
}

TEST(FindingListTest, FindingsSpanTheLinesLoggedSinceTheirMark) {
  int lines = 0;
  // The list asks this callback for the count of lines logged so far, so the test moves the log
  // along by setting `lines`.
  FindingList list([&lines] { return lines; });
  lines = 3;
  const int mark = list.Mark();
  lines = 5;  // two lines logged
  Finding schema;
  schema.kind = FindingKind::kSchema;
  list.Add(schema, mark);
  ASSERT_EQ(list.findings().size(), 1u);
  EXPECT_EQ(list.findings()[0].log_line, 3);
  EXPECT_EQ(list.findings()[0].log_line_count, 2);
  EXPECT_EQ(list.EndOfLast(), 5);
  EXPECT_TRUE(list.LastIs(FindingKind::kSchema));

  // Take moves the findings out and leaves the list empty.
  std::vector<Finding> taken = list.Take();
  EXPECT_TRUE(list.findings().empty());
  EXPECT_EQ(FindingAtLogLine(taken, 2), nullptr);
  EXPECT_EQ(FindingAtLogLine(taken, 3), &taken[0]);
  EXPECT_EQ(FindingAtLogLine(taken, 4), &taken[0]);
  EXPECT_EQ(FindingAtLogLine(taken, 5), nullptr);
}

TEST(FindingTest, WorkbookFilesFollowTheTagAsTheRunPicksTheInstance) {
  std::vector<Finding> findings(1);
  // " FIN " gets the first file, so the spaces around the tag are ignored. "fin" and "DOD" get the
  // second file, so any other non-empty tag goes to the DOD workbook. An empty tag gets no file.
  findings[0].cells = {{"a", " FIN ", "S"}, {"b", "DOD", "S"}, {"c", "fin", "S"},
                       {"d", "", "S"}};
  SetWorkbookFiles(findings, "/f.xls", "/d.xls");
  EXPECT_EQ(findings[0].cells[0].file, "/f.xls");
  EXPECT_EQ(findings[0].cells[1].file, "/d.xls");
  EXPECT_EQ(findings[0].cells[2].file, "/d.xls");  // tags compare exactly, as the run does
  EXPECT_EQ(findings[0].cells[3].file, "");
}

// A check's run-log lines: its number and rule, then one line per position it names. A line goes
// to its own position's cell (the first row of it for a line check), other lines to none.
TEST(FindingTest, ALogLineGoesToThePositionItNames) {
  Finding check;
  check.kind = FindingKind::kCheckFailed;
  check.cells = {{"Zalihe", "FIN", "Bilanca", 11, 10},
                 {"ZaliheUkupno", "FIN", "Bilanca", 11, 11},
                 {"Iznos", "DOD", "13. KR", 5, 4},
                 {"Iznos", "DOD", "13. KR", 6, 4}};
  struct Case {
    const char* line;
    int cell;
  };
  // After leading whitespace, the first word must be exactly a cell's position name. A bare name,
  // as in "  ZaliheUkupno", is enough. "ZaliheX" and "Zalihe+ZaliheUkupno=0" match no position. Of
  // the two "Iznos" cells, the one at row 5 (index 2) is chosen.
  for (const Case& c : {Case{"\tZalihe [FIN] [Bilanca] Zalihe ukupno 12,00", 0},
                        Case{"\tZaliheUkupno [FIN] [Bilanca] Ukupno 13,00", 1},
                        Case{"  ZaliheUkupno", 1},
                        Case{"\tIznos [DOD] [13. KR] Iznos", 2},
                        Case{"3. Greška - podaci ne odgovaraju specifikaciji:", -1},
                        Case{"KP-702 KR: završno stanje", -1},
                        Case{"\tZalihe+ZaliheUkupno=0 ", -1},
                        Case{"\tZaliheX [FIN]", -1},
                        Case{"", -1}}) {
    EXPECT_EQ(CellNamedByLogLine(check, c.line), c.cell) << c.line;
  }
}

TEST(FindingTest, StoreWarningsAndSwappedWorkbooksAreTheWarnings) {
  // Walks every value from 0 to kLastFindingKind, which assumes the kinds are numbered without
  // gaps.
  for (int k = 0; k <= static_cast<int>(kLastFindingKind); ++k) {
    const auto kind = static_cast<FindingKind>(k);
    EXPECT_EQ(IsWarning(kind),
              kind == FindingKind::kStoreWarning || kind == FindingKind::kSwappedWorkbooks)
        << FindingKindName(kind);
    EXPECT_NE(FindingKindName(kind), "unknown");
    EXPECT_FALSE(FindingKindLabel(kind).empty());
  }
}

}  // namespace
}  // namespace kalvo
