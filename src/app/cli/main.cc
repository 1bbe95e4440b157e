// kalvo-cli: the report run without a window, for batch use, scripts and tests.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/cli_args.h"
#include "app/cli/cli_view.h"
#include "app/cli/interrupt.h"
#include "common/config.h"
#include "common/folders.h"
#include "common/local_time.h"
#include "common/number_format.h"
#include "run/report_run.h"
#include "run/run_config.h"
#include "sheets/libre_office.h"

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

  try {
    PrepareDatabaseEngine();  // sets the engine's environment before any thread starts
    const RunDatabaseFile run_database;  // this run's own working database, removed at its end
    const std::filesystem::path program_folder = ProgramFolder();
    Config config = LoadConfig(program_folder);

    RunRequest request;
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
    const RunDatabaseConfig database = ReadRunDatabaseConfig(config);
    request.check_timeout = database.check_timeout;
    request.database_path = run_database.path();

    OfficeOptions office_options;
    office_options.number_format = request.number_format;
    office_options.headless = true;
    LibreOffice office(office_options);
    request.spreadsheets = &office;

    std::optional<std::filesystem::path> copies;
    if (parsed->marked_copies) copies = std::filesystem::absolute(*parsed->marked_copies);
    CliView view(stdout, stderr, isatty(fileno(stdout)) != 0, isatty(fileno(stderr)) != 0,
                 copies);
    RunOutcome outcome;
    {
      ReportRun run(view, database.credentials);
      outcome = run.RunReport(request);
      view.Finish();
    }
    if (InterruptSignal() != 0 && outcome.error.rfind("InterruptError", 0) != 0) {
      // The run ended through another error the interrupt caused (the engine shuts down on it).
      std::fprintf(stderr, "kalvo-cli: izvođenje je prekinuto signalom %s\n",
                   InterruptSignal() == SIGINT ? "SIGINT (Ctrl+C)" : "SIGTERM");
      return kExitStopped;
    }
    return ExitStatus(outcome.end, view.copies_ok());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalvo-cli: %s\n", e.what());
    return kExitStopped;
  }
}
