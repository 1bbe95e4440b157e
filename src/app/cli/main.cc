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
#include "common/process_environment.h"
#include "common/number_format.h"
#include "db/working_database.h"
#include "run/report_run.h"
#include "sheets/libre_office.h"

namespace {

int CurrentYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kalvo;
  InstallInterruptHandlers();  // before the database engine installs its own
  PrepareProcessEnvironment();  // before anything starts a thread; a folder error shows in the run
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = ParseCliArgs(args, &error);
  if (!parsed) {
    std::fprintf(stderr, "kalvo-cli: %s\n\n%s", error.c_str(), CliUsage().c_str());
    return kExitUsage;
  }

  try {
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
    request.check_timeout = CheckTimeoutFromConfig(config);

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
      ReportRun run(view, DatabaseCredentialsFromConfig(config));
      outcome = run.RunReport(request);
      view.Finish();
    }
    if (view.output_failed()) {
      const bool saved = outcome.end == RunEnd::kCorrect || outcome.end == RunEnd::kIncorrect;
      std::fprintf(stderr, "kalvo-cli: standardni izlaz nije primio dnevnik izvođenja%s%s\n",
                   saved ? "; dnevnik je spremljen u mapi " : "",
                   saved ? outcome.log_folder.c_str() : "");
    }
    if (InterruptSignal() != 0 && outcome.error.rfind("InterruptError", 0) != 0) {
      // The run ended through another error the interrupt caused (the engine shuts down on it).
      std::fprintf(stderr, "kalvo-cli: izvođenje je prekinuto signalom %s\n",
                   SignalName(InterruptSignal()).c_str());
      return kExitStopped;
    }
    return ExitStatus(outcome.end, view.copies_ok());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalvo-cli: %s\n", e.what());
    return kExitStopped;
  }
}
