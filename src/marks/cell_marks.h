// The cell-mark list: the workbook cells that carry an error in a run, one note text per cell, and
// the step that writes the notes as the cells' comments in the open workbooks.
#ifndef KALVO_MARKS_CELL_MARKS_H_
#define KALVO_MARKS_CELL_MARKS_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sheets/spreadsheet.h"

namespace kalvo {

// One marked cell. A mark is identified by (ExcelFile, ExcelSheet, ExcelRow, ExcelCol), compared
// exactly (texts case-sensitively).
struct TVarsValues {
  std::string VarId;        // the position that the latest AddCellMark for this cell named
  std::string DisplayText;  // short text written after a position's description in check listings
  std::string NoteText;     // the comment: messages joined by CR, rule descriptions after LF LF
  std::string ExcelFile;    // the workbook tag as the caller passed it, not trimmed ("FIN", "DOD")
  std::string ExcelSheet;   // sheet name
  int32_t ExcelRow = 0;     // from 1
  int32_t ExcelCol = 0;     // from 1
};

// The ordered list of marks of a run; at most one mark per cell.
class CellMarks {
 public:
  // Empties the list (start and end of a run).
  void Clear() { marks_.clear(); }

  // Adds a mark for the cell (tag, sheet, row, column) or updates the existing one: VarId becomes
  // `name`, DisplayText `display_text`; `note` becomes NoteText when that is empty and is appended
  // after one CR otherwise. A new mark goes to the end of the list.
  void AddCellMark(const std::string& tag, const std::string& sheet, int32_t row, int32_t column,
                   const std::string& name, const std::string& display_text,
                   const std::string& note);

  // The marks in the order they were first added.
  const std::vector<TVarsValues>& marks() const { return marks_; }
  // For the checks, which append their rule descriptions to the notes of existing marks.
  std::vector<TVarsValues>& mutable_marks() { return marks_; }

  // Whether any cell is marked, and how many are.
  bool empty() const { return marks_.empty(); }
  size_t size() const { return marks_.size(); }

 private:
  std::vector<TVarsValues> marks_;
};

// Makes the sheet named `name` (exact, case-sensitive) the active sheet of `instance`: sheets are
// selected one after another from sheet 1 until one has that name, so every sheet before it is
// selected too. Returns false when no sheet has the name. Errors of the spreadsheet (a hidden or
// protected sheet on the way) are not caught: the SpreadsheetError propagates.
[[nodiscard]] bool ActivateSheet(Spreadsheet& instance, const std::string& name);

// The size a comment box gets after it has been fitted to its text (`fitted`, in points): a box
// wider than 300 becomes 200 wide and (width x height) / 200 x 1.1 high, at most 400;
// std::nullopt (keep the fitted size) for a box 300 wide or narrower.
std::optional<BoxSize> CommentBoxSize(BoxSize fitted);

// Writes the note of every mark as the comment of its cell in `fin` ("FIN") or `dod`; a spreadsheet
// error skips the rest of that mark only. Returns the number of comments added. Step by step:
// docs/CONTRACTS.md.
int WriteCellComments(const std::vector<TVarsValues>& marks, Spreadsheet& fin, Spreadsheet& dod,
                      const std::function<void(const std::string&)>& show_status);

}  // namespace kalvo

#endif  // KALVO_MARKS_CELL_MARKS_H_
