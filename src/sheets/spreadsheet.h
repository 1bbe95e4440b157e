// The spreadsheet application as the run sees it: one instance holding one open workbook, with its
// own active sheet and selected cell. The run keeps two of them, `ExcelFin` and `ExcelDod`.
//
// Rows and columns are counted from 1 and sheets are numbered from 1 in the workbook's order.
// Cell operations work on the active sheet. Every failure of the application is a
// SpreadsheetError (common/errors.h) whose message says what failed, in Croatian.
// An instance is used from one thread only.
#ifndef KALVO_SHEETS_SPREADSHEET_H_
#define KALVO_SHEETS_SPREADSHEET_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sheets/guide_sheet.h"

namespace kalvo {

// The colour index of the classic 56-colour palette that marks a faulty cell: RGB (255, 128, 128).
inline constexpr int kErrorColorIndex = 22;

struct CellAddress {
  int row = 0;     // from 1
  int column = 0;  // from 1
  friend bool operator==(const CellAddress&, const CellAddress&) = default;
};

// The size of a comment's box in points (1/72 inch), the unit the sizing rule of the comments
// is stated in.
struct BoxSize {
  double width = 0;
  double height = 0;
};

// A comment of a workbook: the sheet (from 1) and cell it belongs to, and its text.
struct CellNote {
  int sheet = 0;
  int row = 0;     // from 1
  int column = 0;  // from 1
  std::string text;
};

class Spreadsheet {
 public:
  // Releasing an instance closes its workbook without saving, unless it has been shown: a shown
  // workbook stays open for the user until the application ends.
  virtual ~Spreadsheet() = default;

  // The full path of the open workbook, as it was opened.
  virtual std::filesystem::path Path() const = 0;

  // The number of sheets of the workbook, hidden ones included.
  virtual int SheetCount() = 0;

  // The name of sheet `index` (1..SheetCount()). Throws SpreadsheetError for an index out of range.
  virtual std::string SheetName(int index) = 0;

  // Makes sheet `index` the active sheet; its selection is the cell last selected on it (A1 until
  // then). Throws SpreadsheetError when the sheet cannot be selected: it is hidden, it is
  // protected, or the index is out of range; the active sheet then stays as it was.
  virtual void SelectSheet(int index) = 0;

  // The index of the active sheet (1 after opening).
  virtual int ActiveSheet() = 0;

  // The text of a cell of the active sheet as the spreadsheet displays it under its number format
  // (e.g. "1.234,50", "12,34%", a formula's shown result, a date as formatted); "" for an empty
  // cell or a cell outside the used area. Not trimmed. Throws SpreadsheetError for row or column
  // below 1.
  virtual std::string CellText(int row, int column) = 0;

  // Makes a cell of the active sheet the selection.
  virtual void SelectCell(int row, int column) = 0;

  // The selected cell of the active sheet (A1 until a cell of it is selected).
  virtual CellAddress Selection() = 0;

  // Fills the selected cell with colour `color_index` of the classic 56-colour palette
  // (kErrorColorIndex for the error marking). Throws SpreadsheetError for an index outside
  // 1..56 and when the active sheet is protected (the colour could not be set).
  virtual void ColorSelection(int color_index) = 0;

  // The first cell of the active sheet whose displayed text contains `text`, ignoring letter case,
  // searched row by row from left to right starting after A1 and ending with A1 (the spreadsheet's
  // default search). std::nullopt when no cell holds it.
  virtual std::optional<CellAddress> Find(const std::string& text) = 0;

  // Removes the comment of a cell of the active sheet. Returns false when the cell had none.
  // Throws SpreadsheetError when the application fails (e.g. the sheet is protected).
  virtual bool DeleteComment(int row, int column) = 0;

  // Gives a cell of the active sheet a new comment with `text` (a cell has at most one: an
  // existing one is replaced). Throws SpreadsheetError when it cannot (e.g. protected sheet).
  virtual void AddComment(int row, int column, const std::string& text) = 0;

  // The text of the comment of a cell of the active sheet; std::nullopt when it has none.
  virtual std::optional<std::string> Comment(int row, int column) = 0;

  // Every comment of the workbook, sheet by sheet in the workbook's order (hidden and protected
  // sheets included), each sheet's in the application's order. Throws SpreadsheetError when the
  // application fails.
  virtual std::vector<CellNote> AllComments() = 0;

  // Removes the comment of a cell of sheet `sheet` (from 1, any sheet, hidden ones included) and,
  // when the cell is filled with colour `color_index` of the classic palette, its fill (no fill
  // then). The active sheet and the selection stay as they are. Throws SpreadsheetError when the
  // sheet is protected or the application fails.
  virtual void RemoveMark(int sheet, int row, int column, int color_index) = 0;

  // Makes the comment box of a cell of the active sheet fit its text and returns its new size in
  // points. Throws SpreadsheetError when the cell has no comment or the application fails.
  virtual BoxSize AutoSizeComment(int row, int column) = 0;

  // Sets the size of the comment box of a cell of the active sheet, in points (the box no longer
  // fits itself to its text). Throws SpreadsheetError when the cell has no comment.
  virtual void SetCommentSize(int row, int column, BoxSize size) = 0;

  // Shows the workbook to the user (its window, with the active sheet and the selection) when the
  // application runs with a display; does nothing without one. Never fails for lack of a display.
  virtual void Show() = 0;

  // Saves a copy of the workbook, with its colours and comments, to `target` in the workbook's
  // own file format. The open workbook and its original file are not changed. Throws
  // SpreadsheetError when `target` is the original file or the copy cannot be written.
  virtual void SaveCopy(const std::filesystem::path& target) = 0;

  // SaveCopy with `guide` as the copy's first sheet; the open workbook, its sheets and the
  // original file stay as they are. Throws SpreadsheetError as SaveCopy does.
  virtual void SaveCopyWithGuide(const std::filesystem::path& target, const GuideSheet& guide) = 0;

  // Brings the workbook's window to the front with the sheet named `sheet` (exact) active and
  // the cell selected and in view; without a display only the sheet and the cell are selected.
  // Returns false when no sheet has the name; throws SpreadsheetError when the application fails.
  virtual bool ShowCell(const std::string& sheet, int row, int column) = 0;
};

// Creates the instances of a run: the spreadsheet application opens each workbook as an instance
// of its own.
class SpreadsheetApplication {
 public:
  virtual ~SpreadsheetApplication() = default;

  // Opens the workbook at `path` (hidden) in a new instance whose active sheet is sheet 1. Throws
  // SpreadsheetError (message naming the file and the cause) when the application cannot be
  // started or the workbook cannot be opened (missing, unreadable, not a workbook).
  virtual std::unique_ptr<Spreadsheet> Open(const std::filesystem::path& path) = 0;
};

}  // namespace kalvo

#endif  // KALVO_SHEETS_SPREADSHEET_H_
