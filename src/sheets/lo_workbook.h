// A workbook open in LibreOffice (internal to the backend): the Spreadsheet of one document, with
// its own active sheet and selection. Displayed texts are read a whole sheet at a time (one CSV
// export "as shown", mended to what Excel shows by LoExcelView) and cached; colours and comments
// are per-cell calls for the marked cells.
#ifndef KALVO_SHEETS_LO_WORKBOOK_H_
#define KALVO_SHEETS_LO_WORKBOOK_H_

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSheetAnnotation.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/XCell.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "sheets/libre_office.h"
#include "sheets/lo_window_placement.h"
#include "sheets/lo_excel_view.h"
#include "sheets/sheet_grid.h"
#include "sheets/saved_values.h"
#include "sheets/spreadsheet.h"
#include "sheets/workbook_file.h"

namespace kalvo {

class LoWorkbook : public Spreadsheet {
 public:
  // Opens `path` hidden in the office of `connection`; throws SpreadsheetError.
  LoWorkbook(std::shared_ptr<LibreOffice::Connection> connection,
             const std::filesystem::path& path);
  // Closes the document unless it has been shown.
  ~LoWorkbook() override;

  std::filesystem::path Path() const override { return path_; }
  int SheetCount() override;
  std::string SheetName(int index) override;
  void SelectSheet(int index) override;
  int ActiveSheet() override { return active_; }
  std::string CellText(int row, int column) override;
  void SelectCell(int row, int column) override;
  CellAddress Selection() override;
  void ColorSelection(int color_index) override;
  std::optional<CellAddress> Find(const std::string& text) override;
  bool DeleteComment(int row, int column) override;
  void AddComment(int row, int column, const std::string& text) override;
  std::optional<std::string> Comment(int row, int column) override;
  std::vector<CellNote> AllComments() override;
  void RemoveMark(int sheet, int row, int column, int color_index) override;
  BoxSize AutoSizeComment(int row, int column) override;
  void SetCommentSize(int row, int column, BoxSize size) override;
  void Show() override;
  void SaveCopy(const std::filesystem::path& target) override;
  // lo_workbook_guide.cc: the copy with a guide sheet, and the jump to a cell.
  void SaveCopyWithGuide(const std::filesystem::path& target, const GuideSheet& guide) override;
  bool ShowCell(const std::string& sheet, int row, int column) override;

  // Inspection for tests and benchmarks, one UNO round trip per call, active sheet.
  // The displayed text of one cell, read on its own (getCellByPosition + getString).
  std::string CellTextDirect(int row, int column);
  // The cell's background colour as 0xRRGGBB; -1 when it has none.
  int32_t CellBackColor(int row, int column);
  // The current size of the cell's comment box in points.
  BoxSize CommentBox(int row, int column);
  // Whether the document's window is visible, and the sheet its view shows.
  bool WindowVisible();
  std::string ViewActiveSheet();
  // Whether the office holds the document read-only (its "Save" is off).
  bool DocumentReadOnly();
  // Stores the document to `target` with the office's filter `filter` ("MS Excel 97",
  // "Calc MS Excel 2007 XML", "calc8"), enciphered with `password` when it is not empty, with the
  // password to modify whose legacy 16-bit hash is `modify_hash` when it is not 0 (.xls).
  void StoreAs(const std::filesystem::path& target, const std::string& filter,
               const std::string& password = "", int modify_hash = 0);
  // The cell selected in the document's view (the first cell of a selected range).
  CellAddress ViewSelection();
  // Sets a cell of the active sheet as a formula or value typed into it would ("123,45", "=A1").
  void SetCellFormula(int row, int column, const std::string& formula);
  // The formula of a cell of the active sheet ("=HYPERLINK(...)"), or its text.
  std::string CellFormula(int row, int column);
  // The cell the view's cursor is on, and whether the view's visible area shows it.
  CellAddress ViewCursor();
  // How many document windows the office has.
  int OfficeWindowCount();
  // Closes the document's window as its close button does, as the user would.
  void CloseWindowAsTheUserDoes();
  bool ViewShowsCell(int row, int column);
  // The document window's place, and putting it somewhere (size, or maximised).
  WindowPlacement Placement();
  void PlaceWindow(const WindowPlacement& placement);
  // How many screens the office tells (ScreenWorkAreas).
  int ScreenCount();

 private:
  struct SheetInfo {
    std::string name;
    bool checked = false;  // visibility and protection read
    bool visible = true;
    bool is_protected = false;
    ::com::sun::star::uno::Reference<::com::sun::star::sheet::XSpreadsheet> sheet;
    std::unique_ptr<SheetGrid> grid;  // displayed texts, read on first use
  };

  SheetInfo& Sheet(int index);
  // A comment's text. A comment the office has read from an .xlsx file but not yet drawn has its
  // text only in its box (LibreOffice 25.2 gives the annotation's own text empty then), so an
  // empty text is read from the box. Empty when there is no comment.
  static std::string NoteText(
      const ::com::sun::star::uno::Reference<::com::sun::star::sheet::XSheetAnnotation>& note);
  // Show and ShowCell: brings the window forward (with the keyboard focus when `focus`) when the
  // office has windows, with the view on the sheet and the cell, placed again until it has held.
  // `what` names the office calls in errors.
  void PresentView(SheetInfo& info, CellAddress at, bool focus, const std::string& what);
  // Puts the view on the sheet and selects the cell.
  void PlaceView(SheetInfo& info, CellAddress at, const std::string& what);
  // Makes the window visible and brings it to the front (activated and focused when `focus`),
  // with the size and state it had before (RestorePlacement); returns that earlier place
  // (nullopt when the document has no window).
  std::optional<WindowPlacement> RaiseWindow(bool focus, const std::string& what);
  // RestorePlacement again after the window manager has mapped the window, until the window has
  // kept a usable place for a moment.
  void KeepPlacement(const WindowPlacement& earlier, const std::string& what);
  // Whether the view has the sheet active and the cell selected (and, with windows, in sight).
  bool ViewAt(const SheetInfo& info, CellAddress at);
  // Places the view again until it holds the sheet and cell. When `mapping` (a window just made
  // visible), it is kept there until the window manager has mapped the window (a few hundred
  // milliseconds; at most a few seconds); otherwise it only has to hold once.
  void SettleView(SheetInfo& info, CellAddress at, bool mapping, const std::string& what);
  void CheckSheet(SheetInfo& info);
  void CheckCell(int row, int column, const char* operation);
  void CheckWritable(const char* operation);
  // The active sheet's texts as Excel shows them, read on first use.
  const SheetGrid& Grid();
  // Makes the office's "as shown" texts of a sheet what Excel shows: General numbers, error
  // names, results of functions the office lacks, truth values.
  void ShowAsExcel(const SheetInfo& info, LoExcelView::SheetFormats& formats, SheetGrid& grid);
  // Shows the cells the file holds as truth values as Excel does, in the words of the number
  // locale ("TOČNO", "TRUE"), whatever their format; the office shows them under their format.
  void ShowTruthValues(const std::string& sheet, SheetGrid& grid);
  // The office's CSV export "as shown" of one sheet.
  std::string ExportSheet(const SheetInfo& info);
  ::com::sun::star::uno::Reference<::com::sun::star::table::XCell> Cell(int row, int column);
  std::string Where(int row, int column);

  std::shared_ptr<LibreOffice::Connection> connection_;
  std::filesystem::path path_;
  ::com::sun::star::uno::Reference<::com::sun::star::lang::XComponent> document_;
  ::com::sun::star::uno::Reference<::com::sun::star::container::XIndexAccess> sheets_;
  std::string filter_name_;
  std::vector<SheetInfo> sheet_info_;
  int active_ = 1;
  std::map<int, CellAddress> selection_;
  bool shown_ = false;
  std::unique_ptr<LoExcelView> excel_view_;
  std::optional<SavedResults> saved_results_;  // read from the file when first needed
  std::optional<SavedBooleans> saved_booleans_;  // read from the file when first needed
};

}  // namespace kalvo

#endif  // KALVO_SHEETS_LO_WORKBOOK_H_
