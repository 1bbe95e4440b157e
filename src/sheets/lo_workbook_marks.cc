// The comments of a whole workbook and the removal of one mark (a comment with its marking fill):
// what a run needs to take away the marks an earlier run left in a workbook the user saved.
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XSheetAnnotation.hpp>
#include <com/sun/star/sheet/XSheetAnnotationShapeSupplier.hpp>
#include <com/sun/star/sheet/XSheetAnnotationsSupplier.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XSimpleText.hpp>
#include <com/sun/star/text/XText.hpp>

#include "common/errors.h"
#include "sheets/lo_workbook.h"
#include "sheets/office_connection.h"
#include "sheets/palette.h"

namespace kalvo {

namespace css = ::com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

std::string LoWorkbook::NoteText(const Reference<css::sheet::XSheetAnnotation>& note) {
  // The annotation's own text comes first. The annotation shape is read only when that text is
  // empty. If the note offers no shape supplier, or the shape is not simple text, the empty text
  // is returned.
  std::string text = Utf8(Reference<css::text::XSimpleText>(note, UNO_QUERY_THROW)->getString());
  if (!text.empty()) return text;
  Reference<css::sheet::XSheetAnnotationShapeSupplier> shape(note, UNO_QUERY);
  if (!shape.is()) return text;
  Reference<css::text::XSimpleText> box(shape->getAnnotationShape(), UNO_QUERY);
  return box.is() ? Utf8(box->getString()) : text;
}

std::vector<CellNote> LoWorkbook::AllComments() {
  std::vector<CellNote> notes;
  // Every sheet is walked, hidden or protected, since none of them is checked first. Notes come
  // sheet by sheet in the office's annotation order, each with its 1-based sheet index, row and
  // column.
  for (int index = 1; index <= SheetCount(); ++index) {
    SheetInfo& info = Sheet(index);
    connection_->Call("komentari sheeta " + info.name, [&] {
      Reference<css::sheet::XSheetAnnotationsSupplier> supplier(info.sheet, UNO_QUERY_THROW);
      Reference<css::container::XIndexAccess> all(supplier->getAnnotations(), UNO_QUERY_THROW);
      const sal_Int32 count = all->getCount();
      for (sal_Int32 i = 0; i < count; ++i) {
        Reference<css::sheet::XSheetAnnotation> note(all->getByIndex(i), UNO_QUERY_THROW);
        const css::table::CellAddress at = note->getPosition();
        notes.push_back(CellNote{index, at.Row + 1, at.Column + 1, NoteText(note)});
      }
    });
  }
  return notes;
}

void LoWorkbook::RemoveMark(int sheet, int row, int column, int color_index) {
  CheckCell(row, column, "Brisanje oznake");
  SheetInfo& info = Sheet(sheet);
  CheckSheet(info);
  // A protected sheet fails before anything is changed, so the comment and the fill are both left
  // in place.
  if (info.is_protected) {
    throw SpreadsheetError("Brisanje oznake: sheet '" + info.name + "' je zaštićen");
  }
  const std::optional<uint32_t> marking = PaletteColor(color_index);
  connection_->Call("brisanje oznake " + path_.filename().string() + " [" + info.name + "]", [&] {
    // The comment is cleared through a one-cell range with the ANNOTATION flag alone, so the
    // cell's content and formats stay.
    Reference<css::sheet::XSheetOperation>(
        info.sheet->getCellRangeByPosition(column - 1, row - 1, column - 1, row - 1),
        UNO_QUERY_THROW)
        ->clearContents(css::sheet::CellFlags::ANNOTATION);
    Reference<css::beans::XPropertySet> cell(info.sheet->getCellByPosition(column - 1, row - 1),
                                             UNO_QUERY_THROW);
    // The fill is removed only when it still equals the palette colour of `color_index`. A fill of
    // any other colour stays as it is, and so does every fill when PaletteColor gives nothing. If
    // CellBackColor cannot be read as a 32-bit integer, `fill` keeps its -1.
    sal_Int32 fill = -1;
    cell->getPropertyValue("CellBackColor") >>= fill;
    if (marking && fill == static_cast<sal_Int32>(*marking)) {
      // The fill is removed by making the background transparent rather than by setting another
      // colour.
      cell->setPropertyValue("IsCellBackgroundTransparent", css::uno::Any(true));
    }
  });
}

void LoWorkbook::SetCellFormula(int row, int column, const std::string& formula) {
  // Uses the same order as CellFormula: the address is checked, then the cell is fetched. Only
  // setFormula runs in the Call, so the text is parsed as typed input.
  CheckCell(row, column, "Upis u ćeliju");
  Reference<css::table::XCell> cell = Cell(row, column);
  connection_->Call("upis u ćeliju " + Where(row, column),
                    [&] { cell->setFormula(OUStr(formula)); });
}

}  // namespace kalvo
