// Shared by the golden tests: the demo data's places, masking of the run's variable parts, and
// comparing against (or, with KALVO_UPDATE_GOLDEN=1, writing) the expected files.
#ifndef KALVO_TESTS_CLI_GOLDEN_SUPPORT_H_
#define KALVO_TESTS_CLI_GOLDEN_SUPPORT_H_

#include <filesystem>
#include <string>
#include <vector>

#include "run/run_log.h"
#include "run/run_request.h"

namespace kalvo::testing {

std::filesystem::path DemoPackage();        // build/bin/kalvo.xmb
// build/demo/<name>.<ext>: the demo workbooks as .xls, .xlsx and .ods.
std::filesystem::path DemoWorkbook(const std::string& name, const std::string& ext = "xls");
std::filesystem::path GoldenFolder(const std::string& test_case);  // tests/data/golden/<case>

// The faulty demo workbooks copied into `root` (emptied first, with an empty "out" folder):
// root/PELORIN-FIN-greske.xls and root/PELORIN-DOD-greske.xls.
struct FaultyCopies {
  std::filesystem::path fin;
  std::filesystem::path dod;
};
FaultyCopies CopyFaultyDemo(const std::filesystem::path& root);

// The request of a demo run: report type `type` for period 4 of 2025, institution 12345, the
// demo settings package and hr-HR numbers, the workbooks `fin` and `dod` opened by `office`,
// the report `output`.
RunRequest DemoRequest(const std::string& type, const std::filesystem::path& fin,
                       const std::filesystem::path& dod, const std::filesystem::path& output,
                       SpreadsheetApplication* office);

// The log as text, one line per log line; a piece in another colour than black is preceded by
// "{c=<colour>}".
std::string ColoredLog(const RunLog& log);
// ColoredLog without the colour markers.
std::string StripColors(const std::string& colored);

// Replaces the run's variable parts: `root` -> "<ROOT>", the working database path (the shared
// one or a kalvo-cli run's own) -> "<DB>",
// the log folder's time stamp yyyymmdd-hhnnss -> "<STAMP>".
std::string Mask(std::string text, const std::filesystem::path& root);

// Compares `actual` with the expected file `name` of `folder` (line by line, naming the first
// difference), or writes it when KALVO_UPDATE_GOLDEN is set.
void ExpectGolden(const std::filesystem::path& folder, const std::string& name,
                  const std::string& actual);

}  // namespace kalvo::testing

#endif  // KALVO_TESTS_CLI_GOLDEN_SUPPORT_H_
