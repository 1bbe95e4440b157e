// Finding the report to compare a new one with among the log folders of its output folder.
#ifndef KALVO_COMPARE_PREVIOUS_REPORT_H_
#define KALVO_COMPARE_PREVIOUS_REPORT_H_

#include <filesystem>
#include <optional>
#include <string>

namespace kalvo {

// The report copies of the log folders `output_folder`/logs/<yyyymmdd-hhnnss><type>/, read as
// reports: of those of `report_type` that cover an earlier period than `year` and `period` (an
// earlier period of the same year, or a period of the year before; for an annual report the year
// before), the latest period, and of several runs for it the latest run. nullopt when there is
// none. Files that cannot be read as reports are passed over; nothing is written.
std::optional<std::filesystem::path> FindPreviousReport(const std::filesystem::path& output_folder,
                                                        const std::string& report_type, int year,
                                                        int period);

}  // namespace kalvo

#endif  // KALVO_COMPARE_PREVIOUS_REPORT_H_
