/*
 * Opens one workbook in the office through a shared connection and serves cell, comment, window
 * and save operations on it. Sheet names are read once at construction. Each sheet's object is
 * fetched lazily by Sheet(), and its visibility and protection are read once by CheckSheet.
 * `active_` picks the sheet that cell operations use, and SelectCell only records a per-sheet mark
 * that ColorSelection and Show use later. Displayed texts come from a CSV export of the sheet,
 * mended by LoExcelView and cached per sheet in Grid(). Every office access runs inside
 * connection_->Call, and the destructor closes the document unless Show() left it open for the
 * user.
 */
#include "sheets/lo_workbook.h"

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XSheetAnnotation.hpp>
#include <com/sun/star/sheet/XSheetAnnotationAnchor.hpp>
#include <com/sun/star/sheet/XSheetAnnotationShapeSupplier.hpp>
#include <com/sun/star/sheet/XSheetAnnotations.hpp>
#include <com/sun/star/sheet/XSheetAnnotationsSupplier.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XViewPane.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XSimpleText.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "sheets/csv_grid.h"
#include "sheets/excel_text.h"
#include "sheets/office_connection.h"
#include "sheets/office_profile.h"
#include "sheets/palette.h"

namespace kalvo {

namespace fs = std::filesystem;
namespace css = ::com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// The office measures shapes in 1/100 mm; comment boxes are sized in points (1/72 inch).
constexpr double kHundredthMmPerPoint = 2540.0 / 72.0;

// Bijective base-26 column letters: column 28 gives (27 % 26) = 'B', then c = 27 / 26 = 1 gives
// 'A', so "AB1" for row 1. Column 26 gives "Z", and column 0 gives no letters.
std::string CellName(int row, int column) {
  std::string letters;
  for (int c = column; c > 0; c = (c - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  }
  return letters + std::to_string(row);
}

// The office's CSV export: comma, double quote, UTF-8 (76), from line 1, standard cell format,
// texts quoted only where needed, every cell "as shown", sheet `sheet` (1-based) only.
std::string CsvFilterOptions(int sheet) {
  // The last field is the 1-based sheet number, so the export holds only that sheet.
  return "44,34,76,1,,0,false,true,true,false,false," + std::to_string(sheet);
}

}  // namespace

LoWorkbook::LoWorkbook(std::shared_ptr<LibreOffice::Connection> connection, const fs::path& path)
    : connection_(std::move(connection)), path_(path) {
  // The document is loaded before the try block, so a load failure leaves nothing to close.
  document_ = connection_->Load(path);
  try {
    connection_->Call("čitanje sheetova " + path.filename().string(), [&] {
      Reference<css::sheet::XSpreadsheetDocument> doc(document_, UNO_QUERY_THROW);
      Reference<css::sheet::XSpreadsheets> sheets = doc->getSheets();
      sheets_.set(sheets, UNO_QUERY_THROW);
      Reference<css::container::XNameAccess> names(sheets, UNO_QUERY_THROW);
      const css::uno::Sequence<rtl::OUString> all = names->getElementNames();
      // Sheet entries are sized here and nowhere else in this class. References returned by
      // Sheet() therefore stay valid for the workbook's life.
      sheet_info_.resize(all.getLength());
      for (sal_Int32 i = 0; i < all.getLength(); ++i) sheet_info_[i].name = Utf8(all[i]);
      Reference<css::frame::XModel> model(document_, UNO_QUERY_THROW);
      const css::uno::Sequence<css::beans::PropertyValue> args = model->getArgs();
      for (const auto& arg : args) {
        rtl::OUString filter;
        // The filter the file was loaded with; SaveCopy writes the copy in that same format.
        if (arg.Name == "FilterName" && (arg.Value >>= filter)) filter_name_ = Utf8(filter);
      }
    });
  } catch (...) {
    // Any failure while reading the sheet list closes the freshly loaded document before the error
    // propagates.
    connection_->Close(document_);
    throw;
  }
}

LoWorkbook::~LoWorkbook() {
  // A shown document stays open in the office for the user.
  if (!shown_) connection_->Close(document_);
}

int LoWorkbook::SheetCount() { return static_cast<int>(sheet_info_.size()); }

// Indices are 1-based. The sheet object is fetched on first use only, and Show() clears it when
// the document is replaced.
LoWorkbook::SheetInfo& LoWorkbook::Sheet(int index) {
  if (index < 1 || index > SheetCount()) {
    throw SpreadsheetError("Nema sheeta broj " + std::to_string(index) + " u " +
                           path_.filename().string() + " (ima ih " +
                           std::to_string(SheetCount()) + ")");
  }
  SheetInfo& info = sheet_info_[index - 1];
  if (!info.sheet.is()) {
    connection_->Call("sheet " + info.name, [&] {
      info.sheet.set(sheets_->getByIndex(index - 1), UNO_QUERY_THROW);
    });
  }
  return info;
}

std::string LoWorkbook::SheetName(int index) { return Sheet(index).name; }

void LoWorkbook::CheckSheet(SheetInfo& info) {
  // `checked` is set only after the office call succeeds, so a failed read is tried again next
  // time.
  if (info.checked) return;
  connection_->Call("sheet " + info.name, [&] {
    Reference<css::beans::XPropertySet> props(info.sheet, UNO_QUERY_THROW);
    props->getPropertyValue("IsVisible") >>= info.visible;
    Reference<css::util::XProtectable> protectable(info.sheet, UNO_QUERY_THROW);
    info.is_protected = protectable->isProtected();
  });
  info.checked = true;
}

void LoWorkbook::SelectSheet(int index) {
  SheetInfo& info = Sheet(index);
  CheckSheet(info);
  // `active_` changes only when both checks pass; a rejected sheet leaves the previous choice in
  // place.
  if (!info.visible) {
    throw SpreadsheetError("Sheet '" + info.name + "' je nevidljiv i ne može se odabrati");
  }
  if (info.is_protected) {
    throw SpreadsheetError("Sheet '" + info.name + "' je zaštićen i ne može se odabrati");
  }
  active_ = index;
}

void LoWorkbook::CheckCell(int row, int column, const char* operation) {
  // Only the lower bounds are checked here: rows and columns start at 1.
  if (row < 1 || column < 1) {
    throw SpreadsheetError(std::string(operation) + ": neispravna ćelija (redak " +
                           std::to_string(row) + ", stupac " + std::to_string(column) + ")");
  }
}

void LoWorkbook::CheckWritable(const char* operation) {
  SheetInfo& info = Sheet(active_);
  CheckSheet(info);
  if (info.is_protected) {
    throw SpreadsheetError(std::string(operation) + ": sheet '" + info.name + "' je zaštićen");
  }
}

// The label names the file, the active sheet and the cell, for example "book.xlsx [Data] B3".
std::string LoWorkbook::Where(int row, int column) {
  return path_.filename().string() + " [" + Sheet(active_).name + "] " + CellName(row, column);
}

Reference<css::table::XCell> LoWorkbook::Cell(int row, int column) {
  SheetInfo& info = Sheet(active_);
  return connection_->Call("ćelija " + Where(row, column), [&] {
    // The office takes (column, row), both 0-based.
    return info.sheet->getCellByPosition(column - 1, row - 1);
  });
}

const SheetGrid& LoWorkbook::Grid() {
  SheetInfo& info = Sheet(active_);
  // The grid is built once per sheet. Later colour or comment changes do not rebuild it.
  if (info.grid) return *info.grid;
  if (!excel_view_) excel_view_ = std::make_unique<LoExcelView>(*connection_, document_);
  auto grid = std::make_unique<SheetGrid>(ParseCsvGrid(ExportSheet(info)));
  // The used area is the grid's row count and its widest row, because rows may have different
  // lengths.
  int columns = 0;
  for (int r = 1; r <= grid->RowCount(); ++r) columns = std::max(columns, grid->ColumnCount(r));
  LoExcelView::SheetFormats formats =
      excel_view_->ReadFormats(info.sheet, info.name, grid->RowCount(), columns);
  // Sheets with number formats in another locale are exported a second time with those formats
  // swapped. That second export replaces the first grid entirely.
  if (LoExcelView::HasForeignFormats(formats)) {
    std::string csv;
    try {
      excel_view_->Swap(formats);
      csv = ExportSheet(info);
    } catch (...) {
      // The export's own failure is the one to report, not a later one of putting formats back.
      try {
        excel_view_->Undo(formats);
      } catch (...) {
      }
      throw;
    }
    // On success the originals are put back before the grid is used. An error from this Undo
    // propagates and nothing is cached.
    excel_view_->Undo(formats);
    grid = std::make_unique<SheetGrid>(ParseCsvGrid(csv));
  }
  // Mending runs on whichever grid is kept, so General numbers are fixed in both paths.
  excel_view_->MendGeneralNumbers(formats, *grid);
  UseExcelErrorNames(*grid);
  info.grid = std::move(grid);
  return *info.grid;
}

// The filter options name `active_`, not `info`. Callers must pass the active sheet's entry, as
// Grid() does.
std::string LoWorkbook::ExportSheet(const SheetInfo& info) {
  // A folder of its own: the office names the file of one sheet "<name>-<sheet name>.csv",
  // writing some characters of the sheet's name its own way.
  fs::path folder = connection_->ScratchFile("");
  fs::create_directories(folder);
  connection_->Call("čitanje sheeta " + info.name, [&] {
    css::uno::Sequence<css::beans::PropertyValue> props = Props({
        {"FilterName", css::uno::Any(rtl::OUString("Text - txt - csv (StarCalc)"))},
        {"FilterOptions", css::uno::Any(OUStr(CsvFilterOptions(active_)))},
        {"Overwrite", css::uno::Any(true)}});
    Reference<css::frame::XStorable> storable(document_, UNO_QUERY_THROW);
    storable->storeToURL(OUStr(FileUrl(folder / "sheet.csv")), props);
  });
  std::string csv;
  bool found = false;
  std::error_code ec;
  // Each readable file in the folder replaces `csv`, and entries that cannot be opened are
  // skipped. Errors from listing or removing the folder go to `ec` and are not thrown.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::ifstream in(entry.path(), std::ios::binary);
    if (!in) continue;
    csv.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    found = true;
  }
  fs::remove_all(folder, ec);
  // An export that wrote no readable file is reported with the sheet's name.
  if (!found) {
    throw SpreadsheetError("LibreOffice nije predao sadržaj sheeta '" + info.name + "'");
  }
  return csv;
}

// Reads the cell's own text straight from the office on every call. It bypasses the cached, mended
// grid.
std::string LoWorkbook::CellTextDirect(int row, int column) {
  CheckCell(row, column, "Čitanje ćelije");
  SheetInfo& info = Sheet(active_);
  return connection_->Call("čitanje ćelije " + Where(row, column), [&] {
    Reference<css::text::XText> text(info.sheet->getCellByPosition(column - 1, row - 1),
                                     UNO_QUERY_THROW);
    return Utf8(text->getString());
  });
}

// Unlike CellTextDirect, this returns the mended "as shown" text, building the grid on first use.
std::string LoWorkbook::CellText(int row, int column) {
  CheckCell(row, column, "Čitanje ćelije");
  // Colours and comments leave the displayed texts as they were.
  return Grid().Text(row, column);
}

int32_t LoWorkbook::CellBackColor(int row, int column) {
  Reference<css::table::XCell> cell = Cell(row, column);
  return connection_->Call("boja ćelije " + Where(row, column), [&] {
    Reference<css::beans::XPropertySet> props(cell, UNO_QUERY_THROW);
    sal_Int32 color = -1;
    // When the property cannot be read as an integer the result stays -1.
    props->getPropertyValue("CellBackColor") >>= color;
    return static_cast<int32_t>(color);
  });
}

BoxSize LoWorkbook::CommentBox(int row, int column) {
  Reference<css::table::XCell> cell = Cell(row, column);
  css::awt::Size size = connection_->Call("veličina komentara " + Where(row, column), [&] {
    Reference<css::sheet::XSheetAnnotationAnchor> anchor(cell, UNO_QUERY_THROW);
    Reference<css::sheet::XSheetAnnotationShapeSupplier> supplier(anchor->getAnnotation(),
                                                                   UNO_QUERY_THROW);
    return supplier->getAnnotationShape()->getSize();
  });
  // Converts 1/100 mm to points: 2540 hundredths of a millimetre (one inch) become 72 points.
  return BoxSize{size.Width / kHundredthMmPerPoint, size.Height / kHundredthMmPerPoint};
}

void LoWorkbook::SelectCell(int row, int column) {
  CheckCell(row, column, "Odabir ćelije");
  selection_[active_] = CellAddress{row, column};
}

CellAddress LoWorkbook::Selection() {
  auto it = selection_.find(active_);
  return it == selection_.end() ? CellAddress{1, 1} : it->second;
}

void LoWorkbook::ColorSelection(int color_index) {
  // An unknown palette index is rejected before the sheet's protection is checked.
  std::optional<uint32_t> rgb = PaletteColor(color_index);
  if (!rgb) {
    throw SpreadsheetError("Nepoznata boja palete: " + std::to_string(color_index));
  }
  CheckWritable("Bojanje ćelije");
  // Colours the recorded mark of the active sheet, or A1 when none was set.
  CellAddress at = Selection();
  Reference<css::table::XCell> cell = Cell(at.row, at.column);
  connection_->Call("bojanje ćelije " + Where(at.row, at.column), [&] {
    Reference<css::beans::XPropertySet> props(cell, UNO_QUERY_THROW);
    props->setPropertyValue("CellBackColor", css::uno::Any(static_cast<sal_Int32>(*rgb)));
  });
}

std::optional<CellAddress> LoWorkbook::Find(const std::string& text) {
  return Grid().Find(text);
}

bool LoWorkbook::DeleteComment(int row, int column) {
  CheckCell(row, column, "Brisanje komentara");
  CheckWritable("Brisanje komentara");
  SheetInfo& info = Sheet(active_);
  bool had = connection_->Call("brisanje komentara " + Where(row, column), [&] {
    Reference<css::sheet::XSheetAnnotationsSupplier> supplier(info.sheet, UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> notes(supplier->getAnnotations(), UNO_QUERY_THROW);
    sal_Int32 before = notes->getCount();
    Reference<css::sheet::XSheetOperation> op(
        info.sheet->getCellRangeByPosition(column - 1, row - 1, column - 1, row - 1),
        UNO_QUERY_THROW);
    // Clearing only ANNOTATION keeps the cell's value and format.
    op->clearContents(css::sheet::CellFlags::ANNOTATION);
    // The return value tells whether the cell had a comment, measured by the sheet's note count
    // going down.
    return notes->getCount() < before;
  });
  return had;
}

void LoWorkbook::AddComment(int row, int column, const std::string& text) {
  CheckCell(row, column, "Dodavanje komentara");
  CheckWritable("Dodavanje komentara");
  SheetInfo& info = Sheet(active_);
  connection_->Call("dodavanje komentara " + Where(row, column), [&] {
    Reference<css::sheet::XSheetAnnotationsSupplier> supplier(info.sheet, UNO_QUERY_THROW);
    css::table::CellAddress address;
    // The office's sheet index is 0-based and 16-bit.
    address.Sheet = static_cast<sal_Int16>(active_ - 1);
    address.Column = column - 1;
    address.Row = row - 1;
    supplier->getAnnotations()->insertNew(address, OUStr(text));
  });
}

namespace {

// The text of the cell's comment as its box shows it. A comment the office has read from an
// .xlsx file but not yet drawn has its text only in the box (LibreOffice 25.2 gives the
// annotation's own text empty then), so an empty annotation text is looked up in the box.
// Empty when the cell has no comment.
std::string AnnotationText(const Reference<css::table::XCell>& cell) {
  Reference<css::sheet::XSheetAnnotationAnchor> anchor(cell, UNO_QUERY_THROW);
  Reference<css::sheet::XSheetAnnotation> note = anchor->getAnnotation();
  Reference<css::text::XSimpleText> text(note, UNO_QUERY_THROW);
  std::string own = Utf8(text->getString());
  // A non-empty annotation text wins; the shape is read only when it is empty.
  if (!own.empty()) return own;
  Reference<css::sheet::XSheetAnnotationShapeSupplier> supplier(note, UNO_QUERY);
  if (!supplier.is()) return own;
  Reference<css::text::XSimpleText> box(supplier->getAnnotationShape(), UNO_QUERY);
  return box.is() ? Utf8(box->getString()) : own;
}

}  // namespace

std::optional<std::string> LoWorkbook::Comment(int row, int column) {
  CheckCell(row, column, "Čitanje komentara");
  Reference<css::table::XCell> cell = Cell(row, column);
  std::string text = connection_->Call("čitanje komentara " + Where(row, column),
                                       [&] { return AnnotationText(cell); });
  // A comment whose text is empty counts the same as no comment.
  if (text.empty()) return std::nullopt;
  return text;
}

BoxSize LoWorkbook::AutoSizeComment(int row, int column) {
  CheckCell(row, column, "Veličina komentara");
  CheckWritable("Veličina komentara");
  // Both size operations need an existing comment; they fail before touching any shape.
  if (!Comment(row, column)) {
    throw SpreadsheetError("Ćelija " + Where(row, column) + " nema komentar");
  }
  Reference<css::table::XCell> cell = Cell(row, column);
  css::awt::Size size = connection_->Call("veličina komentara " + Where(row, column), [&] {
    Reference<css::sheet::XSheetAnnotationAnchor> anchor(cell, UNO_QUERY_THROW);
    Reference<css::sheet::XSheetAnnotationShapeSupplier> supplier(anchor->getAnnotation(),
                                                                   UNO_QUERY_THROW);
    Reference<css::drawing::XShape> shape = supplier->getAnnotationShape();
    Reference<css::beans::XPropertySet> props(shape, UNO_QUERY_THROW);
    // Auto-grow is switched on and the size is read right after, so the result is whatever size
    // the office reports at that moment.
    props->setPropertyValue("TextAutoGrowWidth", css::uno::Any(true));
    props->setPropertyValue("TextAutoGrowHeight", css::uno::Any(true));
    return shape->getSize();
  });
  return BoxSize{size.Width / kHundredthMmPerPoint, size.Height / kHundredthMmPerPoint};
}

void LoWorkbook::SetCommentSize(int row, int column, BoxSize box) {
  CheckCell(row, column, "Veličina komentara");
  CheckWritable("Veličina komentara");
  if (!Comment(row, column)) {
    throw SpreadsheetError("Ćelija " + Where(row, column) + " nema komentar");
  }
  Reference<css::table::XCell> cell = Cell(row, column);
  connection_->Call("veličina komentara " + Where(row, column), [&] {
    Reference<css::sheet::XSheetAnnotationAnchor> anchor(cell, UNO_QUERY_THROW);
    Reference<css::sheet::XSheetAnnotationShapeSupplier> supplier(anchor->getAnnotation(),
                                                                   UNO_QUERY_THROW);
    Reference<css::drawing::XShape> shape = supplier->getAnnotationShape();
    Reference<css::beans::XPropertySet> props(shape, UNO_QUERY_THROW);
    // Auto-grow is switched off so the explicit size holds. For example, 100 points becomes
    // lround(3527.78) = 3528 hundredths of a millimetre.
    props->setPropertyValue("TextAutoGrowWidth", css::uno::Any(false));
    props->setPropertyValue("TextAutoGrowHeight", css::uno::Any(false));
    shape->setSize(css::awt::Size(
        static_cast<sal_Int32>(std::lround(box.width * kHundredthMmPerPoint)),
        static_cast<sal_Int32>(std::lround(box.height * kHundredthMmPerPoint))));
  });
}

bool LoWorkbook::DocumentReadOnly() {
  return connection_->Call("stanje dokumenta", [&] {
    return Reference<css::frame::XStorable>(document_, UNO_QUERY_THROW)->isReadonly();
  });
}

bool LoWorkbook::WindowVisible() {
  return connection_->Call("prozor " + path_.filename().string(),
                           [&] { return FrameVisible(DocumentFrame(document_)); });
}

std::string LoWorkbook::ViewActiveSheet() {
  return connection_->Call("prozor " + path_.filename().string(), [&] {
    Reference<css::frame::XModel> model(document_, UNO_QUERY_THROW);
    Reference<css::sheet::XSpreadsheetView> view(model->getCurrentController(), UNO_QUERY_THROW);
    Reference<css::container::XNamed> named(view->getActiveSheet(), UNO_QUERY_THROW);
    return Utf8(named->getName());
  });
}

void LoWorkbook::StoreAs(const fs::path& target, const std::string& filter,
                         const std::string& password, int modify_hash) {
  connection_->Call("spremanje " + target.string(), [&] {
    css::uno::Sequence<css::beans::PropertyValue> props = Props({
        {"FilterName", css::uno::Any(OUStr(filter))}, {"Overwrite", css::uno::Any(true)}});
    if (!password.empty()) {
      // Props gave two entries, so the password always goes into slot 2.
      props.realloc(3);
      if (filter == "Calc MS Excel 2007 XML") {  // the OOXML filter takes it this way only
        css::uno::Sequence<css::beans::NamedValue> data(2);
        data.getArray()[0].Name = "OOXPassword";
        data.getArray()[0].Value <<= OUStr(password);
        data.getArray()[1].Name = "CryptoType";
        data.getArray()[1].Value <<= OUStr("Standard");
        props.getArray()[2].Name = "EncryptionData";
        props.getArray()[2].Value <<= data;
      } else {
        props.getArray()[2].Name = "Password";
        props.getArray()[2].Value <<= OUStr(password);
      }
    }
    // A modify hash of 0 means none. Otherwise it is appended after the password when there is one
    // (slot 3) or in slot 2.
    if (modify_hash != 0) {
      sal_Int32 n = props.getLength();
      props.realloc(n + 1);
      props.getArray()[n].Name = "ModifyPasswordInfo";
      props.getArray()[n].Value <<= static_cast<sal_Int32>(modify_hash);
    }
    Reference<css::frame::XStorable> storable(document_, UNO_QUERY_THROW);
    storable->storeToURL(OUStr(FileUrl(fs::absolute(target))), props);
  });
}

int LoWorkbook::OfficeWindowCount() { return connection_->WindowCount(); }

void LoWorkbook::CloseWindowAsTheUserDoes() {
  connection_->Call("zatvaranje prozora", [&] {
    Reference<css::frame::XModel> model(document_, UNO_QUERY_THROW);
    // Closes through the frame's dispatch with the close-window command, rather than disposing of
    // the document object.
    css::frame::DispatchHelper::create(connection_->remote())
        ->executeDispatch(Reference<css::frame::XDispatchProvider>(
                              model->getCurrentController()->getFrame(), UNO_QUERY_THROW),
                          ".uno:CloseWin", "", 0, {});
  });
}

CellAddress LoWorkbook::ViewCursor() {
  return connection_->Call("prozor " + path_.filename().string(), [&] {
    Reference<css::frame::XModel> model(document_, UNO_QUERY_THROW);
    // Throws when the current selection is not a cell range. The start cell is returned 1-based.
    Reference<css::sheet::XCellRangeAddressable> range(
        model->getCurrentSelection(), UNO_QUERY_THROW);
    css::table::CellRangeAddress address = range->getRangeAddress();
    return CellAddress{address.StartRow + 1, address.StartColumn + 1};
  });
}

bool LoWorkbook::ViewShowsCell(int row, int column) {
  return connection_->Call("prozor " + path_.filename().string(), [&] {
    Reference<css::frame::XModel> model(document_, UNO_QUERY_THROW);
    Reference<css::sheet::XViewPane> pane(model->getCurrentController(), UNO_QUERY_THROW);
    css::table::CellRangeAddress visible = pane->getVisibleRange();
    // The visible range is 0-based, so the 1-based cell is shifted before comparing.
    return visible.StartRow <= row - 1 && row - 1 <= visible.EndRow &&
           visible.StartColumn <= column - 1 && column - 1 <= visible.EndColumn;
  });
}

void LoWorkbook::PlaceView(SheetInfo& info, CellAddress at, const std::string& what) {
  connection_->Call(what, [&] {
    Reference<css::frame::XModel> model(document_, UNO_QUERY_THROW);
    Reference<css::frame::XController> controller = model->getCurrentController();
    // Without a controller there is no view, and nothing is done.
    if (!controller.is()) return;
    Reference<css::sheet::XSpreadsheetView> view(controller, UNO_QUERY);
    // The sheet is made active before selecting, because the cell belongs to that sheet.
    if (view.is()) view->setActiveSheet(info.sheet);
    Reference<css::view::XSelectionSupplier> selection(controller, UNO_QUERY);
    if (selection.is()) {
      selection->select(css::uno::Any(info.sheet->getCellByPosition(at.column - 1, at.row - 1)));
    }
  });
}

void LoWorkbook::RaiseWindow(bool focus, const std::string& what) {
  connection_->Call(what, [&] {
    Reference<css::frame::XModel> model(document_, UNO_QUERY_THROW);
    Reference<css::frame::XController> controller = model->getCurrentController();
    // A document without a controller or frame has no window to raise.
    if (!controller.is() || !controller->getFrame().is()) return;
    Reference<css::frame::XFrame> frame = controller->getFrame();
    Reference<css::awt::XWindow> window = frame->getContainerWindow();
    window->setVisible(true);
    Reference<css::awt::XTopWindow> top(window, UNO_QUERY);
    if (top.is()) top->toFront();
    // Focus is taken only when asked; without it the window is only made visible and brought to
    // the front.
    if (focus) {
      frame->activate();
      window->setFocus();
    }
  });
}

bool LoWorkbook::ViewAt(const SheetInfo& info, CellAddress at) {
  // Headless offices have no visible range to check, so only the sheet and the cursor count there.
  return ViewActiveSheet() == info.name && ViewCursor() == at &&
         (connection_->headless() || ViewShowsCell(at.row, at.column));
}

void LoWorkbook::SettleView(SheetInfo& info, CellAddress at, bool mapping,
                            const std::string& what) {
  // A window manager maps a window a few hundred milliseconds after it was asked for, and the
  // office then puts the view back on the document's first sheet at A1. The view of a window
  // mapped now is watched until that has happened (or long enough that it will not) and has
  // stayed on the mark since; any other view only has to hold once.
  using Clock = std::chrono::steady_clock;
  using std::chrono::milliseconds;
  constexpr auto kStep = milliseconds(50);
  // Mapping: checks every 50 ms for at most 4 s. The function returns once the reset has been seen
  // (or 1 s has passed) and 300 ms have gone by since the last re-placing. Otherwise both
  // thresholds are 0 and the first check finding the view on the mark returns, within 1 s at most.
  const auto reset_awaited = mapping ? milliseconds(1000) : milliseconds(0);
  const auto stable = mapping ? milliseconds(300) : milliseconds(0);
  const auto longest = mapping ? milliseconds(4000) : milliseconds(1000);
  const Clock::time_point start = Clock::now();
  Clock::time_point placed = start;
  bool reset_seen = false;
  while (Clock::now() - start < longest) {
    std::this_thread::sleep_for(kStep);
    const Clock::time_point now = Clock::now();
    // Every check that finds the view off the mark counts as the awaited reset, re-places the view
    // and restarts the stability clock.
    if (!ViewAt(info, at)) {
      reset_seen = true;
      PlaceView(info, at, what);
      placed = Clock::now();
      continue;
    }
    // Running out of time ends the wait silently, whatever state the view is in.
    if ((reset_seen || now - start >= reset_awaited) && now - placed >= stable) return;
  }
}

void LoWorkbook::PresentView(SheetInfo& info, CellAddress at, bool focus,
                             const std::string& what) {
  const bool with_window = !connection_->headless();
  // Whether the window is being mapped is read before RaiseWindow makes it visible.
  const bool mapping = with_window && !WindowVisible();
  PlaceView(info, at, what);
  if (with_window) RaiseWindow(focus, what);
  SettleView(info, at, mapping, what);
}

void LoWorkbook::Show() {
  // In these cases `shown_` stays false, so the destructor still closes the document.
  if (connection_->headless() || !connection_->alive()) return;
  // A workbook marked in a private copy is shown read-only, as Excel shows a workbook it may not
  // write: whatever the user saved into the copy would go with the office's folder.
  if (Reference<css::lang::XComponent> shown = connection_->LockPrivateCopy(document_, path_);
      shown.get() != document_.get()) {
    // The office returned another document. The sheets are fetched again from it, and the cached
    // sheet objects are dropped so Sheet() re-fetches them. Names, checks and grids are kept.
    document_ = shown;
    connection_->Call("čitanje sheetova " + path_.filename().string(), [&] {
      Reference<css::sheet::XSpreadsheetDocument> doc(document_, UNO_QUERY_THROW);
      sheets_.set(doc->getSheets(), UNO_QUERY_THROW);
    });
    for (SheetInfo& info : sheet_info_) info.sheet.clear();
  }
  SheetInfo& info = Sheet(active_);
  const CellAddress at = Selection();
  const std::string what = "prikaz " + path_.filename().string();
  PresentView(info, at, /*focus=*/false, what);
  // The marks are not changes of the user's: a later run on the same file may use this window
  // again as long as the user has not changed the workbook since (then it keeps its own window).
  connection_->Call(what, [&] {
    Reference<css::util::XModifiable> modifiable(document_, UNO_QUERY);
    // Clears the modified flag that placing the view and selecting the cell may have set.
    if (modifiable.is()) modifiable->setModified(false);
  });
  // From here on the destructor leaves the document open.
  shown_ = true;
}

void LoWorkbook::SaveCopy(const fs::path& target) {
  std::error_code ec;
  fs::path absolute = fs::absolute(target, ec);
  // A copy is refused when the target resolves to the source, by canonical path or by file
  // identity. Path errors go to `ec` and do not throw.
  if (fs::weakly_canonical(absolute, ec) == fs::weakly_canonical(fs::absolute(path_), ec) ||
      fs::equivalent(absolute, path_, ec)) {
    throw SpreadsheetError("Kopija se ne smije spremiti preko izvorne datoteke: " +
                           target.string());
  }
  connection_->Call("spremanje kopije " + target.string(), [&] {
    css::uno::Sequence<css::beans::PropertyValue> props = Props({
        {"FilterName", css::uno::Any(OUStr(filter_name_))},
        {"Overwrite", css::uno::Any(true)}});
    Reference<css::frame::XStorable> storable(document_, UNO_QUERY_THROW);
    storable->storeToURL(OUStr(FileUrl(absolute)), props);
  });
}

}  // namespace kalvo
