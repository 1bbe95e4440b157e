// The text steps of filling the report template: the run-wide placeholders, the removal rules
// and the lines of the plain-text report.
#ifndef KALVO_REPORT_REPORT_ASSEMBLY_H_
#define KALVO_REPORT_REPORT_ASSEMBLY_H_

#include <string>
#include <vector>

#include "report/report_text.h"
#include "text/trim.h"

namespace kalvo {

// The container row of a report type's template and the base of its file names: "T-PELORIN".
std::string ReportBaseName(const std::string& report_type);
// ReportBaseName + ".xml": the template's container row and the report copy in the log folder.
std::string TemplateFileName(const std::string& report_type);

// Replaces "{Godina}" by the year, then "{Period}" by the period number (also in an annual run),
// then "{sif_ust}" by the institution code.
void FillRunPlaceholders(ReportText& report, int year, int period,
                         const std::string& institution_code);

// The removal rules, in table order: each tag, trimmed and with its ASCII letters upper-cased,
// empties every line that, upper-cased (ASCII) and trimmed, equals it. Lines are emptied, never
// removed. Trimming removes blanks and control characters.
void ApplyRemovalRules(ReportText& report, const std::vector<std::string>& tags);

// One line of the plain-text report for a position: nodename, tab, "[" excelfilev "] ",
// "[" excelsheet "] ", descr, tab, blank, value (empty when the sheet was not found).
std::string ReportTextLine(const std::string& nodename, const std::string& excelfilev,
                           const std::string& excelsheet, const std::string& descr,
                           const std::string& value);

// ASCII letters upper-cased; every other byte unchanged.
std::string UpperAscii(std::string text);

}  // namespace kalvo

#endif  // KALVO_REPORT_REPORT_ASSEMBLY_H_
