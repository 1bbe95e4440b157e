/*
 * Checks that FakeSpreadsheet keeps sheets, cell texts, colours and comments in memory, and that
 * it refuses hidden, protected and out-of-range sheets. It logs calls by name and marks the failed
 * ones. FailOn makes a named method throw until ClearFailures is called.
 * FakeSpreadsheetApplication hands out registered workbooks by path and records each Open attempt.
 */
#include "sheets/fake_spreadsheet.h"

#include <gtest/gtest.h>

#include "common/errors.h"

namespace kalvo {
namespace {

TEST(FakeSpreadsheet, BehavesLikeTheContract) {
  FakeSpreadsheet book("fin.xls");
  book.AddSheet("A");
  book.AddSheet("Skriven", /*hidden=*/true);
  book.AddSheet("Zaštićen", false, /*is_protected=*/true);
  // SetText takes the sheet first; CellText reads from the active sheet, which stays sheet 1.
  book.SetText(1, 2, 3, "1.234,50");
  EXPECT_EQ(book.SheetCount(), 3);
  EXPECT_EQ(book.CellText(2, 3), "1.234,50");
  EXPECT_THROW(book.SelectSheet(2), SpreadsheetError);
  EXPECT_THROW(book.SelectSheet(3), SpreadsheetError);
  EXPECT_THROW(book.SelectSheet(4), SpreadsheetError);
  EXPECT_EQ(book.ActiveSheet(), 1);
  book.SelectCell(2, 3);
  book.ColorSelection(kErrorColorIndex);
  EXPECT_EQ(book.ColorAt(1, 2, 3), kErrorColorIndex);
  book.AddComment(2, 3, "a\nbb");
  EXPECT_EQ(book.CommentAt(1, 2, 3), "a\nbb");
  BoxSize size = book.AutoSizeComment(2, 3);
  EXPECT_DOUBLE_EQ(size.width, 10.5);
  EXPECT_DOUBLE_EQ(size.height, 25.5);
  EXPECT_TRUE(book.DeleteComment(2, 3));
  EXPECT_FALSE(book.DeleteComment(2, 3));
  EXPECT_THROW(book.AutoSizeComment(2, 3), SpreadsheetError);
  EXPECT_EQ(book.Calls()[0], "SheetCount");
  EXPECT_EQ(book.Calls()[2], "SelectSheet(2) failed");
  // The refused SelectSheet calls leave no sheet recorded as selected.
  EXPECT_EQ(book.SelectedSheets(), std::vector<int>{});

  book.FailOn("AddComment");
  EXPECT_THROW(book.AddComment(1, 1, "x"), SpreadsheetError);
  EXPECT_EQ(book.Calls().back(), "AddComment(1,1) failed");
  book.ClearFailures();
  // A copy over the workbook's own path is refused.
  EXPECT_THROW(book.SaveCopy("fin.xls"), SpreadsheetError);
  book.SaveCopy("kopija.xls");
  EXPECT_EQ(book.SavedCopies(), std::vector<std::filesystem::path>{"kopija.xls"});
}

TEST(FakeSpreadsheetApplication, OpensRegisteredWorkbooks) {
  FakeSpreadsheetApplication app;
  app.Add("fin.xls").AddSheet("A");
  app.FailOpen("dod.xls", "ne može");
  auto fin = app.Open("fin.xls");
  EXPECT_EQ(fin->SheetName(1), "A");
  fin->Show();
  // Add on a path that is already registered returns the same workbook, so the Show made through
  // the opened one is seen here.
  EXPECT_TRUE(app.Add("fin.xls").Shown());  // the same workbook behind both
  EXPECT_THROW(app.Open("dod.xls"), SpreadsheetError);
  EXPECT_THROW(app.Open("nema.xls"), SpreadsheetError);
  // Failed opens are recorded too: fin, dod and nema make three.
  EXPECT_EQ(app.Opened().size(), 3u);
}

}  // namespace
}  // namespace kalvo
