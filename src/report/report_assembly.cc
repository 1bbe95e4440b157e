#include "report/report_assembly.h"
#include "text/trim.h"

#include <unordered_set>

namespace kalvo {

std::string ReportBaseName(const std::string& report_type) { return report_type + "-PELORIN"; }

std::string TemplateFileName(const std::string& report_type) {
  return ReportBaseName(report_type) + ".xml";
}

void FillRunPlaceholders(ReportText& report, int year, int period,
                         const std::string& institution_code) {
  report.ReplaceAll("{Godina}", std::to_string(year));
  report.ReplaceAll("{Period}", std::to_string(period));
  report.ReplaceAll("{sif_ust}", institution_code);
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void ApplyRemovalRules(ReportText& report, const std::vector<std::string>& tags) {
  if (tags.empty()) return;
  // Every rule empties the lines equal to its key. Emptying is idempotent and an emptied line
  // can only match an empty key, so one pass over the lines with all keys at once gives the same
  // result as one pass per rule.
  std::unordered_set<std::string> keys;
  for (const auto& tag : tags) keys.insert(UpperAscii(Trimmed(tag)));
  report.EmptyLines([&keys](const std::string& line) {
    return keys.count(Trimmed(UpperAscii(line))) > 0;
  });
}

std::string ReportTextLine(const std::string& nodename, const std::string& excelfilev,
                           const std::string& excelsheet, const std::string& descr,
                           const std::string& value) {
  return nodename + "\t[" + excelfilev + "] [" + excelsheet + "] " + descr + "\t " + value;
}

}  // namespace kalvo
