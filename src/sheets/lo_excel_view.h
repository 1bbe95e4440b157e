// Cell texts as Excel shows them, made from the office's "as shown" texts of one sheet (internal
// to the LibreOffice backend). Two differences are mended:
//   - a number format that carries a locale with other separators ([$-409]#,##0.00 under hr-HR)
//     is shown by the office with that locale's separators, by Excel always with the system's:
//     a sheet with such formats is exported again with each swapped for the same format converted
//     to the number locale, and the originals are put back;
//   - the General format shows up to 15 significant digits in the office, floating-point residues
//     included (0,559999999999945), where Excel shows at most 11 characters (0,56): such texts
//     are made again from the cells' values (ExcelGeneralText); a number under a text format
//     ("@", "[$-409]@") is shown by Excel in General too;
//   - a formula calling a function of newer Excel that the office lacks shows "#NAME?": its
//     result is the one current Excel saved in the file, or a message naming the function.
#ifndef KALVO_SHEETS_LO_EXCEL_VIEW_H_
#define KALVO_SHEETS_LO_EXCEL_VIEW_H_

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/i18n/XLocaleData5.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatter.hpp>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/number_format.h"
#include "sheets/libre_office.h"
#include "sheets/saved_values.h"
#include "sheets/sheet_grid.h"

namespace kalvo {

class LoExcelView {
 public:
  // Views on `document`, shown in the number locale of `connection`.
  LoExcelView(LibreOffice::Connection& connection,
              ::com::sun::star::uno::Reference<::com::sun::star::lang::XComponent> document);

  // The sheet's number formats that need mending, found in one pass over its format ranges.
  struct SheetFormats;

  // Reads the number formats of the first `rows` x `columns` cells of `sheet` (its used area)
  // in one pass over their format ranges.
  SheetFormats ReadFormats(
      const ::com::sun::star::uno::Reference<::com::sun::star::sheet::XSpreadsheet>& sheet,
      const std::string& name, int rows, int columns);
  // Whether the sheet shows numbers under formats whose separators differ from the number
  // locale's.
  static bool HasForeignFormats(const SheetFormats& formats);
  // Swaps each of those formats for its conversion to the number locale (for one export);
  // Undo() puts the originals back and keeps the document's modified state as it was.
  void Swap(SheetFormats& formats);
  void Undo(SheetFormats& formats);
  // Mends the General numbers of `grid` (the sheet's "as shown" texts).
  void MendGeneralNumbers(SheetFormats& formats, SheetGrid& grid);

  // Names each invalid-argument error of `grid` ("Err:502") as Excel names it for the cell's
  // formula (ExcelInvalidArgumentError): one formula read per such cell.
  void NameInvalidArguments(const SheetFormats& formats, SheetGrid& grid);

  // The saved formulas and results of cells of a sheet ((row, column) from 1), as
  // ReadSavedValues gives them; `from_current_excel` whether the results are current Excel's.
  // Both are asked only when the sheet shows "#NAME?".
  struct SavedCells {
    std::function<std::map<std::pair<int, int>, SavedValue>(
        const std::vector<std::pair<int, int>>&)> read;
    std::function<bool()> from_current_excel;
  };
  // Replaces each "#NAME?" of `grid` whose formula calls a function of newer Excel: by the
  // result current Excel saved for the cell, shown under the cell's format as Excel shows it,
  // when `saved` has one; else, when the office lacks the function, by UnsupportedFunctionText.
  // Any other "#NAME?" (a name Excel does not know either) stays.
  void MendUnknownFunctions(const SheetFormats& formats, SheetGrid& grid, const SavedCells& saved);

 private:
  enum class Kind { kOther, kGeneral, kNumber };
  struct FormatInfo {
    Kind kind = Kind::kOther;
    char decimal_separator = ',';  // of the format's own locale
    bool foreign = false;          // its separators differ from the number locale's
    int converted = -1;            // kNumber + foreign: the format in the number locale
  };
  const FormatInfo& Classify(int key);
  // The text of `value` under format `key` as Excel shows it (General as ExcelGeneralText, a
  // format with other separators in its conversion); called inside a connection call.
  std::string ShowNumber(int key, double value);
  // Whether the office computes the function `name` (English name); cached.
  bool OfficeKnows(const std::string& name);
  std::pair<char, char> Separators(const ::com::sun::star::lang::Locale& locale);

  LibreOffice::Connection& connection_;
  ::com::sun::star::uno::Reference<::com::sun::star::lang::XComponent> document_;
  NumberFormat number_format_;
  ::com::sun::star::uno::Reference<::com::sun::star::util::XNumberFormats> number_formats_;
  ::com::sun::star::uno::Reference<::com::sun::star::i18n::XLocaleData5> locale_data_;
  std::map<int, FormatInfo> formats_;
  std::map<std::string, int> standard_keys_;  // locale -> its General format's key
  std::map<std::string, std::pair<char, char>> separators_;  // locale -> decimal, thousands
  ::com::sun::star::uno::Reference<::com::sun::star::util::XNumberFormatter> formatter_;
  ::com::sun::star::uno::Reference<::com::sun::star::container::XNameAccess> functions_;
  std::map<std::string, bool> known_functions_;
};

struct LoExcelView::SheetFormats {
  struct Group {
    ::com::sun::star::uno::Reference<::com::sun::star::beans::XPropertySet> ranges;
    int key = 0;
    FormatInfo info;
    std::vector<::com::sun::star::table::CellRangeAddress> areas;
  };
  ::com::sun::star::uno::Reference<::com::sun::star::sheet::XSpreadsheet> sheet;
  std::string name;
  std::vector<Group> general;   // General-format ranges
  std::vector<Group> foreign;   // number formats with other separators than the number locale
  bool swapped = false;         // `foreign` now show their converted formats
  bool was_modified = false;
};

inline bool LoExcelView::HasForeignFormats(const SheetFormats& formats) {
  return !formats.foreign.empty();
}

}  // namespace kalvo

#endif  // KALVO_SHEETS_LO_EXCEL_VIEW_H_
