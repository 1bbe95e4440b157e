/*
 * Makes the texts LibreOffice shows for a sheet match what Excel would show. ReadFormats groups
 * the used area's cells by number format, and Classify sorts each format, cached per key, into
 * General or a number format whose locale may be foreign and then gets a converted twin in the
 * configured locale. Swap sets foreign number ranges to their converted twins and Undo restores
 * them along with the modified flag; MendGeneralNumbers re-renders General numbers, and
 * NameInvalidArguments and MendUnknownFunctions replace office error texts. Office objects and
 * lookups (formats, formatter, locale data, function list) are created lazily and cached on the
 * view.
 */
#include "sheets/lo_excel_view.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/i18n/LocaleData2.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/NumberFormatter.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/util/XNumberFormatter.hpp>
#include <com/sun/star/table/XCell.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

#include "sheets/excel_text.h"
#include "sheets/office_connection.h"
#include "sheets/office_profile.h"

namespace kalvo {

namespace css = ::com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// Excel's General shows at most this many characters (the minus sign apart).
constexpr int kGeneralWidth = 11;

// Format types whose texts carry decimal and thousands separators.
constexpr sal_Int16 kNumericTypes = css::util::NumberFormat::NUMBER |
                                    css::util::NumberFormat::CURRENCY |
                                    css::util::NumberFormat::PERCENT |
                                    css::util::NumberFormat::SCIENTIFIC |
                                    css::util::NumberFormat::FRACTION;
// Format types whose texts are no plain numbers (month names, times, words).
constexpr sal_Int16 kOtherTypes =
    css::util::NumberFormat::DATE | css::util::NumberFormat::TIME |
    css::util::NumberFormat::TEXT | css::util::NumberFormat::LOGICAL |
    css::util::NumberFormat::DURATION;

// Splits a tag at its first dash: "hr-HR" gives Language "hr" and Country "HR"; "hr" gives only
// Language.
css::lang::Locale LocaleOf(const std::string& tag) {
  css::lang::Locale locale;
  size_t dash = tag.find('-');
  locale.Language = OUStr(tag.substr(0, dash));
  if (dash != std::string::npos) locale.Country = OUStr(tag.substr(dash + 1));
  return locale;
}

}  // namespace

LoExcelView::LoExcelView(LibreOffice::Connection& connection,
                         Reference<css::lang::XComponent> document)
    : connection_(connection),
      document_(std::move(document)),
      number_format_(connection.number_format()) {}

// Returns (decimal, thousands) for a format's locale. An empty language or the configured locale
// is answered from number_format_ without an office call; any other locale is asked once and
// cached by tag. A separator that is not exactly one byte becomes '\0'.
std::pair<char, char> LoExcelView::Separators(const css::lang::Locale& locale) {
  const std::string tag = Utf8(locale.Language) + "-" + Utf8(locale.Country);
  if (locale.Language.isEmpty() || tag == OfficeLocale(number_format_)) {
    return {number_format_.decimal_separator, number_format_.thousands_separator};
  }
  auto it = separators_.find(tag);
  if (it != separators_.end()) return it->second;
  // LocaleData2 is created on first need and kept for later locales.
  if (!locale_data_.is()) locale_data_ = css::i18n::LocaleData2::create(connection_.remote());
  css::i18n::LocaleDataItem2 item = locale_data_->getLocaleItem2(locale);
  std::string decimal = Utf8(item.decimalSeparator);
  std::string thousands = Utf8(item.thousandSeparator);
  std::pair<char, char> pair{decimal.size() == 1 ? decimal[0] : '\0',
                             thousands.size() == 1 ? thousands[0] : '\0'};
  separators_[tag] = pair;
  return pair;
}

// Called inside a connection call; a few calls for a format not seen before, one more for each
// locale not seen before.
const LoExcelView::FormatInfo& LoExcelView::Classify(int key) {
  auto it = formats_.find(key);
  if (it != formats_.end()) return it->second;
  // The document's format list is fetched once and reused for every later key.
  if (!number_formats_.is()) {
    Reference<css::util::XNumberFormatsSupplier> supplier(document_, UNO_QUERY_THROW);
    number_formats_ = supplier->getNumberFormats();
  }
  Reference<css::beans::XPropertySet> format = number_formats_->getByKey(key);
  rtl::OUString code;
  css::lang::Locale locale;
  sal_Int16 type = 0;
  format->getPropertyValue("FormatString") >>= code;
  format->getPropertyValue("Locale") >>= locale;
  format->getPropertyValue("Type") >>= type;

  FormatInfo info;
  auto [decimal, thousands] = Separators(locale);
  info.decimal_separator = decimal;
  // A format is foreign when either separator differs from the configured ones, e.g. an en-US
  // format ('.' and ',') in a workbook shown as hr-HR (',' and '.').
  info.foreign = decimal != number_format_.decimal_separator ||
                 thousands != number_format_.thousands_separator;
  const std::string tag = Utf8(locale.Language) + "-" + Utf8(locale.Country);
  auto standard = standard_keys_.find(tag);
  // Each locale's standard key is asked for once and cached by tag.
  if (standard == standard_keys_.end()) {
    Reference<css::util::XNumberFormatTypes> types(number_formats_, UNO_QUERY_THROW);
    standard = standard_keys_.emplace(tag, types->getStandardIndex(locale)).first;
  }
  // Excel shows a number under a text format ("@", "[$-409]@") in General.
  if (standard->second == key || (type & css::util::NumberFormat::TEXT) != 0) {
    info.kind = Kind::kGeneral;
  } else if ((type & kOtherTypes) == 0 && (type & kNumericTypes) != 0) {
    info.kind = Kind::kNumber;
    // Only foreign number formats get a converted key, the same format code re-expressed for the
    // configured locale; other formats leave converted at its default.
    if (info.foreign) {
      info.converted = number_formats_->addNewConverted(
          code, locale, LocaleOf(OfficeLocale(number_format_)));
    }
  }
  // Cached by key, so each format is classified once per view.
  return formats_.emplace(key, info).first->second;
}

LoExcelView::SheetFormats LoExcelView::ReadFormats(
    const Reference<css::sheet::XSpreadsheet>& sheet, const std::string& name, int rows,
    int columns) {
  SheetFormats out;
  out.sheet = sheet;
  out.name = name;
  // An empty used area returns the sheet and name with no groups and makes no office call.
  if (rows < 1 || columns < 1) return out;
  connection_.Call("oblici brojeva na sheetu " + name, [&] {
    // The used area only: the whole sheet's format ranges cost the office far more to find.
    Reference<css::sheet::XUniqueCellFormatRangesSupplier> supplier(
        sheet->getCellRangeByPosition(0, 0, columns - 1, rows - 1), UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> groups = supplier->getUniqueCellFormatRanges();
    const sal_Int32 count = groups->getCount();
    // Each group is one distinct cell format; its ranges object covers every cell of the used area
    // with that format.
    for (sal_Int32 i = 0; i < count; ++i) {
      Reference<css::beans::XPropertySet> ranges(groups->getByIndex(i), UNO_QUERY_THROW);
      sal_Int32 key = 0;
      ranges->getPropertyValue("NumberFormat") >>= key;
      const FormatInfo& info = Classify(key);
      if (info.kind == Kind::kGeneral) {
        out.general.push_back({ranges, key, info, {}});  // its cells are found when needed
      } else if (info.kind == Kind::kNumber && info.converted >= 0) {
        out.foreign.push_back({ranges, key, info, {}});
      }
    }
  });
  return out;
}

void LoExcelView::Swap(SheetFormats& formats) {
  if (formats.foreign.empty()) return;
  formats.swapped = true;  // Undo puts back whatever part of the swap was done
  connection_.Call("oblici brojeva na sheetu " + formats.name, [&] {
    Reference<css::util::XModifiable> modifiable(document_, UNO_QUERY);
    // The modified state before the swap is saved so Undo can clear the flag the swap itself sets.
    formats.was_modified = modifiable.is() && modifiable->isModified();
    // Every foreign group gets its converted key, so the office then shows these numbers with the
    // configured separators.
    for (auto& group : formats.foreign) {
      group.ranges->setPropertyValue("NumberFormat",
                                     css::uno::Any(sal_Int32(group.info.converted)));
    }
  });
}

void LoExcelView::Undo(SheetFormats& formats) {
  // Nothing to restore when Swap was not called or found no foreign groups.
  if (!formats.swapped) return;
  connection_.Call("oblici brojeva na sheetu " + formats.name, [&] {
    for (auto& group : formats.foreign) {
      group.ranges->setPropertyValue("NumberFormat", css::uno::Any(sal_Int32(group.key)));
    }
    Reference<css::util::XModifiable> modifiable(document_, UNO_QUERY);
    // The flag is cleared only when the document was unmodified before the swap; earlier real
    // edits keep it set.
    if (modifiable.is() && !formats.was_modified) modifiable->setModified(false);
  });
  // Reset after a completed restore, so a second Undo does nothing.
  formats.swapped = false;
}

namespace {

// Whether a text of `grid` may be a General number the office shows otherwise than Excel: wider
// than Excel's 11 characters, or in E-notation.
bool MayNeedMending(const SheetGrid& grid, char decimal_separator) {
  for (const auto& row : grid.rows()) {
    for (const auto& text : row) {
      int width = 0;
      // The byte length is a quick filter before IsGeneralNumberText; the width it reports must
      // still exceed 11.
      if (text.size() > kGeneralWidth && IsGeneralNumberText(text, decimal_separator, &width) &&
          width > kGeneralWidth) {
        return true;
      }
      // Any General number in E-notation qualifies, whatever its width.
      if (text.find_first_of("Ee") != std::string::npos &&
          IsGeneralNumberText(text, decimal_separator)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

namespace {

// A General cell whose text the office may show otherwise than Excel.
struct Candidate {
  // 1-based, as in SheetGrid.
  int row, column;  // from 1
  // The decimal separator of the group's format locale, used to parse the text and, when Excel's
  // General cannot show the value, to be replaced by the configured one.
  char decimal_separator;
};

// The cells of `groups` (General ranges with their addresses) whose text is a number wider than
// Excel's General, in E-notation, or written with other separators than the number locale's.
std::vector<Candidate> GeneralCandidates(
    const std::vector<LoExcelView::SheetFormats::Group*>& groups, const SheetGrid& grid) {
  std::vector<Candidate> out;
  for (const auto* group : groups) {
    const char separator = group->info.decimal_separator;
    for (const auto& area : group->areas) {
      // Range addresses are 0-based and inclusive; adding 1 maps them to grid rows and columns,
      // and the grid's own size clips the parts past its texts. Example: StartRow 0 and EndRow 9
      // on a 4-row grid visit rows 1 to 4.
      const int last_row = std::min<int>(area.EndRow + 1, grid.RowCount());
      for (int r = area.StartRow + 1; r <= last_row; ++r) {
        const int last_column = std::min<int>(area.EndColumn + 1, grid.ColumnCount(r));
        for (int c = area.StartColumn + 1; c <= last_column; ++c) {
          const std::string& text = grid.Text(r, c);
          int width = 0;
          // Texts that are empty or are no General number under the format locale's separator are
          // skipped.
          if (text.empty() || !IsGeneralNumberText(text, separator, &width)) continue;
          const bool exponent = text.find_first_of("Ee") != std::string::npos;
          // A number of ordinary width in the configured locale already matches Excel;
          // foreign-locale texts are always taken since their separators must change.
          if (!exponent && !group->info.foreign && width <= kGeneralWidth) continue;
          out.push_back({r, c, separator});
        }
      }
    }
  }
  return out;
}

}  // namespace

void LoExcelView::MendGeneralNumbers(SheetFormats& formats, SheetGrid& grid) {
  // Texts in the configured locale are scanned once; if none can need mending, only groups whose
  // format locale is foreign are examined.
  const bool own_may_need = MayNeedMending(grid, number_format_.decimal_separator);
  std::vector<SheetFormats::Group*> groups;
  for (auto& group : formats.general) {
    if (group.info.foreign || own_may_need) groups.push_back(&group);
  }
  // Returns without any office call when no group qualifies.
  if (groups.empty()) return;
  // The range addresses are fetched only for the chosen groups, all in one call.
  connection_.Call("oblici brojeva na sheetu " + formats.name, [&] {
    for (auto* group : groups) {
      Reference<css::sheet::XSheetCellRanges> list(group->ranges, UNO_QUERY_THROW);
      const auto areas = list->getRangeAddresses();
      group->areas.assign(areas.begin(), areas.end());
    }
  });
  const std::vector<Candidate> candidates = GeneralCandidates(groups, grid);
  if (candidates.empty()) return;
  // Bounding box of all candidates, so their values come back in one getDataArray. Example:
  // candidates at (3,2) and (5,7) give rows 3..5 and columns 2..7, read as the 0-based range
  // (1,2)-(6,4) in column, row order.
  int top = INT_MAX, left = INT_MAX, bottom = 0, right = 0;
  for (const auto& c : candidates) {
    top = std::min(top, c.row);
    left = std::min(left, c.column);
    bottom = std::max(bottom, c.row);
    right = std::max(right, c.column);
  }
  // The values of the candidates' bounding box, in one call.
  css::uno::Sequence<css::uno::Sequence<css::uno::Any>> values =
      connection_.Call("vrijednosti na sheetu " + formats.name, [&] {
        Reference<css::sheet::XCellRangeData> data(
            formats.sheet->getCellRangeByPosition(left - 1, top - 1, right - 1, bottom - 1),
            UNO_QUERY_THROW);
        return data->getDataArray();
      });
  const char ours = number_format_.decimal_separator;
  for (const auto& c : candidates) {
    double value = 0;
    // Indices into the returned array are checked before use; a cell whose value does not extract
    // as a double is skipped.
    if (c.row - top >= values.getLength() ||
        c.column - left >= values[c.row - top].getLength() ||
        !(values[c.row - top][c.column - left] >>= value)) {
      continue;  // a text that only looks like a number
    }
    // When ExcelGeneralText yields a text it replaces the office's text; otherwise only a foreign
    // separator is swapped for the configured one.
    if (std::optional<std::string> general = ExcelGeneralText(value, ours)) {
      grid.SetText(c.row, c.column, *general);
    } else if (c.decimal_separator != ours) {  // 10^15 or more: the office's E-notation
      std::string text = grid.Text(c.row, c.column);
      std::replace(text.begin(), text.end(), c.decimal_separator, ours);
      grid.SetText(c.row, c.column, text);
    }
  }
}

// Formats a value as a cell with format `key` would show it: General formats use ExcelGeneralText
// when it yields a text, and everything else goes through the office's formatter.
std::string LoExcelView::ShowNumber(int key, double value) {
  const FormatInfo& info = Classify(key);
  const char ours = number_format_.decimal_separator;
  if (info.kind == Kind::kGeneral) {
    if (std::optional<std::string> general = ExcelGeneralText(value, ours)) return *general;
  }
  // The formatter is created once and attached to this document's formats, so the document's keys
  // and the converted keys added by Classify resolve.
  if (!formatter_.is()) {
    formatter_.set(css::util::NumberFormatter::create(connection_.remote()), UNO_QUERY_THROW);
    formatter_->attachNumberFormatsSupplier(
        Reference<css::util::XNumberFormatsSupplier>(document_, UNO_QUERY_THROW));
  }
  // A converted key is preferred, so foreign formats come out with the configured separators.
  return Utf8(formatter_->convertNumberToString(info.converted >= 0 ? info.converted : key, value));
}

// Answers whether the office's function descriptions contain `name`, caching every answer, false
// included; if the descriptions service cannot be created, every name is reported unknown.
bool LoExcelView::OfficeKnows(const std::string& name) {
  auto it = known_functions_.find(name);
  if (it != known_functions_.end()) return it->second;
  if (!functions_.is()) {
    functions_.set(connection_.remote()->getServiceManager()->createInstanceWithContext(
                       "com.sun.star.sheet.FunctionDescriptions", connection_.remote()),
                   UNO_QUERY);
  }
  const bool known = functions_.is() && functions_->hasByName(OUStr(name));
  known_functions_[name] = known;
  return known;
}

namespace {

constexpr char kNameError[] = "#NAME?";

// Cells whose whole text is exactly "#NAME?", in row order, 1-based.
std::vector<std::pair<int, int>> NameErrors(const SheetGrid& grid) {
  std::vector<std::pair<int, int>> out;
  for (int r = 1; r <= grid.RowCount(); ++r) {
    for (int c = 1; c <= grid.ColumnCount(r); ++c) {
      if (grid.Text(r, c) == kNameError) out.emplace_back(r, c);
    }
  }
  return out;
}

// Whether a saved result stands in for the office's "#NAME?".
bool Usable(const SavedValue& value) {
  return value.kind != SavedValue::Kind::kNone &&
         !(value.kind == SavedValue::Kind::kError && value.text == kNameError);
}

}  // namespace

void LoExcelView::NameInvalidArguments(const SheetFormats& formats, SheetGrid& grid) {
  std::vector<std::pair<int, int>> cells;
  // Cells are collected first so their formulas are read in a single connection call, and in none
  // when no cell shows the error.
  for (int r = 1; r <= grid.RowCount(); ++r) {
    for (int c = 1; c <= grid.ColumnCount(r); ++c) {
      if (grid.Text(r, c) == "Err:502") cells.emplace_back(r, c);
    }
  }
  if (cells.empty()) return;
  connection_.Call("formule na sheetu " + formats.name, [&] {
    for (const auto& [row, column] : cells) {
      const std::string formula =
          Utf8(formats.sheet->getCellByPosition(column - 1, row - 1)->getFormula());
      // The cell's formula decides which error text replaces the office's.
      grid.SetText(row, column, ExcelInvalidArgumentError(formula));
    }
  });
}

void LoExcelView::MendUnknownFunctions(const SheetFormats& formats, SheetGrid& grid,
                                       const SavedCells& saved) {
  const std::vector<std::pair<int, int>> cells = NameErrors(grid);
  if (cells.empty()) return;
  // The saved results of all these cells are read in one batch before the office call.
  std::map<std::pair<int, int>, SavedValue> values = saved.read(cells);
  const bool from_current_excel = saved.from_current_excel();
  connection_.Call("formule na sheetu " + formats.name, [&] {
    for (const auto& [row, column] : cells) {
      // operator[] gives an empty SavedValue for a cell the read did not return, so its formula is
      // then taken from the office.
      SavedValue& value = values[{row, column}];
      Reference<css::table::XCell> cell = formats.sheet->getCellByPosition(column - 1, row - 1);
      if (value.formula.empty()) value.formula = Utf8(cell->getFormula());
      const std::vector<std::string> functions = NewerExcelFunctions(value.formula);
      // A "#NAME?" whose formula uses no newer Excel function is left as the office shows it.
      if (functions.empty()) continue;
      std::string text;
      // A result saved by a current Excel is shown as Excel would show it: numbers through the
      // cell's own number format, booleans in the configured locale's words, any other kind as its
      // saved text.
      if (from_current_excel && Usable(value)) {
        switch (value.kind) {
          case SavedValue::Kind::kNumber: {
            Reference<css::beans::XPropertySet> props(cell, UNO_QUERY_THROW);
            sal_Int32 key = 0;
            props->getPropertyValue("NumberFormat") >>= key;
            text = ShowNumber(key, value.number);
            break;
          }
          case SavedValue::Kind::kBoolean:
            text = ExcelBooleanText(value.number != 0, number_format_.locale);
            break;
          default:
            text = value.text;
        }
      } else {
        // Without a usable saved result, the first function the office does not know decides the
        // text shown.
        for (const std::string& function : functions) {
          if (!OfficeKnows(function)) {
            text = UnsupportedFunctionText(function);
            break;
          }
        }
        if (text.empty()) continue;  // the office knows them all: "#NAME?" has another cause
      }
      grid.SetText(row, column, text);
    }
  });
}

}  // namespace kalvo
