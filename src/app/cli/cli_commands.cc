#include "app/cli/cli_commands.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/cli_view.h"
#include "app/cli/demo_folder.h"
#include "app/cli/interrupt.h"
#include "common/config.h"
#include "common/folders.h"
#include "common/local_time.h"
#include "common/number_format.h"
#include "common/system_error_text.h"
#include "run/check_preparation.h"
#include "run/report_run.h"
#include "run/run_config.h"
#include "run/run_log.h"
#include "run/run_result_json.h"
#include "settings/package_store.h"
#include "sheets/libre_office.h"
#include "text/new_file.h"
#include "text/text_file.h"

namespace kalvo {
namespace fs = std::filesystem;
namespace {

OfficeOptions OfficeFor(const Config& config) {
  OfficeOptions options;
  options.number_format = NumberFormatFromConfig(config);
  options.headless = true;
  return options;
}

// Writes the JSON result to `target` ("-": standard output). When it cannot, standard error
// says that only the result is missing: the run itself (its report, log folder and exit status)
// stands as it ended.
void WriteResult(const std::string& target, const std::string& json) {
  std::string reason;
  if (target == "-") {
    const bool ok = std::fwrite(json.data(), 1, json.size(), stdout) == json.size() &&
                    std::fflush(stdout) == 0;
    if (ok) return;
    reason = "standardni izlaz ga nije primio";
  } else {
    try {
      WriteFileBytes(target, json);
      return;
    } catch (const std::exception& e) {
      reason = CroatianErrorMessage(e);
    }
  }
  std::fprintf(stderr,
               "kalvo-cli: rezultat (JSON) nije spremljen (%s); izvođenje je završilo kako kaže "
               "izlazni status, nedostaje samo rezultat JSON\n",
               reason.c_str());
}

// One report run of `args` with the settings package `package` in an office already started.
// Fills `request`, `outcome` and `result` (summary and marked copies) for the JSON result.
int RunOne(const CliArgs& args, const Config& config, const fs::path& package,
           LibreOffice& office, RunRequest& request, RunOutcome& outcome, RunResult& result) {
  const RunDatabaseFile run_database;  // this run's own working database, removed at its end
  const RunDatabaseConfig database = ReadRunDatabaseConfig(config);
  request.report_type = args.report_type;
  request.period = args.period;
  request.year = args.year.value_or(CurrentYear());
  request.fin_path = fs::absolute(args.fin);
  request.dod_path = fs::absolute(args.dod);
  request.output_path = fs::absolute(args.out);
  request.company_name = args.company.value_or(config.Get("CompanyName"));
  request.institution_code = args.institution.value_or(config.Get("InstitutionCode"));
  request.options.ColorCells = !args.nocolors;
  request.options.CommentCells = !args.nocomments;
  request.options.ShowSql = args.sql;
  request.package_path = package;
  request.package_key = PackageKey(config);
  request.number_format = NumberFormatFromConfig(config);
  request.check_timeout = database.check_timeout;
  request.database_path = run_database.path();
  request.spreadsheets = &office;

  // With the JSON result on standard output, the run log goes to standard error.
  std::FILE* log_out = args.json && *args.json == "-" ? stderr : stdout;
  std::optional<fs::path> copies;
  if (args.marked_copies) copies = fs::absolute(*args.marked_copies);
  CliView view(log_out, stderr, isatty(fileno(log_out)) != 0, isatty(fileno(stderr)) != 0,
               copies);
  {
    ReportRun run(view, database.credentials);
    outcome = run.RunReport(request);
    view.Finish();
    if (InterruptSignal() == 0) result.marked_copies = view.SaveMarkedCopies(outcome.findings);
    result.summary = RunSummary(outcome, run.log());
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
}

// One report run without a JSON result (the demo's).
int RunOne(const CliArgs& args, const Config& config, const fs::path& package,
           LibreOffice& office) {
  RunRequest request;
  RunOutcome outcome;
  RunResult result;
  return RunOne(args, config, package, office, request, outcome, result);
}

// The demo's three runs: folder, report type, workbooks (without ".xls"), expected exit status.
struct DemoRun {
  const char* name;
  const char* type;
  const char* fin;
  const char* dod;
  int expected;
};
// The folder of the demo's copies of the shipped workbooks.
constexpr char kDemoWorkbookFolder[] = "radne-knjige";

constexpr DemoRun kDemoRuns[] = {
    {"T-cisti", "T", "PELORIN-FIN", "PELORIN-DOD", kExitCorrect},
    {"G-cisti", "G", "PELORIN-FIN", "PELORIN-DOD", kExitCorrect},
    {"T-greske", "T", "PELORIN-FIN-greske", "PELORIN-DOD-greske", kExitIncorrect},
};

}  // namespace

int RunCommand(const CliArgs& args) {
  RunRequest request;
  RunOutcome outcome;
  RunResult result;
  result.program = "kalvo-cli";
  result.started = IsoTimeNow();
  int status = kExitStopped;
  try {
    const InstallLayout layout = ProgramLayout();
    const Config config = LoadConfig(layout);
    const fs::path package = FindSettingsPackage(args.settings, config, layout.data_folder).path;
    LibreOffice office(OfficeFor(config));
    status = RunOne(args, config, package, office, request, outcome, result);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalvo-cli: %s\n", CroatianErrorMessage(e).c_str());
    outcome.end = RunEnd::kFailed;
    outcome.error = CroatianErrorMessage(e);
    result.summary = CroatianErrorMessage(e);
    status = kExitStopped;
  }
  if (args.json) {
    result.request = &request;
    result.outcome = &outcome;
    result.finished = IsoTimeNow();
    result.exit_status = status;
    WriteResult(*args.json, RunResultJson(result));
  }
  return status;
}

namespace {

// What an earlier demo leaves in its folder: the copied workbooks and one folder per run.
std::vector<std::string> DemoEntries() {
  std::vector<std::string> names = {kDemoWorkbookFolder};
  for (const DemoRun& run : kDemoRuns) names.push_back(run.name);
  return names;
}

// The shipped workbooks, copied as new files (a link in their place is replaced, not followed):
// the shipped ones may be read-only, and the user can open the inputs beside the results.
void CopyDemoWorkbooks(const fs::path& from, const fs::path& inputs) {
  for (const DemoRun& run : kDemoRuns) {
    for (const char* book : {run.fin, run.dod}) {
      const std::string name = std::string(book) + ".xls";
      ReplaceFileContent(inputs / name, ReadFileBytes(from / name));
    }
  }
}

// The shipped files the demo needs that are missing, each after a blank.
std::string MissingDemoFiles(const InstallLayout& layout) {
  std::string missing;
  std::error_code ec;
  std::vector<fs::path> needed = {layout.data_folder / "kalvo.xmb",
                                   layout.demo_folder / "demo.ini"};
  for (const DemoRun& run : kDemoRuns) {
    for (const char* book : {run.fin, run.dod}) {
      needed.push_back(layout.demo_folder / (std::string(book) + ".xls"));
    }
  }
  for (const fs::path& path : needed) {
    if (!fs::is_regular_file(path, ec) && missing.find(path.string()) == std::string::npos) {
      missing += " " + path.string();
    }
  }
  return missing;
}

// The three runs in one office; true when each ended as expected. Stops on an interrupt.
bool RunDemoReports(const fs::path& folder, const Config& config, const fs::path& package,
                    const fs::path& inputs) {
  LibreOffice office(OfficeFor(config));
  bool as_expected = true;
  for (const DemoRun& run : kDemoRuns) {
    CliArgs one;
    one.report_type = run.type;
    one.period = 4;
    one.fin = (inputs / (std::string(run.fin) + ".xls")).string();
    one.dod = (inputs / (std::string(run.dod) + ".xls")).string();
    one.out = (folder / run.name / (std::string(run.type) + "-PELORIN.xml")).string();
    one.marked_copies = (folder / run.name / "oznaceno").string();
    MakeDemoSubfolder(folder / run.name, folder);
    MakeDemoSubfolder(folder / run.name / "oznaceno", folder);
    std::printf("\n=== %s: %s izvještaj, %s\n", run.name,
                run.type[0] == 'T' ? "tromjesečni" : "godišnji",
                run.expected == kExitCorrect ? "ispravne radne knjige" : "radne knjige s greškama");
    std::fflush(stdout);
    const int status = RunOne(one, config, package, office);
    std::printf("=== %s: izlazni status %d (očekivano %d)\n", run.name, status, run.expected);
    std::fflush(stdout);
    if (status != run.expected) as_expected = false;
    if (InterruptSignal() != 0) return false;
  }
  return as_expected;
}

}  // namespace

int DemoCommand(const CliArgs& args) {
  try {
    const InstallLayout layout = ProgramLayout();
    const fs::path folder = fs::absolute(args.target).lexically_normal();
    if (const std::string missing = MissingDemoFiles(layout); !missing.empty()) {
      std::fprintf(stderr, "kalvo-cli: nedostaju podaci za prikaz:%s\n", missing.c_str());
      return kExitStopped;
    }
    // The demo company (name, institution code, number format) over the user's configuration.
    Config config = LoadConfig(layout);
    config.MergeFile(layout.demo_folder / "demo.ini");
    PrepareDemoFolder(folder, DemoEntries());
    const fs::path inputs = folder / kDemoWorkbookFolder;
    MakeDemoSubfolder(inputs, folder);
    CopyDemoWorkbooks(layout.demo_folder, inputs);
    const bool as_expected =
        RunDemoReports(folder, config, layout.data_folder / "kalvo.xmb", inputs);
    if (InterruptSignal() != 0) return kExitStopped;
    std::printf("\nRezultati su u mapi %s\n", folder.c_str());
    if (!as_expected) {
      std::fprintf(stderr, "kalvo-cli: prikaz nije završio kako se očekivalo\n");
      return kExitStopped;
    }
    return kExitCorrect;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalvo-cli: %s\n", CroatianErrorMessage(e).c_str());
    return kExitStopped;
  }
}

namespace {

// The note that a SettingsPackage setting keeps the package runs use.
void NoteSettingWins(const Config& config) {
  if (std::string setting = config.Get("SettingsPackage"); !setting.empty()) {
    std::fprintf(stderr,
                 "kalvo-cli: napomena: postavka SettingsPackage (%s) ima prednost pred "
                 "korisničkim paketom\n",
                 setting.c_str());
  }
}

// "settings install FILE [--force]": a package whose checks do not all prepare is refused with
// them listed, unless --force takes it in anyway (the list then goes to standard error).
int InstallPackage(const CliArgs& args, const Config& config) {
  const DatabaseCredentials credentials = ReadRunDatabaseConfig(config).credentials;
  auto vet = [&](SettingsTables& tables) {
    const std::vector<UnpreparedCheck> unprepared = PrepareCheckQueries(tables, credentials);
    if (unprepared.empty()) return;
    const std::string list = DescribeUnpreparedChecks(unprepared);
    if (!args.force) {
      throw PacketError("Paket postavki nije preuzet, dosadašnji ostaje: baza ne prihvaća SQL "
                        "ovih provjera paketa (" + std::to_string(unprepared.size()) + "):\n" +
                        list + "(--force ga preuzima unatoč tome)");
    }
    std::fprintf(stderr,
                 "kalvo-cli: upozorenje: baza ne prihvaća SQL ovih provjera paketa (%zu), u "
                 "svakom izvještaju bit će sistemske greške:\n%s",
                 unprepared.size(), list.c_str());
  };
  const fs::path target = UserPackagePath();
  PackageVersions versions = InstallSettingsPackage(args.target, PackageKey(config), target, vet);
  std::printf("Paket postavki je provjeren i preuzet: %s\n%s", target.c_str(),
              DescribeVersions(versions).c_str());
  std::printf("Dosadašnji paket (ako ga je bilo) vraća se naredbom: kalvo-cli settings restore\n");
  NoteSettingWins(config);
  return kExitCorrect;
}

// "settings restore": the previous user's copy takes the place of the current one.
int RestorePackage(const Config& config) {
  const fs::path target = UserPackagePath();
  PackageVersions versions = RestorePreviousPackage(PackageKey(config), target);
  std::printf("Vraćen je prethodni paket postavki: %s\n%s", target.c_str(),
              DescribeVersions(versions).c_str());
  NoteSettingWins(config);
  return kExitCorrect;
}

}  // namespace

int SettingsCommand(const CliArgs& args) {
  try {
    const InstallLayout layout = ProgramLayout();
    const Config config = LoadConfig(layout);
    if (args.command == CliCommand::kSettingsInstall) return InstallPackage(args, config);
    if (args.command == CliCommand::kSettingsRestore) return RestorePackage(config);
    const PackageChoice choice = FindSettingsPackage(args.settings, config, layout.data_folder);
    std::printf("Paket postavki: %s (%s)\n", choice.path.c_str(), choice.origin.c_str());
    std::fflush(stdout);
    std::printf("%s",
                DescribeVersions(CheckSettingsPackage(choice.path, PackageKey(config))).c_str());
    return kExitCorrect;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalvo-cli: %s\n", CroatianErrorMessage(e).c_str());
    return kExitStopped;
  }
}

}  // namespace kalvo
