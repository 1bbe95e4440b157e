// The "Greške" sheet of a marked copy: the run's findings as a table whose cell references link
// to the cells of that workbook.
#ifndef KALVO_RUN_ERROR_SHEET_H_
#define KALVO_RUN_ERROR_SHEET_H_

#include <set>
#include <string>
#include <vector>

#include "findings/finding.h"
#include "sheets/guide_sheet.h"

namespace kalvo {

inline constexpr char kErrorSheetName[] = "Greške";

// The sheet "Greške" for the copy of the FIN workbook (`fin` true) or the DOD workbook: a header
// row (Broj, Vrsta, Pozicija, Radna knjiga, Sheet, Ćelija, Vrijednost, Poruka, Opis), then one
// row per position of a finding that lies in this workbook, its "Ćelija" a link to the cell;
// a finding with no cell in this workbook gets one row without a link (a schema error shows its
// report line there). Only cells on one of `sheets` (the workbook's sheet names) are linked.
GuideSheet ErrorSheet(const std::vector<Finding>& findings, bool fin,
                      const std::set<std::string>& sheets);

}  // namespace kalvo

#endif  // KALVO_RUN_ERROR_SHEET_H_
