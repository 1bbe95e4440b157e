// Fitting texts to the CHAR columns of the working database, which stores Windows-1250.
#ifndef KALVO_DB_COLUMN_FIT_H_
#define KALVO_DB_COLUMN_FIT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace kalvo {

// A text made storable in a CHAR(width) column of a Windows-1250 database.
struct FittedText {
  std::string text;          // UTF-8, at most `width` characters, all of them in Windows-1250
  std::size_t replaced = 0;  // characters Windows-1250 cannot hold, now "?"
  std::size_t length = 0;    // characters of the original text
  bool cut = false;          // characters other than trailing blanks were cut off
};

// Replaces every character Windows-1250 cannot hold (and every malformed UTF-8 byte) by "?",
// then keeps the first `width` characters. Trailing blanks beyond the width are dropped without
// counting as a cut, as the engine itself would drop them.
FittedText FitToColumn(std::string_view utf8, std::size_t width);

// When `fitted` lost anything, appends to `warning` a Croatian sentence for the run log naming the
// position `var_id`, the column and the loss (sentences are separated by one blank).
void AppendFitWarning(const FittedText& fitted, std::string_view var_id, std::string_view column,
                      std::size_t width, std::string* warning);

}  // namespace kalvo

#endif  // KALVO_DB_COLUMN_FIT_H_
