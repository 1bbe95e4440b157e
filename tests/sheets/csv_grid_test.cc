/*
 * Tests ParseCsvGrid, whose SheetGrid is read by 1-based row and column. Fields are kept as they
 * are, with no trimming and no number conversion. Quoted fields keep commas, doubled quotes and
 * line breaks, and both LF and CRLF end a record.
 */
#include "sheets/csv_grid.h"

#include <gtest/gtest.h>

namespace kalvo {
namespace {

TEST(CsvGrid, FieldsQuotesAndLineBreaks) {
  SheetGrid g = ParseCsvGrid(
      "\xEF\xBB\xBFNaziv,\"1.234,50\",12,34%, razmak \n"
      "\"Reci \"\"da\"\", a,b\",#DIV/0!,\"prvi\ndrugi\",,,\r\n"
      ",,x");
  EXPECT_EQ(g.Text(1, 1), "Naziv");
  EXPECT_EQ(g.Text(1, 2), "1.234,50");
  EXPECT_EQ(g.Text(1, 3), "12");
  EXPECT_EQ(g.Text(1, 4), "34%");
  EXPECT_EQ(g.Text(1, 5), " razmak ");
  EXPECT_EQ(g.Text(2, 1), "Reci \"da\", a,b");
  EXPECT_EQ(g.Text(2, 2), "#DIV/0!");
  EXPECT_EQ(g.Text(2, 3), "prvi\ndrugi");
  EXPECT_EQ(g.ColumnCount(2), 3);  // trailing empty fields dropped
  EXPECT_EQ(g.Text(3, 3), "x");
  EXPECT_EQ(g.RowCount(), 3);
}

TEST(CsvGrid, EmptyAndBlankLines) {
  EXPECT_EQ(ParseCsvGrid("").RowCount(), 0);
  // Blank lines before the data count as rows, but the newlines after the last field add none.
  SheetGrid g = ParseCsvGrid("\n\na\n\n");
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.Text(3, 1), "a");
  EXPECT_EQ(ParseCsvGrid("\"\"").Text(1, 1), "");
  EXPECT_EQ(ParseCsvGrid("\"a\"\"\"").Text(1, 1), "a\"");
}

}  // namespace
}  // namespace kalvo
