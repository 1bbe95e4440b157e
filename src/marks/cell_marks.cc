/*
 * Collects one mark per workbook cell during a run and merges repeated notes for the same cell.
 * Later it writes each mark's note as that cell's comment in the FIN or DOD spreadsheet, selecting
 * the sheet first and resizing wide comment boxes.
 */
#include "marks/cell_marks.h"

#include "common/errors.h"
#include "text/trim.h"

namespace kalvo {

void CellMarks::AddCellMark(const std::string& tag, const std::string& sheet, int32_t row,
                            int32_t column, const std::string& name,
                            const std::string& display_text, const std::string& note) {
  TVarsValues* mark = nullptr;
  // A linear search keeps the list in first-added order; a repeated cell updates its existing mark
  // in place.
  for (TVarsValues& m : marks_) {
    if (m.ExcelFile == tag && m.ExcelSheet == sheet && m.ExcelRow == row && m.ExcelCol == column) {
      mark = &m;
      break;
    }
  }
  if (mark == nullptr) mark = &marks_.emplace_back();
  mark->ExcelFile = tag;
  mark->ExcelSheet = sheet;
  mark->ExcelRow = row;
  mark->ExcelCol = column;
  mark->VarId = name;
  mark->DisplayText = display_text;
  if (mark->NoteText.empty()) {
    mark->NoteText = note;
  } else {
    mark->NoteText += '\r';
    mark->NoteText += note;
  }
}

bool ActivateSheet(Spreadsheet& instance, const std::string& name) {
  const int count = instance.SheetCount();
  for (int i = 1; i <= count; ++i) {
    instance.SelectSheet(i);
    if (instance.SheetName(i) == name) return true;
  }
  return false;
}

std::optional<BoxSize> CommentBoxSize(BoxSize fitted) {
  if (!(fitted.width > 300)) return std::nullopt;
  double area = fitted.width * fitted.height;
  // A fitted box of 400 x 50 has area 20000 and becomes 200 wide and 20000 / 200 x 1.1 = 110 high.
  BoxSize sized{200, area / 200 * 1.1};
  if (sized.height > 400) sized.height = 400;
  return sized;
}

int WriteCellComments(const std::vector<TVarsValues>& marks, Spreadsheet& fin, Spreadsheet& dod,
                      const std::function<void(const std::string&)>& show_status) {
  int written = 0;
  for (size_t i = 0; i < marks.size(); ++i) {
    const TVarsValues& mark = marks[i];
    if (show_status) show_status("Komentar " + std::to_string(i));
    if (mark.NoteText.empty()) continue;
    // Only the exact, untrimmed tag "FIN" picks fin; any other tag goes to dod.
    Spreadsheet& instance = mark.ExcelFile == "FIN" ? fin : dod;
    // Errors from ActivateSheet are outside both try blocks, so they leave this function and end
    // the loop.
    if (!ActivateSheet(instance, mark.ExcelSheet)) continue;
    try {
      instance.DeleteComment(mark.ExcelRow, mark.ExcelCol);
    } catch (const SpreadsheetError&) {
      // The cell had no comment, or it could not be removed: the new one replaces it anyway.
    }
    try {
      instance.AddComment(mark.ExcelRow, mark.ExcelCol, Trimmed(mark.NoteText));
      // The comment is counted as soon as it is added, so a failed resize still counts it.
      ++written;
      BoxSize fitted = instance.AutoSizeComment(mark.ExcelRow, mark.ExcelCol);
      if (std::optional<BoxSize> sized = CommentBoxSize(fitted)) {
        instance.SetCommentSize(mark.ExcelRow, mark.ExcelCol, *sized);
      }
    } catch (const SpreadsheetError&) {
      // This mark keeps whatever was done; the next mark goes on.
    }
  }
  return written;
}

}  // namespace kalvo
