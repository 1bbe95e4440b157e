#include "report/line_item_block.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "common/errors.h"
#include "common/run_output.h"
#include "db/working_database.h"
#include "marks/cell_marks.h"
#include "report/report_assembly.h"
#include "report/report_text.h"
#include "settings/settings_tables.h"
#include "sheets/spreadsheet.h"
#include "text/comma_text.h"
#include "text/replace_all.h"
#include "values/validate_value.h"

namespace kalvo {

const LineItemBlock kBlockVI = {"12. VI", "VI_555", "Oznaka pozicije", 2, 50, 16, true,
                                " Error writing variable (1)", " Error writing variable (2)"};
const LineItemBlock kBlockKR = {"13. KR", "KR_531", "Oznaka pozicije", 4, 100, 13, false,
                                " Error writing variable", " Error writing variable"};

namespace {

constexpr char kAmountType[] = "Decimal_TD18_FD2_POS_Z___5";
constexpr char kTextType[] = "nvarchar_100_3";

constexpr std::array<std::string_view, 10> kViAmounts = {
    "IzlozenostPoOsnoviFinancijskogLeasingaEUR",
    "IzlozenostPoOsnoviOperativnogLeasingaEUR",
    "IzlozenostPoOsnoviDanihZajmovaEUR",
    "IzlozenostPoDanimDepozitimaEUR",
    "UlaganjaUVrijednosnePapireEUR",
    "UlaganjaUPoslovneUdjeleEUR",
    "OstaleIzlozenostiEUR",
    "UkupnaIzlozenostPoOsobiPrijeIspravkaVrijednostiEUR",
    "IspravakVrijednostiEUR",
    "NetoIzlozenostEUR"};

constexpr std::array<std::string_view, 8> kKrAmounts = {
    "IznosFinanciranjaEUR",
    "KretanjePrimljenihKreditaIZajmovaUTekucojGodiniPocetnoStanjeEUR",
    "KretanjePrimljenihKreditaIZajmovaUTekucojGodiniNovaZaduzenjaEUR",
    "KretanjePrimljenihKreditaIZajmovaUTekucojGodiniOtplateEUR",
    "DospijeceDo1GodineEUR",
    "DospijeceOd1Do5GodineEUR",
    "DospijecePreko5GodinaEUR",
    "UkupnoZavrsnoStanjeEUR"};

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, const std::string& element) {
  return std::find(names.begin(), names.end(), element) != names.end();
}

std::string ElementName(const std::string& entry) {
  std::string name;
  for (char c : entry) {
    if (c != '{' && c != '}') name += c;
  }
  return name;
}

// The last sheet whose trimmed name is `name`, selecting every sheet on the way; 0 when none.
int FindBlockSheet(Spreadsheet& dod, const std::string& name) {
  int found = 0;
  int count = dod.SheetCount();
  for (int i = 1; i <= count; ++i) {
    dod.SelectSheet(i);
    if (Trimmed(dod.SheetName(i)) == name) found = i;
  }
  return found;
}

bool RowIsUsed(const LineItemBlock& block, Spreadsheet& dod, int row) {
  if (block.vi_rule) {
    std::string joined;
    for (int c = 3; c <= 6; ++c) joined += Trimmed(dod.CellText(row, c));
    return !Trimmed(joined).empty();
  }
  return !Trimmed(dod.CellText(row, 2)).empty();
}

// Where a column's errors are reported: the template row of its element, or the block's sheet.
struct ElementInfo {
  std::string datatype;  // for ALL_VARS; empty without a template row
  std::string excelfilev = "DOD";
  std::string excelsheet;
  std::string descr;
};

ElementInfo LookUpElement(SettingsTables& settings, const std::string& element,
                          const std::string& sheet_name) {
  ElementInfo info;
  info.excelsheet = sheet_name;
  TemplateTable table = settings.Template();
  if (table.Locate(element)) {
    info.datatype = table.datatype();
    info.excelfilev = table.excelfilev();
    info.excelsheet = table.excelsheet();
    info.descr = table.descr();
  }
  return info;
}

// What the rows of one block are read with: the block text and, per column, its placeholder
// entry, its element, how it is typed, and where its errors are reported.
struct BlockLayout {
  std::string sheet_name;
  std::string block_xml;
  int first_row = 0;
  std::vector<std::string> entries;
  std::vector<std::string> elements;
  std::vector<LineItemColumnType> types;
  std::vector<ElementInfo> infos;
};

// Selects the block's sheet and its header cell and lays out its columns. Without a lineitem.mem
// row for the block, logs that in dark red, counts one position error and returns nothing.
// Throws when the column list is too short or the header cell is missing.
std::optional<BlockLayout> PrepareBlock(const LineItemBlock& block, Spreadsheet& dod, int sheet,
                                        PositionContext& context) {
  LineItemTable line_items = context.settings->LineItem();
  if (!line_items.Locate(block.node)) {
    context.out->AddLogLine(std::string("GREŠKA: u postavkama (lineitem.mem) nema bloka ") +
                                block.node + " za sheet " + block.sheet + "; blok nije obrađen.",
                            kLogDarkRed);
    ++context.PositionErrors;
    return std::nullopt;
  }
  BlockLayout layout;
  layout.entries = SplitCommaText(line_items.vars());
  layout.block_xml = line_items.xml();
  if (static_cast<int>(layout.entries.size()) < block.columns) {
    throw PacketError(std::string("lineitem.mem: blok ") + block.node + " ima " +
                      std::to_string(layout.entries.size()) + " stupaca u popisu vars, potrebno " +
                      std::to_string(block.columns));
  }
  dod.SelectSheet(sheet);
  layout.sheet_name = dod.SheetName(sheet);
  auto header = dod.Find(block.header);
  if (!header) {
    throw SpreadsheetError(std::string("Na sheetu \"") + layout.sheet_name +
                           "\" nije pronađena ćelija \"" + block.header + "\"");
  }
  dod.SelectCell(header->row, header->column);
  layout.first_row = header->row + block.first_row_offset;

  layout.elements.resize(block.columns);
  layout.types.resize(block.columns);
  layout.infos.resize(block.columns);
  for (int c = 0; c < block.columns; ++c) {
    layout.elements[c] = ElementName(layout.entries[c]);
    layout.types[c] = LineItemDataType(block, layout.elements[c]);
    layout.infos[c] = LookUpElement(*context.settings, layout.elements[c], layout.sheet_name);
  }
  return layout;
}

// Validates and stores one cell (VARS when valid or out of range, ALL_VARS always), counts it
// unless it is a "{DUMMY}" column, logs, colours and marks its error, and puts its value in
// place of its placeholder in `copy`.
void ReadCell(const LineItemBlock& block, Spreadsheet& dod, PositionContext& context,
              const BlockLayout& layout, int row, int column, const std::string& text,
              std::string& copy) {
  RunOutput& out = *context.out;
  const int c = column - 1;
  const std::string& element = layout.elements[c];
  const bool dummy = layout.entries[c] == "{DUMMY}";
  const ElementInfo& info = layout.infos[c];
  const std::string group_id = std::to_string(row);
  AllVarsRow all{element, block.node, group_id, info.datatype, "DOD", layout.sheet_name,
                 row, column, text, "", dummy ? "*" : ""};

  ValueResult result = ValidateValue(text, layout.types[c].datatype, context.settings->kbmDtypes,
                                     context.number_format);
  VarsRow var{element, result.value, block.node, group_id, row, column};
  const bool log_insert_failures = layout.types[c].log_insert_failures;
  if (result.ok) {
    if (!InsertVarsRow(*context.inserts, var) && log_insert_failures) {
      out.AddLogLine("    " + element + block.insert_failed, kLogDarkRed);
    }
  } else {
    all.var_msg = result.message;
    if (result.out_of_range && !InsertVarsRow(*context.inserts, var) && log_insert_failures) {
      out.AddLogLine("    " + element + block.range_failed, kLogDarkRed);
    }
    if (!dummy) {
      ReportValueError(context, element, result.message, info.excelfilev, info.excelsheet,
                       info.descr, text);
      if (context.color_cells) {
        dod.SelectCell(row, column);
        dod.ColorSelection(kErrorColorIndex);
      }
      context.marks->AddCellMark(info.excelfilev, info.excelsheet, row, column, element, "",
                                 result.message);
    }
  }
  if (!dummy) ++context.PositionCount;
  ReplaceAllIn(copy, layout.entries[c], result.value);
  std::string all_warning;
  context.inserts->InsertAllVar(all, &all_warning);
  LogStoreWarning(context, all_warning);
}

// One used row as a copy of the block text. In VI an empty first column takes the last
// non-empty one above it (`remembered_first`).
std::string ReadRow(const LineItemBlock& block, Spreadsheet& dod, PositionContext& context,
                    const BlockLayout& layout, int row, std::string& remembered_first) {
  std::string copy = layout.block_xml;
  for (int column = 1; column <= block.columns; ++column) {
    std::string text = Trimmed(dod.CellText(row, column));
    if (block.vi_rule && column == 1) {
      if (text.empty()) {
        text = remembered_first;
      } else {
        remembered_first = text;
      }
    }
    ReadCell(block, dod, context, layout, row, column, text, copy);
  }
  return copy;
}

// Each row's copy goes before the marker. While no copy holds the marker itself, doing that once
// for all rows at the end gives the same text as doing it row by row, so copies wait in
// `rows_before_marker`.
void PlaceRowCopy(ReportText& report, const std::string& marker, const std::string& copy,
                  std::string& rows_before_marker) {
  if (copy.find(marker) != std::string::npos) {
    report.ReplaceAll(marker, rows_before_marker + copy + "\r" + marker);
    rows_before_marker.clear();
  } else {
    rows_before_marker += copy + "\r";
  }
}

}  // namespace

LineItemColumnType LineItemDataType(const LineItemBlock& block, const std::string& element) {
  if (block.vi_rule) {
    if (Among(kViAmounts, element)) return {kAmountType, true};
    if (element == "UkupneIzlozenostiLeasingDrustva") return {"Decimal_TD6_FD5_POS_Z___8", true};
  } else {
    if (Among(kKrAmounts, element)) return {kAmountType, true};
    if (element == "KretanjePrimljenihKreditaIZajmovaUTekucojGodiniTecajneRazlikeEUR") {
      return {"Decimal_TD18_FD2___6", true};
    }
  }
  return {kTextType, false};
}

void ReadLineItemBlock(const LineItemBlock& block, Spreadsheet& dod, PositionContext& context) {
  ReportText& report = *context.report;
  const std::string marker = std::string("<") + block.node + "/>";

  std::string rows_before_marker;  // copies of rows not yet placed before the marker
  std::optional<BlockLayout> layout;
  const int sheet = FindBlockSheet(dod, block.sheet);
  if (sheet > 0) layout = PrepareBlock(block, dod, sheet, context);
  if (layout) {
    int row = layout->first_row;
    std::string remembered_first;
    for (int k = 1; k <= block.rows; ++k, ++row) {
      context.out->ShowStatus(std::string(block.node) + " " + std::to_string(k));
      if (!RowIsUsed(block, dod, row)) continue;
      PlaceRowCopy(report, marker, ReadRow(block, dod, context, *layout, row, remembered_first),
                   rows_before_marker);
    }
  }
  if (!rows_before_marker.empty()) report.ReplaceAll(marker, rows_before_marker + marker);
  report.ReplaceAll(marker, "");
  context.out->StepProgress(10);
}

}  // namespace kalvo
