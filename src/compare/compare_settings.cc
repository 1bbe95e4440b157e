/*
 * Builds CompareSettings from the loaded settings tables in two passes. Template rows become
 * positions keyed by nodename, with the numeric flag taken from the data types table. Line-item
 * rows become blocks with their row element, column elements and key elements. The helpers clean
 * the line-item comma lists: braces are stripped, and blank entries and {DUMMY} are dropped.
 */
#include "compare/compare_settings.h"

#include <algorithm>

#include "settings/settings_tables.h"
#include "text/comma_text.h"

namespace kalvo {
namespace {

constexpr char kDummyEntry[] = "{DUMMY}";

std::string WithoutBraces(std::string entry) {
  std::erase(entry, '{');
  std::erase(entry, '}');
  return entry;
}

bool IsBlank(const std::string& text) {
  // An empty text is blank too, and any control byte below 0x20 counts like a space.
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return c == ' ' || c < 0x20; });
}

// The name of the first element of a block's xml text ("" when it has none).
std::string FirstElementName(const std::string& xml) {
  std::size_t at = 0;
  while ((at = xml.find('<', at)) != std::string::npos) {
    ++at;
    // Declarations (<?), comments (<!) and closing tags (</) are skipped; "<?xml
    // version="1.0"?><VelikaIzlozenost>" yields "VelikaIzlozenost".
    if (at < xml.size() && xml[at] != '?' && xml[at] != '!' && xml[at] != '/') break;
  }
  // A '<' at the very end sends the next search past the text to npos, giving an empty name.
  if (at == std::string::npos) return "";
  std::size_t end = at;
  while (end < xml.size() && xml[end] != '>' && xml[end] != '/' && xml[end] != ' ' &&
         xml[end] != '\t' && xml[end] != '\r' && xml[end] != '\n') {
    ++end;
  }
  return xml.substr(at, end - at);
}

bool IsNumericKind(DtypesTable dtypes, const std::string& datatype) {
  // Locate moves this copy's cursor to the type's row; an unknown type is not numeric.
  if (!dtypes.Locate(datatype)) return false;
  const std::string kind = dtypes.dbtype();
  return kind == "numeric" || kind == "integer";
}

void ReadPositions(SettingsTables& tables, char report_type, CompareSettings& settings) {
  TemplateTable rows = tables.Template();
  DtypesTable dtypes = tables.Dtypes();
  for (rows.First(); !rows.Eof(); rows.Next()) {
    // Rows of a line-item group are taken for any report type; other rows only when they serve
    // `report_type`.
    if (!rows.InLineItemGroup() && !rows.ServesReport(report_type)) continue;
    const std::string name = rows.nodename();
    // The first row of a nodename wins, and later ones are skipped.
    if (settings.positions.count(name) != 0) continue;
    ComparePosition position;
    position.description = rows.descr();
    position.fin = rows.IsFinWorkbook();
    position.sheet = rows.excelsheet();
    position.row = static_cast<int>(rows.excelr());
    position.column = static_cast<int>(rows.excelc());
    position.numeric = IsNumericKind(dtypes, rows.datatype());
    settings.positions.emplace(name, std::move(position));
  }
}

void ReadBlocks(SettingsTables& tables, CompareSettings& settings) {
  LineItemTable rows = tables.LineItem();
  MemTable& table = rows.table();
  // keys and descr are optional columns, so their presence is looked up once before the loop.
  const bool has_keys = table.FindField("keys") >= 0;
  const bool has_descr = table.FindField("descr") >= 0;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    CompareBlock block;
    block.node = rows.node();
    block.row_element = FirstElementName(rows.xml());
    if (has_descr) block.description = table.AsText("descr");
    for (const std::string& entry : SplitCommaText(rows.vars())) {
      if (entry == kDummyEntry || IsBlank(entry)) continue;
      block.elements.push_back(WithoutBraces(entry));
    }
    if (has_keys && !IsBlank(table.AsText("keys"))) {
      for (const std::string& key : SplitCommaText(table.AsText("keys"))) {
        if (!IsBlank(key)) block.keys.push_back(WithoutBraces(key));
      }
    } else {
      block.keys = DefaultBlockKeys(block.elements);
    }
    // A block whose xml yields no element name is dropped, so BlockOfRow never matches it.
    if (!block.row_element.empty()) settings.blocks.push_back(std::move(block));
  }
}

}  // namespace

const ComparePosition* CompareSettings::Position(const std::string& name) const {
  auto found = positions.find(name);
  return found == positions.end() ? nullptr : &found->second;
}

const CompareBlock* CompareSettings::BlockOfRow(const std::string& element) const {
  for (const CompareBlock& block : blocks) {
    // If a row element repeats, the first block wins.
    if (block.row_element == element) return &block;
  }
  return nullptr;
}

std::vector<std::string> DefaultBlockKeys(const std::vector<std::string>& elements) {
  for (const std::string& element : elements) {
    // Example: {"Oznaka", "OIBDuznika", "Iznos"} gives {"OIBDuznika"}; without an OIB element it
    // gives {"Oznaka"}.
    if (element.rfind("OIB", 0) == 0) return {element};
  }
  if (elements.empty()) return {};
  return {elements.front()};
}

CompareSettings ReadCompareSettings(SettingsTables& tables, char report_type) {
  CompareSettings settings;
  ReadPositions(tables, report_type, settings);
  ReadBlocks(tables, settings);
  // Both tables are set back to their first rows after the two reads.
  tables.Template().First();
  tables.LineItem().First();
  return settings;
}

}  // namespace kalvo
