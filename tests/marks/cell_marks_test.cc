/*
 * Exercises CellMarks, which gathers notes per cell, and the code that writes them as comments
 * into FakeSpreadsheet workbooks. CommentBoxSize decides whether a fitted comment box is reshaped,
 * and ActivateSheet walks sheets from the first one to the named one. WriteCellComments ties these
 * together: for each mark it picks a workbook by tag, activates the sheet, replaces the comment,
 * then fits and possibly reshapes its box. Sheet indices here are 1-based.
 */
#include "marks/cell_marks.h"

#include <gtest/gtest.h>

#include "common/errors.h"
#include "sheets/fake_spreadsheet.h"

namespace kalvo {
namespace {

// A mark is keyed by tag, sheet, row and column, all compared exactly. A later mark on the same
// key appends its note after a CR and, as here, replaces VarId and DisplayText. Marks keep the
// order in which their keys first appeared.
TEST(AddCellMark, OneMarkPerCellNotesJoinedByCr) {
  CellMarks marks;
  marks.AddCellMark("FIN", "1. BIL", 5, 3, "A", "d1", "prva");
  marks.AddCellMark("DOD", "1. BIL", 5, 3, "B", "", "druga knjiga");
  marks.AddCellMark("FIN", "1. BIL", 5, 3, "C", "d2", "treća");
  marks.AddCellMark(" FIN", "1. BIL", 5, 3, "D", "", "s razmakom");  // another tag, another mark
  marks.AddCellMark("FIN", "1. bil", 5, 3, "E", "", "slova");        // sheet compared exactly
  marks.AddCellMark("FIN", "1. BIL", 5, 4, "F", "", "");
  marks.AddCellMark("FIN", "1. BIL", 5, 4, "G", "", "nakon prazne");
  ASSERT_EQ(marks.size(), 5u);
  const TVarsValues& first = marks.marks()[0];
  EXPECT_EQ(first.VarId, "C");
  EXPECT_EQ(first.DisplayText, "d2");
  EXPECT_EQ(first.NoteText, "prva\rtreća");
  EXPECT_EQ(first.ExcelFile, "FIN");
  EXPECT_EQ(first.ExcelRow, 5);
  EXPECT_EQ(first.ExcelCol, 3);
  EXPECT_EQ(marks.marks()[1].ExcelFile, "DOD");
  EXPECT_EQ(marks.marks()[2].ExcelFile, " FIN");
  EXPECT_EQ(marks.marks()[3].ExcelSheet, "1. bil");
  EXPECT_EQ(marks.marks()[4].NoteText, "nakon prazne");  // an empty note gets no CR
  marks.Clear();
  EXPECT_TRUE(marks.empty());
}

// Boxes wider than 300 become 200 wide, with a height that keeps the area and adds 10 percent,
// capped at 400. For example, 500 x 20 gives 500*20/200*1.1 = 55. A width of 300 or less returns
// nullopt, so the fitted size stays.
TEST(CommentBoxSize, WideBoxesAreReshaped) {
  struct Case {
    BoxSize fitted;
    std::optional<BoxSize> sized;
  } cases[] = {
      {{500, 20}, BoxSize{200, 55}},
      {{600, 200}, BoxSize{200, 400}},  // 660 is cut to 400
      {{301, 100}, BoxSize{200, 165.55}},
      {{300, 100}, std::nullopt},
      {{250, 400}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::optional<BoxSize> got = CommentBoxSize(c.fitted);
    ASSERT_EQ(got.has_value(), c.sized.has_value()) << c.fitted.width;
    if (got) {
      EXPECT_DOUBLE_EQ(got->width, c.sized->width);
      EXPECT_NEAR(got->height, c.sized->height, 1e-9);
    }
  }
}

class CellMarksOnSheets : public testing::Test {
 protected:
  CellMarksOnSheets() : fin_("fin.xls"), dod_("dod.xls") {
    fin_.AddSheet("A");
    fin_.AddSheet("B");
    fin_.AddSheet("C");
    dod_.AddSheet("A");
    dod_.AddSheet("Skriven", /*hidden=*/true);
    dod_.AddSheet("12. VI");
  }
  FakeSpreadsheet fin_;
  FakeSpreadsheet dod_;
};

// Selection runs from sheet 1 to the target, so B leaves sheets 1 and 2 selected with 2 active. A
// name in another case walks every sheet and returns false.
TEST_F(CellMarksOnSheets, ActivateSheetSelectsFromTheFirst) {
  EXPECT_TRUE(ActivateSheet(fin_, "B"));
  EXPECT_EQ(fin_.ActiveSheet(), 2);
  EXPECT_EQ(fin_.SelectedSheets(), (std::vector<int>{1, 2}));
  fin_.ClearCalls();
  EXPECT_FALSE(ActivateSheet(fin_, "b"));
  EXPECT_EQ(fin_.SelectedSheets(), (std::vector<int>{1, 2, 3}));
  // A hidden sheet on the way is an error of the spreadsheet, not a missing sheet.
  EXPECT_TRUE(ActivateSheet(dod_, "A"));
  EXPECT_THROW(static_cast<void>(ActivateSheet(dod_, "12. VI")), SpreadsheetError);
}

// A tag of exactly FIN writes to fin_ and any other tag to dod_. The status callback gets one
// numbered message per merged mark, counted from 0, even for skipped marks. Only the three
// comments written are counted.
TEST_F(CellMarksOnSheets, WriteCellCommentsPerMark) {
  fin_.SelectSheet(2);
  fin_.AddComment(3, 3, "stari");
  fin_.SelectSheet(1);
  CellMarks marks;
  marks.AddCellMark("FIN", "B", 3, 3, "P1", "", "  Prva poruka\t");
  marks.AddCellMark("FIN", "B", 3, 3, "P1", "", "druga\n");
  marks.AddCellMark("FIN", "C", 1, 1, "P2", "", "");                   // empty note: skipped
  marks.AddCellMark(" FIN", "A", 2, 2, "P3", "", "ide u DOD");         // not exactly "FIN"
  marks.AddCellMark("FIN", "Nema", 1, 1, "P4", "", "nema sheeta");     // sheet not found
  // One hundred w characters fit to 525 x 12.75, above the width limit, so the box becomes 200 by
  // about 36.8.
  marks.AddCellMark("FIN", "A", 4, 1, "P5", "", std::string(100, 'w'));  // wide: resized
  std::vector<std::string> status;
  int written = WriteCellComments(marks.marks(), fin_, dod_,
                                  [&](const std::string& s) { status.push_back(s); });
  EXPECT_EQ(written, 3);
  EXPECT_EQ(status, (std::vector<std::string>{"Komentar 0", "Komentar 1", "Komentar 2",
                                              "Komentar 3", "Komentar 4"}));
  // The merged note loses its leading spaces and trailing newline; the tab before the joining CR
  // stays.
  EXPECT_EQ(fin_.CommentAt(2, 3, 3), "Prva poruka\t\rdruga");  // old one replaced, ends trimmed
  EXPECT_EQ(fin_.CommentAt(3, 1, 1), std::nullopt);
  EXPECT_EQ(dod_.CommentAt(1, 2, 2), "ide u DOD");
  EXPECT_EQ(fin_.CommentAt(1, 2, 2), std::nullopt);
  std::optional<BoxSize> box = fin_.CommentBoxAt(1, 4, 1);  // fitted 525 x 12.75
  ASSERT_TRUE(box);
  EXPECT_DOUBLE_EQ(box->width, 200);
  EXPECT_NEAR(box->height, 525 * 12.75 / 200 * 1.1, 1e-9);
  box = fin_.CommentBoxAt(2, 3, 3);  // narrow: keeps its fitted size
  ASSERT_TRUE(box);
  EXPECT_DOUBLE_EQ(box->height, 25.5);
}

// A failing DeleteComment is swallowed. A failing AutoSizeComment still counts the mark but leaves
// no box, and a failing AddComment leaves the mark unwritten without throwing.
TEST_F(CellMarksOnSheets, FailuresOfOneMarkDoNotStopTheOthers) {
  CellMarks marks;
  marks.AddCellMark("FIN", "A", 1, 1, "P1", "", "prva");
  marks.AddCellMark("FIN", "B", 1, 1, "P2", "", "druga");
  fin_.FailOn("DeleteComment");  // ignored
  fin_.FailOn("AutoSizeComment");  // the comment stays, unsized
  EXPECT_EQ(WriteCellComments(marks.marks(), fin_, dod_, nullptr), 2);
  EXPECT_EQ(fin_.CommentAt(1, 1, 1), "prva");
  EXPECT_EQ(fin_.CommentBoxAt(1, 1, 1), std::nullopt);
  fin_.ClearFailures();
  fin_.FailOn("AddComment");
  EXPECT_EQ(WriteCellComments(marks.marks(), fin_, dod_, nullptr), 0);

  // Selecting sheets is not guarded: the step ends there.
  fin_.ClearFailures();
  // P3 makes dod_ pass its hidden sheet, which throws, so P4 after it is never reached.
  marks.AddCellMark("DOD", "12. VI", 1, 1, "P3", "", "iza skrivenog");
  marks.AddCellMark("FIN", "C", 1, 1, "P4", "", "nikad");
  EXPECT_THROW(WriteCellComments(marks.marks(), fin_, dod_, nullptr), SpreadsheetError);
  EXPECT_EQ(fin_.CommentAt(3, 1, 1), std::nullopt);
}

TEST_F(CellMarksOnSheets, ProtectedSheetIsNotMarkedSilently) {
  fin_.SetProtected(2, true);
  CellMarks marks;
  marks.AddCellMark("FIN", "B", 1, 1, "P1", "", "zaštićen");
  EXPECT_THROW(WriteCellComments(marks.marks(), fin_, dod_, nullptr), SpreadsheetError);
}

}  // namespace
}  // namespace kalvo
