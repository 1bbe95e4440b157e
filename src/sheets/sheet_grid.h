// The displayed texts of one sheet, read in one piece, and the spreadsheet's default text search
// over them.
#ifndef KALVO_SHEETS_SHEET_GRID_H_
#define KALVO_SHEETS_SHEET_GRID_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/spreadsheet.h"

namespace kalvo {

class SheetGrid {
 public:
  SheetGrid() = default;
  explicit SheetGrid(std::vector<std::vector<std::string>> rows) : rows_(std::move(rows)) {}

  // The text at (row, column), both from 1; "" outside the grid.
  const std::string& Text(int row, int column) const;
  // Replaces the text at (row, column), growing the grid as needed.
  void SetText(int row, int column, std::string text);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The number of cells a grid row holds (rows may differ).
  int ColumnCount(int row) const;
  // Every text of the grid (for counting and comparison).
  const std::vector<std::vector<std::string>>& rows() const { return rows_; }

  // The spreadsheet's default search: the first cell whose text contains `text` ignoring letter
  // case, row by row and left to right, starting after A1 and wrapping round to A1 last.
  // An empty `text` finds nothing.
  std::optional<CellAddress> Find(std::string_view text) const;

 private:
  std::vector<std::vector<std::string>> rows_;
};

// Whether `haystack` contains `needle`, comparing UTF-8 letters without regard to case (ASCII,
// Latin-1 and Latin Extended-A letters such as Č, Ć, Đ, Š, Ž).
bool ContainsIgnoringCase(std::string_view haystack, std::string_view needle);

}  // namespace kalvo

#endif  // KALVO_SHEETS_SHEET_GRID_H_
