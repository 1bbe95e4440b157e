/*
 * Finds the latest earlier report of the same type among the log folders under output_folder/logs.
 * FindPreviousReport keeps only folders named as a time stamp plus the report type, and
 * ReportOfFolder reads the heads of each folder's XML files to find its report. Among these, the
 * report with the latest year and period before the wanted one is kept. Errors of the directory
 * iteration go into an error_code instead of being thrown, so an unreadable folder gives no
 * candidate.
 */
#include "compare/previous_report.h"

#include <tuple>
#include <utility>

#include "compare/report_file.h"

namespace kalvo {
namespace fs = std::filesystem;
namespace {

// "20250930-142501T": a time stamp and the report type.
bool IsLogFolderName(const std::string& name, const std::string& report_type) {
  // The name must be exactly 15 characters of time stamp followed by the type, such as
  // "20250930-142501T" for type "T".
  if (name.size() != 15 + report_type.size() || name.compare(15, std::string::npos, report_type) != 0) {
    return false;
  }
  for (std::size_t i = 0; i < 15; ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    // Position 8 must be the dash between date and time; the other 14 positions of the stamp must
    // be digits.
    if (i == 8 ? name[i] != '-' : !digit) return false;
  }
  return true;
}

// The report copy of a log folder: the first XML file whose head names a report of the type.
std::optional<std::pair<fs::path, ReportHead>> ReportOfFolder(const fs::path& folder,
                                                              const std::string& report_type) {
  std::error_code ec;
  // Directory order is unspecified, so when several XML files match, the one returned depends on
  // the iteration order.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const fs::path& file = entry.path();
    if (file.extension() != ".xml" || !entry.is_regular_file(ec)) continue;
    std::optional<ReportHead> head = ReadReportHead(file);
    if (head && head->report_type == report_type) return std::make_pair(file, *head);
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> FindPreviousReport(const fs::path& output_folder,
                                           const std::string& report_type, int year, int period) {
  const bool quarterly = report_type == "T";
  // For a type that is not quarterly, the period is 0 on both sides, so only years are compared.
  const auto wanted = std::make_tuple(year, quarterly ? period : 0);
  std::optional<std::tuple<int, int, std::string>> best;  // year, period, folder name
  std::optional<fs::path> best_path;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(output_folder / "logs", ec)) {
    const std::string name = entry.path().filename().string();
    if (!IsLogFolderName(name, report_type) || !entry.is_directory(ec)) continue;
    const auto report = ReportOfFolder(entry.path(), report_type);
    if (!report) continue;
    const ReportHead& head = report->second;
    const auto covers = std::make_tuple(head.year, quarterly ? head.period : 0);
    // Only reports strictly before the wanted period and no older than the previous year are kept:
    // for a wanted (2025, 3), (2025, 2) and (2024, 4) are kept, but (2025, 3) and (2023, 4) are
    // not.
    if (!(covers < wanted) || head.year < year - 1) continue;
    const auto candidate = std::make_tuple(head.year, quarterly ? head.period : 0, name);
    // When year and period are equal, the larger folder name wins, which in the stamp form is the
    // later time stamp.
    if (!best || *best < candidate) {
      best = candidate;
      best_path = report->first;
    }
  }
  return best_path;
}

}  // namespace kalvo
