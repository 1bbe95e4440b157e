// kalvo-cli: the report run without a window, for batch use, scripts and tests.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/cli_args.h"
#include "app/cli/cli_view.h"
#include "app/cli/interrupt.h"
#include "common/config.h"
#include "common/folders.h"
#include "common/number_format.h"
#include "db/working_database.h"
#include "run/report_run.h"
#include "run/run_log.h"
#include "run/run_result_json.h"
#include "sheets/libre_office.h"
#include "text/text_file.h"

namespace {

int CurrentYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// Writes the JSON result to `target` ("-": standard output); false, with a message on standard
// error, when it cannot.
bool WriteResult(const std::string& target, const std::string& json) {
  if (target == "-") {
    const bool ok = std::fwrite(json.data(), 1, json.size(), stdout) == json.size() &&
                    std::fflush(stdout) == 0;
    if (!ok) std::fprintf(stderr, "kalvo-cli: rezultat (JSON) nije ispisan\n");
    return ok;
  }
  try {
    kalvo::WriteFileBytes(target, json);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalvo-cli: rezultat (JSON) nije spremljen (%s): %s\n", target.c_str(),
                 e.what());
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kalvo;
  InstallInterruptHandlers();  // before the database engine installs its own
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = ParseCliArgs(args, &error);
  if (!parsed) {
    std::fprintf(stderr, "kalvo-cli: %s\n\n%s", error.c_str(), CliUsage().c_str());
    return kExitUsage;
  }

  // With the JSON result on standard output, the run log goes to standard error.
  const bool json_to_stdout = parsed->json && *parsed->json == "-";
  std::FILE* log_out = json_to_stdout ? stderr : stdout;
  RunRequest request;
  RunOutcome outcome;
  RunResult result;
  result.program = "kalvo-cli";
  result.started = IsoTimeNow();
  int status = kExitStopped;
  try {
    const std::filesystem::path program_folder = ProgramFolder();
    Config config = LoadConfig(program_folder);

    request.report_type = parsed->report_type;
    request.period = parsed->period;
    request.year = parsed->year.value_or(CurrentYear());
    request.fin_path = std::filesystem::absolute(parsed->fin);
    request.dod_path = std::filesystem::absolute(parsed->dod);
    request.output_path = std::filesystem::absolute(parsed->out);
    request.company_name = parsed->company.value_or(config.Get("CompanyName"));
    request.institution_code = parsed->institution.value_or(config.Get("InstitutionCode"));
    request.options.ColorCells = !parsed->nocolors;
    request.options.CommentCells = !parsed->nocomments;
    request.options.ShowSql = parsed->sql;
    request.package_path =
        parsed->settings ? std::filesystem::path(*parsed->settings) : program_folder / "kalvo.xmb";
    request.package_key = PackageKey(config);
    request.number_format = NumberFormatFromConfig(config);
    request.check_timeout = CheckTimeoutFromConfig(config);

    OfficeOptions office_options;
    office_options.number_format = request.number_format;
    office_options.headless = true;
    LibreOffice office(office_options);
    request.spreadsheets = &office;

    std::optional<std::filesystem::path> copies;
    if (parsed->marked_copies) copies = std::filesystem::absolute(*parsed->marked_copies);
    CliView view(log_out, stderr, isatty(fileno(log_out)) != 0, isatty(fileno(stderr)) != 0,
                 copies);
    {
      ReportRun run(view, DatabaseCredentialsFromConfig(config));
      outcome = run.RunReport(request);
      view.Finish();
      if (InterruptSignal() == 0) result.marked_copies = view.SaveMarkedCopies(outcome.findings);
      result.summary = RunSummary(outcome, run.log());
    }
    status = ExitStatus(outcome.end, view.copies_ok());
    if (InterruptSignal() != 0 && outcome.error.rfind("InterruptError", 0) != 0) {
      // The run ended through another error the interrupt caused (the engine shuts down on it).
      std::fprintf(stderr, "kalvo-cli: izvođenje je prekinuto signalom %s\n",
                   InterruptSignal() == SIGINT ? "SIGINT (Ctrl+C)" : "SIGTERM");
      status = kExitStopped;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalvo-cli: %s\n", e.what());
    outcome.end = RunEnd::kFailed;
    outcome.error = e.what();
    result.summary = e.what();
    status = kExitStopped;
  }
  if (parsed->json) {
    result.request = &request;
    result.outcome = &outcome;
    result.finished = IsoTimeNow();
    result.exit_status = status;
    if (!WriteResult(*parsed->json, RunResultJson(result))) status = kExitStopped;
  }
  return status;
}
