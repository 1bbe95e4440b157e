/*
 * Builds the error sheet of one workbook's marked copy from the run's findings. ErrorSheet writes
 * the header row. It then calls Row once for each finding cell whose tag belongs to this workbook,
 * or once with the finding's main cell when none does. Row turns a finding and one of its cells
 * into nine text cells in header order, adding a link target only when asked.
 */
#include "run/error_sheet.h"

#include <string>

namespace kalvo {

namespace {

GuideCell Text(std::string text) {
  GuideCell cell;
  cell.text = std::move(text);
  return cell;
}

std::vector<GuideCell> Row(const Finding& f, const FindingCell& at, bool linked) {
  GuideCell reference = Text(at.Reference());
  // A schema finding with a positive report line shows that line in place of a cell reference:
  // schema_line 12 gives "XML redak 12".
  if (f.kind == FindingKind::kSchema && f.schema_line > 0) {
    reference.text = "XML redak " + std::to_string(f.schema_line);
  }
  if (linked) {
    reference.link_sheet = at.sheet;
    reference.link_row = at.row;
    reference.link_column = at.column;
  }
  std::string message = f.message;
  // Line breaks become blanks so the message stays on one line of its cell.
  for (char& c : message) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  // A number of 0 or below leaves Broj empty.
  return {Text(f.number > 0 ? std::to_string(f.number) : ""),
          Text(std::string(FindingKindLabel(f.kind))),
          Text(at.position),
          Text(at.tag),
          Text(at.sheet),
          reference,
          Text(at.value),
          Text(message),
          Text(f.description)};
}

}  // namespace

GuideSheet ErrorSheet(const std::vector<Finding>& findings, bool fin,
                      const std::set<std::string>& sheets) {
  GuideSheet sheet;
  sheet.name = kErrorSheetName;
  std::vector<GuideCell> header;
  for (const char* title : {"Broj", "Vrsta", "Pozicija", "Radna knjiga", "Sheet", "Ćelija",
                            "Vrijednost", "Poruka", "Opis"}) {
    header.push_back(Text(title));
  }
  sheet.rows.push_back(header);
  for (const auto& f : findings) {
    bool listed = false;
    for (const auto& cell : f.cells) {
      // Cells without a tag are skipped, and so are cells whose tag belongs to the other workbook,
      // since IsFinTag must equal `fin`.
      if (cell.tag.empty() || IsFinTag(cell.tag) != fin) continue;
      // A missing sheet or one that ended the run is named, not linked.
      const bool linked = cell.HasCell() && sheets.count(cell.sheet) > 0 &&
                          f.kind != FindingKind::kSheetNotFound &&
                          f.kind != FindingKind::kGuardedEnd;
      sheet.rows.push_back(Row(f, cell, linked));
      listed = true;
    }
    // A finding with no cell in this workbook still gets one unlinked row, built from its main
    // cell.
    if (!listed) sheet.rows.push_back(Row(f, f.Main(), false));
  }
  return sheet;
}

}  // namespace kalvo
