// A warning for a likely mix-up of the two workbooks: the settings expect sheets in the FIN and
// the DOD workbook, and a workbook holding not one of those it should is most often the other one.
#ifndef KALVO_RUN_SWAPPED_WORKBOOKS_H_
#define KALVO_RUN_SWAPPED_WORKBOOKS_H_

#include <optional>
#include <string>
#include <string_view>

namespace kalvo {

class FindingList;
class RunOutput;
class Spreadsheet;
struct SettingsTables;

// The warning line (Croatian) when the FIN or the DOD workbook holds none of the sheets that the
// template rows of `report_type` (ordinary positions) name for it; std::nullopt when each holds
// at least one, or when the settings name none for it. Only the sheets' names are read. Moves the
// template table's current row.
std::optional<std::string> SwappedWorkbooksWarning(SettingsTables& settings,
                                                   const std::string& report_type,
                                                   Spreadsheet& fin, Spreadsheet& dod);

// Logs SwappedWorkbooksWarning in dark red through `out`, when there is one, and adds it to
// `findings` (when given) as a warning of its own kind (kSwappedWorkbooks, no cells).
void WarnOfSwappedWorkbooks(SettingsTables& settings, const std::string& report_type,
                            Spreadsheet& fin, Spreadsheet& dod, RunOutput& out,
                            FindingList* findings);

// Whether a run-log line is that warning.
bool IsSwappedWorkbooksWarning(std::string_view line);

}  // namespace kalvo

#endif  // KALVO_RUN_SWAPPED_WORKBOOKS_H_
