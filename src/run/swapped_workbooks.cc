/*
 * Detects a likely FIN/DOD mix-up by comparing each workbook's sheet names with the sheets that
 * the template rows of a report type assign to it. SwappedWorkbooksWarning builds the two expected
 * sets and the message. WarnOfSwappedWorkbooks logs that message and records it as a finding.
 * IsSwappedWorkbooksWarning later recognises such a log line by the fixed start and end that the
 * message is built from.
 */
#include "run/swapped_workbooks.h"

#include <set>

#include "common/run_output.h"
#include "findings/finding_list.h"
#include "settings/settings_tables.h"
#include "sheets/spreadsheet.h"

namespace kalvo {

namespace {

constexpr std::string_view kWarningStart = "UPOZORENJE: ";
constexpr std::string_view kWarningEnd = "jesu li datoteke FIN i DOD možda zamijenjene?";

// Whether `book` has no sheet of `expected` (false when nothing is expected).
bool HoldsNone(Spreadsheet& book, const std::set<std::string>& expected) {
  if (expected.empty()) return false;
  const int count = book.SheetCount();
  // Sheets are numbered from 1 to SheetCount, and a single matching name is enough to clear the
  // workbook.
  for (int i = 1; i <= count; ++i) {
    if (expected.count(book.SheetName(i))) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> SwappedWorkbooksWarning(SettingsTables& settings,
                                                   const std::string& report_type,
                                                   Spreadsheet& fin, Spreadsheet& dod) {
  std::set<std::string> fin_sheets, dod_sheets;
  TemplateTable rows = settings.Template();
  // Only the first character of the report type is compared, and an empty type becomes a space.
  const char type = report_type.empty() ? ' ' : report_type[0];
  for (rows.First(); !rows.Eof(); rows.Next()) {
    // Rows of other report types and rows inside a line-item group add no expected sheet. Every
    // other row goes to FIN when IsFinWorkbook holds, and to DOD otherwise.
    if (!rows.ServesReport(type) || rows.InLineItemGroup()) continue;
    (rows.IsFinWorkbook() ? fin_sheets : dod_sheets).insert(rows.excelsheet());
  }
  const bool fin_wrong = HoldsNone(fin, fin_sheets);
  const bool dod_wrong = HoldsNone(dod, dod_sheets);
  if (!fin_wrong && !dod_wrong) return std::nullopt;
  // Example: FIN holds none of its expected sheets while DOD holds one, which gives "Radna knjiga
  // [FIN] nema".
  std::string which = fin_wrong && dod_wrong ? "Radne knjige [FIN] i [DOD] nemaju"
                      : fin_wrong            ? "Radna knjiga [FIN] nema"
                                             : "Radna knjiga [DOD] nema";
  return std::string(kWarningStart) + which +
         " ni jedan od sheetova koje postavke za nju očekuju; " + std::string(kWarningEnd);
}

void WarnOfSwappedWorkbooks(SettingsTables& settings, const std::string& report_type,
                            Spreadsheet& fin, Spreadsheet& dod, RunOutput& out,
                            FindingList* findings) {
  std::optional<std::string> warning = SwappedWorkbooksWarning(settings, report_type, fin, dod);
  if (!warning) return;
  // The mark is taken before the line is logged and is passed to Add together with the finding; it
  // is 0 when there is no list.
  const int mark = findings != nullptr ? findings->Mark() : 0;
  out.AddLogLine(*warning, kLogDarkRed);
  if (findings == nullptr) return;
  Finding finding;
  finding.kind = FindingKind::kSwappedWorkbooks;
  finding.message = *warning;
  findings->Add(std::move(finding), mark);
}

bool IsSwappedWorkbooksWarning(std::string_view line) {
  // The size test comes before the tail's substr, so a line shorter than the end text is rejected
  // instead of asking for a position before its start. The head's substr just gives a shorter view
  // on a short line.
  return line.substr(0, kWarningStart.size()) == kWarningStart &&
         line.size() >= kWarningEnd.size() &&
         line.substr(line.size() - kWarningEnd.size()) == kWarningEnd;
}

}  // namespace kalvo
