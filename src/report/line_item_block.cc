#include "report/line_item_block.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "checks/cell_marks.h"
#include "common/errors.h"
#include "common/run_output.h"
#include "db/working_database.h"
#include "report/report_assembly.h"
#include "report/report_text.h"
#include "settings/settings_tables.h"
#include "sheets/spreadsheet.h"
#include "text/comma_text.h"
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
  RunOutput& out = *context.out;
  ReportText& report = *context.report;
  const std::string marker = std::string("<") + block.node + "/>";

  std::string rows_before_marker;  // copies of rows not yet placed before the marker
  int sheet = FindBlockSheet(dod, block.sheet);
  if (sheet > 0) {
    LineItemTable line_items = context.settings->LineItem();
    if (!line_items.Locate(block.node)) {
      out.AddLogLine(std::string("GREŠKA: u postavkama (lineitem.mem) nema bloka ") + block.node +
                         " za sheet " + block.sheet + "; blok nije obrađen.",
                     kLogDarkRed);
      ++context.PositionErrors;
    } else {
      std::vector<std::string> entries = SplitCommaText(line_items.vars());
      const std::string block_xml = line_items.xml();
      if (static_cast<int>(entries.size()) < block.columns) {
        throw PacketError(std::string("lineitem.mem: blok ") + block.node + " ima " +
                          std::to_string(entries.size()) + " stupaca u popisu vars, potrebno " +
                          std::to_string(block.columns));
      }
      dod.SelectSheet(sheet);
      const std::string sheet_name = dod.SheetName(sheet);
      auto header = dod.Find(block.header);
      if (!header) {
        throw SpreadsheetError(std::string("Na sheetu \"") + sheet_name +
                               "\" nije pronađena ćelija \"" + block.header + "\"");
      }
      dod.SelectCell(header->row, header->column);

      // Per column: its element, how it is typed, and where its errors are reported.
      std::vector<std::string> elements(block.columns);
      std::vector<LineItemColumnType> types(block.columns);
      std::vector<ElementInfo> infos(block.columns);
      for (int c = 0; c < block.columns; ++c) {
        elements[c] = ElementName(entries[c]);
        types[c] = LineItemDataType(block, elements[c]);
        infos[c] = LookUpElement(*context.settings, elements[c], sheet_name);
      }

      int row = header->row + block.first_row_offset;
      std::string remembered_first;
      for (int k = 1; k <= block.rows; ++k, ++row) {
        out.ShowStatus(std::string(block.node) + " " + std::to_string(k));
        if (!RowIsUsed(block, dod, row)) continue;
        std::string copy = block_xml;
        const std::string group_id = std::to_string(row);
        for (int column = 1; column <= block.columns; ++column) {
          const int c = column - 1;
          std::string text = Trimmed(dod.CellText(row, column));
          if (block.vi_rule && column == 1) {
            if (text.empty()) {
              text = remembered_first;
            } else {
              remembered_first = text;
            }
          }
          const bool dummy = entries[c] == "{DUMMY}";
          const ElementInfo& info = infos[c];
          AllVarsRow all{elements[c], block.node, group_id, info.datatype, "DOD", sheet_name,
                         row, column, text, "", dummy ? "*" : ""};

          ValueResult result = ValidateValue(text, types[c].datatype,
                                             context.settings->kbmDtypes, context.number_format);
          VarsRow var{elements[c], result.value, block.node, group_id, row, column};
          if (result.ok) {
            if (!InsertVarsRow(*context.inserts, var) &&
                types[c].log_insert_failures) {
              out.AddLogLine("    " + elements[c] + block.insert_failed, kLogDarkRed);
            }
          } else {
            all.var_msg = result.message;
            if (result.out_of_range && !InsertVarsRow(*context.inserts, var) &&
                types[c].log_insert_failures) {
              out.AddLogLine("    " + elements[c] + block.range_failed, kLogDarkRed);
            }
            if (!dummy) {
              ReportValueError(context, elements[c], result.message, info.excelfilev,
                               info.excelsheet, info.descr, text);
              if (context.color_cells) {
                dod.SelectCell(row, column);
                dod.ColorSelection(kErrorColorIndex);
              }
              context.marks->AddCellMark(info.excelfilev, info.excelsheet, row, column,
                                         elements[c], "", result.message);
            }
          }
          if (!dummy) ++context.PositionCount;
          ReplaceAllIn(copy, entries[c], result.value);
          std::string all_warning;
          context.inserts->InsertAllVar(all, &all_warning);
          LogStoreWarning(context, all_warning);
        }
        // Each row's copy goes before the marker. While no copy holds the marker itself, doing
        // that once for all rows at the end gives the same text as doing it row by row.
        if (copy.find(marker) != std::string::npos) {
          report.ReplaceAll(marker, rows_before_marker + copy + "\r" + marker);
          rows_before_marker.clear();
        } else {
          rows_before_marker += copy + "\r";
        }
      }
    }
  }
  if (!rows_before_marker.empty()) report.ReplaceAll(marker, rows_before_marker + marker);
  report.ReplaceAll(marker, "");
  out.StepProgress(10);
}

}  // namespace kalvo
