// The result of one run as JSON (kalvo-cli --json): what was run, how it ended, its counts and
// every finding. The format is docs/kalvo-result.schema.json; "format_version" changes only when
// a field changes meaning or goes away.
#ifndef KALVO_RUN_RUN_RESULT_JSON_H_
#define KALVO_RUN_RUN_RESULT_JSON_H_

#include <string>
#include <vector>

#include "run/run_request.h"

namespace kalvo {

class RunLog;

inline constexpr int kResultFormatVersion = 1;

// A marked copy of a workbook that the run saved.
struct MarkedCopy {
  std::string workbook;  // "FIN" or "DOD"
  std::string file;
};

struct RunResult {
  const RunRequest* request = nullptr;
  const RunOutcome* outcome = nullptr;
  std::string program;           // "kalvo-cli"
  std::string started;           // ISO 8601 local time with offset
  std::string finished;
  int exit_status = 0;
  std::string summary;           // the line that sums the run up (see RunSummary)
  std::vector<MarkedCopy> marked_copies;
};

// The program's version, as the build names it.
std::string ProgramVersion();

// The summary line of a run: the verdict of a complete run ("Izvještaj je ispravan!" /
// "Izvještaj nije ispravan!"), else the last line of the log that is not empty.
std::string RunSummary(const RunOutcome& outcome, const RunLog& log);

// The time now as ISO 8601 local time with its offset ("2025-03-31T14:05:09+02:00").
std::string IsoTimeNow();

// The JSON document of `result`, UTF-8, ending with a line break.
std::string RunResultJson(const RunResult& result);

}  // namespace kalvo

#endif  // KALVO_RUN_RUN_RESULT_JSON_H_
