/*
 * Checks FitToColumn, which fits UTF-8 text into a fixed number of Windows-1250 character columns,
 * and AppendFitWarning, which turns the losses of one fit into a Croatian warning sentence. Each
 * case gives the expected stored text, the count of characters stored as "?" and whether anything
 * beyond blanks was dropped. Warnings accumulate in one string: each call appends, and a fit that
 * loses nothing adds nothing.
 */
#include "db/column_fit.h"

#include <gtest/gtest.h>

namespace kalvo {
namespace {

// One case: input, column width in characters, expected text, count of replaced characters, and
// whether non-blank text was dropped.
struct FitCase {
  const char* in;
  std::size_t width;
  const char* out;
  std::size_t replaced;
  bool cut;
};

TEST(ColumnFit, FitsTextsToWin1250Columns) {
  // Worked case "x😀yz" at width 2: 'x' is kept, the emoji becomes '?' (replaced 1), and "yz" no
  // longer fits, so cut is true.
  const FitCase cases[] = {
      {"abc", 3, "abc", 0, false},
      {"", 1, "", 0, false},
      {"čćžšđ", 5, "čćžšđ", 0, false},         // two UTF-8 bytes, one column character each
      {"čćžšđX", 5, "čćžšđ", 0, true},         // cut by characters, never inside one
      {"ab   ", 2, "ab", 0, false},             // blanks beyond the width are no loss
      {"ab  x", 2, "ab", 0, true},
      {"1 € ", 4, "1 € ", 0, false},            // the euro sign is in Windows-1250
      {"日本", 5, "??", 2, false},
      {"a\xff" "b", 5, "a?b", 1, false},         // a malformed byte
      {"x😀yz", 2, "x?", 1, true},
  };
  // Each failure prints the input, so the failing case can be found in the table.
  for (const FitCase& c : cases) {
    FittedText fitted = FitToColumn(c.in, c.width);
    EXPECT_EQ(fitted.text, c.out) << c.in;
    EXPECT_EQ(fitted.replaced, c.replaced) << c.in;
    EXPECT_EQ(fitted.cut, c.cut) << c.in;
  }
}

TEST(ColumnFit, WarningNamesPositionColumnAndLoss) {
  std::string warning;
  AppendFitWarning(FitToColumn("abc", 5), "A1", "VAR_TXT", 5, &warning);
  EXPECT_EQ(warning, "");

  // The warning was not cleared after the first call, so this exact match also shows that a
  // lossless fit appended nothing; "abcdefg" has 7 characters cut to 5.
  AppendFitWarning(FitToColumn("abcdefg", 5), "A1", "VAR_TXT", 5, &warning);
  EXPECT_EQ(warning, "Upozorenje: pozicija A1, polje VAR_TXT: tekst od 7 znakova skraćen na 5.");

  warning.clear();
  // "日本語abc" at width 4: three characters become "?" and six characters are cut to four, both in
  // one sentence; the next call appends its own sentence after a space.
  AppendFitWarning(FitToColumn("日本語abc", 4), "B2", "EXCELSHEET", 4, &warning);
  AppendFitWarning(FitToColumn("ж", 4), "B2", "VAR_MSG", 4, &warning);
  EXPECT_EQ(warning,
            "Upozorenje: pozicija B2, polje EXCELSHEET: znakova koje Windows-1250 ne podržava: 3, "
            "spremljeni kao \"?\"; tekst od 6 znakova skraćen na 4. "
            "Upozorenje: pozicija B2, polje VAR_MSG: znakova koje Windows-1250 ne podržava: 1, "
            "spremljeni kao \"?\".");
}

}  // namespace
}  // namespace kalvo
