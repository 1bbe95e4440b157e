// GuideSheet: a sheet of plain texts, some of them links to cells of the same workbook, that a
// marked copy gets as its first sheet (the list of the run's errors).
#ifndef KALVO_SHEETS_GUIDE_SHEET_H_
#define KALVO_SHEETS_GUIDE_SHEET_H_

#include <string>
#include <vector>

namespace kalvo {

struct GuideCell {
  std::string text;
  // A link to a cell of the workbook: its sheet (empty: no link), row and column from 1.
  std::string link_sheet;
  int link_row = 0;
  int link_column = 0;

  bool HasLink() const { return !link_sheet.empty() && link_row > 0 && link_column > 0; }
  bool operator==(const GuideCell&) const = default;
};

struct GuideSheet {
  std::string name;                          // wanted name; "name (2)", ... when taken
  std::vector<std::vector<GuideCell>> rows;  // from row 1; the first row is the header
  bool operator==(const GuideSheet&) const = default;
};

// "A1" form of a cell: column letters (A..Z, AA..) and the row; "" when row or column is below 1.
std::string CellReference(int row, int column);

// The link target of a cell in the form spreadsheet files keep for links inside the workbook:
// "#'<sheet>'!<A1>" (quotes in the sheet name doubled).
std::string GuideLinkTarget(const GuideCell& cell);

// A cell formula that shows `cell.text` and links to its target:
// =HYPERLINK("#'<sheet>'!<A1>";"<text>") (quotes in texts doubled).
std::string GuideLinkFormula(const GuideCell& cell);

}  // namespace kalvo

#endif  // KALVO_SHEETS_GUIDE_SHEET_H_
