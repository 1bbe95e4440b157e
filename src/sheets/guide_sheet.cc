/*
 * Builds the A1 references, link targets and HYPERLINK formulas for guide cells, doubling quotes
 * so sheet names and texts stay intact inside quoted strings.
 */
#include "sheets/guide_sheet.h"

namespace kalvo {

namespace {

std::string Doubled(const std::string& text, char quote) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == quote) out += c;
  }
  return out;
}

}  // namespace

std::string CellReference(int row, int column) {
  if (row < 1 || column < 1) return "";
  std::string letters;
  // Bijective base 26: column 28 gives 'B' from 27 % 26, then c = 1 gives 'A', so "AB"; column 26
  // gives just "Z".
  for (int c = column; c > 0; c = (c - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  }
  return letters + std::to_string(row);
}

std::string GuideLinkTarget(const GuideCell& cell) {
  return "#'" + Doubled(cell.link_sheet, '\'') + "'!" +
         CellReference(cell.link_row, cell.link_column);
}

std::string GuideLinkFormula(const GuideCell& cell) {
  return "=HYPERLINK(\"" + Doubled(GuideLinkTarget(cell), '"') + "\";\"" +
         Doubled(cell.text, '"') + "\")";
}

}  // namespace kalvo
