// The guide sheet of a marked copy and the jump to a cell, for LoWorkbook.
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "common/errors.h"
#include "sheets/lo_workbook.h"
#include "sheets/office_connection.h"
#include "sheets/office_profile.h"

namespace kalvo {

namespace fs = std::filesystem;
namespace css = ::com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// `wanted`, or "wanted (2)", "wanted (3)", ... when a sheet has that name already.
rtl::OUString FreeSheetName(const Reference<css::container::XNameAccess>& names,
                            const std::string& wanted) {
  // Starts from `wanted` as it is and tries suffixes from 2 upward until the name is free. For
  // example, with "Guide" and "Guide (2)" already present, the result is "Guide (3)".
  rtl::OUString name = OUStr(wanted);
  for (int n = 2; names->hasByName(name); ++n) {
    name = OUStr(wanted + " (" + std::to_string(n) + ")");
  }
  return name;
}

// Guide rows and columns are zero-based, so guide.rows[r][c] lands on sheet cell (column c, row
// r); note that getCellByPosition takes the column first. Cells with neither text nor a link are
// not touched, so they stay empty on the new sheet.
void FillGuide(const Reference<css::sheet::XSpreadsheet>& sheet, const GuideSheet& guide) {
  for (std::size_t r = 0; r < guide.rows.size(); ++r) {
    const auto& row = guide.rows[r];
    for (std::size_t c = 0; c < row.size(); ++c) {
      const GuideCell& cell = row[c];
      if (cell.text.empty() && !cell.HasLink()) continue;
      Reference<css::table::XCell> target =
          sheet->getCellByPosition(static_cast<sal_Int32>(c), static_cast<sal_Int32>(r));
      if (cell.HasLink()) {
        // A linked cell gets the formula built by GuideLinkFormula. Any other cell gets its text
        // through XText as the cell's string, not through setFormula.
        target->setFormula(OUStr(GuideLinkFormula(cell)));
      } else {
        Reference<css::text::XText> text(target, UNO_QUERY_THROW);
        text->setString(OUStr(cell.text));
      }
    }
  }
}

}  // namespace

// The copy is written as SaveCopy writes it, then opened on its own, given the guide sheet and
// saved again, so the open workbook never holds the guide.
void LoWorkbook::SaveCopyWithGuide(const fs::path& target, const GuideSheet& guide) {
  // SaveCopy writes the file first, so the guide is added to the copy on disk. The same absolute
  // path serves for loading it and for the store URL that overwrites it.
  SaveCopy(target);
  std::error_code ec;
  const fs::path absolute = fs::absolute(target, ec);
  Reference<css::lang::XComponent> copy = connection_->Load(absolute);
  // Whatever fails inside the call, the loaded copy is closed before the error goes on, so it is
  // never left open in the office. The success path closes it after the try block.
  try {
    connection_->Call("popis grešaka u kopiji " + target.string(), [&] {
      Reference<css::sheet::XSpreadsheetDocument> doc(copy, UNO_QUERY_THROW);
      Reference<css::sheet::XSpreadsheets> sheets = doc->getSheets();
      Reference<css::container::XNameAccess> names(sheets, UNO_QUERY_THROW);
      const rtl::OUString name = FreeSheetName(names, guide.name);
      // The guide is inserted at position 0, so it becomes the first sheet. It is then fetched by
      // its free name, because insertNewByName returns nothing.
      sheets->insertNewByName(name, 0);
      Reference<css::sheet::XSpreadsheet> sheet(names->getByName(name), UNO_QUERY_THROW);
      FillGuide(sheet, guide);
      Reference<css::frame::XModel> model(copy, UNO_QUERY_THROW);
      // The query may yield no view. In that case the copy is stored with whatever sheet it opened
      // on as its active sheet.
      Reference<css::sheet::XSpreadsheetView> view(model->getCurrentController(), UNO_QUERY);
      if (view.is()) view->setActiveSheet(sheet);
      // Stored to its own file in the original's format (a copy the office opened read-only,
      // as one with a password to modify, cannot be stored in place).
      css::uno::Sequence<css::beans::PropertyValue> props = Props({
          {"FilterName", css::uno::Any(OUStr(filter_name_))}, {"Overwrite", css::uno::Any(true)}});
      Reference<css::frame::XStorable> storable(copy, UNO_QUERY_THROW);
      storable->storeToURL(OUStr(FileUrl(absolute)), props);
    });
  } catch (...) {
    connection_->Close(copy);
    throw;
  }
  connection_->Close(copy);
}

// Sheets are matched by name over every sheet, and `index` is 1-based. If two sheets share a name,
// the last one wins because the loop does not stop early. An index of 0 means no match, which
// returns false rather than throwing.
bool LoWorkbook::ShowCell(const std::string& sheet, int row, int column) {
  CheckCell(row, column, "Prikaz ćelije");
  int index = 0;
  for (int i = 1; i <= SheetCount(); ++i) {
    if (sheet_info_[i - 1].name == sheet) index = i;
  }
  if (index == 0) return false;
  SheetInfo& info = Sheet(index);
  CheckSheet(info);
  // A hidden sheet is an error rather than a miss, unlike an unknown name.
  if (!info.visible) {
    throw SpreadsheetError("Sheet '" + info.name + "' je nevidljiv i ne može se prikazati");
  }
  PresentView(info, {row, column}, /*focus=*/true, "prikaz ćelije " + path_.filename().string());
  // The active sheet and its selection are recorded only after PresentView has returned. If
  // PresentView throws, both keep their earlier values.
  active_ = index;
  selection_[index] = {row, column};
  // Only a real window counts as shown. With a headless connection, shown_ stays false, so the
  // destructor still closes the document.
  if (!connection_->headless()) shown_ = true;
  return true;
}

CellAddress LoWorkbook::ViewSelection() {
  return connection_->Call("odabir " + path_.filename().string(), [&] {
    Reference<css::frame::XModel> model(document_, UNO_QUERY_THROW);
    Reference<css::view::XSelectionSupplier> selection(model->getCurrentController(),
                                                       UNO_QUERY_THROW);
    Reference<css::sheet::XCellRangeAddressable> range(selection->getSelection(),
                                                       UNO_QUERY_THROW);
    const css::table::CellRangeAddress address = range->getRangeAddress();
    // UNO addresses are zero-based and CellAddress is 1-based. A selected range B3:D5 has StartRow
    // 2 and StartColumn 1, which gives {3, 2}.
    return CellAddress{address.StartRow + 1, address.StartColumn + 1};
  });
}

std::string LoWorkbook::CellFormula(int row, int column) {
  // The address is checked before the cell is fetched. Only getFormula runs inside the Call.
  CheckCell(row, column, "Čitanje formule");
  Reference<css::table::XCell> cell = Cell(row, column);
  return connection_->Call("formula " + Where(row, column),
                           [&] { return Utf8(cell->getFormula()); });
}

}  // namespace kalvo
