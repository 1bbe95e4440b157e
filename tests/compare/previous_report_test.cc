// FindPreviousReport over a made-up output folder with the log folders of several runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "compare/previous_report.h"
#include "compare/report_file.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

// Writes the report copy of a run into output/logs/<folder>/<type>-PELORIN.xml.
fs::path AddRun(const fs::path& output, const std::string& folder, const std::string& type,
                int year, int period) {
  // Each run keeps its report copy in a log folder named by a date-time stamp plus the type
  // letter.
  const fs::path log_folder = output / "logs" / folder;
  fs::create_directories(log_folder);
  const fs::path report = log_folder / (type + "-PELORIN.xml");
  // The header holds only type, year and period, and the body is a single leaf.
  WriteFileBytes(report, "<PELORIN><Zaglavlje><VrstaIzvjesca>" + type +
                             "</VrstaIzvjesca><Godina>" + std::to_string(year) +
                             "</Godina><Razdoblje>" + std::to_string(period) +
                             "</Razdoblje></Zaglavlje><A>1</A></PELORIN>");
  return report;
}

TEST(PreviousReportTest, LatestEarlierReportOfTheSameType) {
  // Clearing the folder first keeps runs from earlier test executions out of the search.
  const fs::path output = fs::path(std::getenv("KALVO_TEMP")) / "previous";
  fs::remove_all(output);
  const fs::path q4_2024 = AddRun(output, "20250120-090000T", "T", 2024, 4);
  const fs::path q1_early = AddRun(output, "20250415-090000T", "T", 2025, 1);
  // This is a second report for 2025/1. The case for 2025/2 expects this later run, not q1_early.
  const fs::path q1_late = AddRun(output, "20250416-100000T", "T", 2025, 1);
  const fs::path q2 = AddRun(output, "20250715-090000T", "T", 2025, 2);
  // This one is written after the others, though its folder sorts before them.
  const fs::path q4_2023 = AddRun(output, "20240120-090000T", "T", 2023, 4);
  const fs::path g2024 = AddRun(output, "20250301-090000G", "G", 2024, 0);
  const fs::path q3 = AddRun(output, "20251015-090000T", "T", 2025, 3);
  // Neither a stray folder nor a file that is no report counts.
  fs::create_directories(output / "logs" / "stari");
  WriteFileBytes(output / "logs" / "stari" / "T-PELORIN.xml", "<PELORIN/>");
  fs::create_directories(output / "logs" / "20250801-090000T");
  // A dated folder whose report is not XML; no case returns it.
  WriteFileBytes(output / "logs" / "20250801-090000T" / "T-PELORIN.xml", "nije xml");

  const struct {
    std::string type;
    int year;
    int period;
    // Each lookup expects the latest report of the same type from before the given period. 2026/1
    // crosses the year and finds 2025/3. 2023/4 has nothing earlier. An annual report uses period
    // 0.
    std::optional<fs::path> expected;
  } cases[] = {{"T", 2025, 3, q2}, {"T", 2025, 4, q3},       {"T", 2025, 2, q1_late}, {"T", 2025, 1, q4_2024},
               {"T", 2026, 1, q3},  {"T", 2024, 1, q4_2023}, {"T", 2023, 4, std::nullopt},
               {"G", 2025, 0, g2024},    {"G", 2024, 0, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(FindPreviousReport(output, c.type, c.year, c.period), c.expected)
        << c.type << " " << c.year << "/" << c.period;
  }
  (void)q1_early;
  // A missing output folder gives no report rather than an error.
  EXPECT_EQ(FindPreviousReport(output / "nema", "T", 2025, 3), std::nullopt);
}

// The head of a report: its type, year and period.
TEST(PreviousReportTest, ReportHeadFromTheStartOfTheFile) {
  const fs::path folder = fs::path(std::getenv("KALVO_TEMP")) / "heads";
  fs::create_directories(folder);
  const struct {
    const char* text;
    // The first case's " T " is trimmed. An annual header without Razdoblje gives period 0. The
    // case with type X and neither year nor period, and the text that is not XML, give no head.
    std::optional<ReportHead> head;
  } cases[] = {
      {"<PELORIN><Zaglavlje><VrstaIzvjesca> T </VrstaIzvjesca><Godina>2025</Godina>"
       "<Razdoblje>3</Razdoblje></Zaglavlje><A>1</A></PELORIN>",
       ReportHead{"T", 2025, 3}},
      {"<PELORIN><Zaglavlje><VrstaIzvjesca>G</VrstaIzvjesca><Godina>2024</Godina></Zaglavlje>"
       "<A>1</A></PELORIN>",
       ReportHead{"G", 2024, 0}},
      {"<PELORIN><Zaglavlje><VrstaIzvjesca>X</VrstaIzvjesca></Zaglavlje></PELORIN>", std::nullopt},
      {"nije xml", std::nullopt},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path file = folder / (std::to_string(++n) + ".xml");
    WriteFileBytes(file, c.text);
    const std::optional<ReportHead> head = ReadReportHead(file);
    ASSERT_EQ(head.has_value(), c.head.has_value()) << c.text;
    if (!head) continue;
    EXPECT_EQ(head->report_type, c.head->report_type);
    EXPECT_EQ(head->year, c.head->year);
    EXPECT_EQ(head->period, c.head->period);
  }
  // A folder in place of a file gives no head rather than throwing.
  EXPECT_FALSE(ReadReportHead(folder));
}

}  // namespace
}  // namespace kalvo
