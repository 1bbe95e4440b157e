#include "app/cli/cli_commands.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/cli/cli_view.h"
#include "app/cli/interrupt.h"
#include "common/config.h"
#include "common/folders.h"
#include "common/local_time.h"
#include "common/number_format.h"
#include "run/report_run.h"
#include "run/run_config.h"
#include "settings/package_store.h"
#include "sheets/libre_office.h"

namespace kalvo {
namespace fs = std::filesystem;
namespace {

OfficeOptions OfficeFor(const Config& config) {
  OfficeOptions options;
  options.number_format = NumberFormatFromConfig(config);
  options.headless = true;
  return options;
}

// One report run of `args` with the settings package `package` in an office already started.
int RunOne(const CliArgs& args, const Config& config, const fs::path& package,
           LibreOffice& office) {
  const RunDatabaseFile run_database;  // this run's own working database, removed at its end
  const RunDatabaseConfig database = ReadRunDatabaseConfig(config);
  RunRequest request;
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

  std::optional<fs::path> copies;
  if (args.marked_copies) copies = fs::absolute(*args.marked_copies);
  CliView view(stdout, stderr, isatty(fileno(stdout)) != 0, isatty(fileno(stderr)) != 0, copies);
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
}

// The demo's three runs: folder, report type, workbooks (without ".xls"), expected exit status.
struct DemoRun {
  const char* name;
  const char* type;
  const char* fin;
  const char* dod;
  int expected;
};
constexpr DemoRun kDemoRuns[] = {
    {"T-cisti", "T", "PELORIN-FIN", "PELORIN-DOD", kExitCorrect},
    {"G-cisti", "G", "PELORIN-FIN", "PELORIN-DOD", kExitCorrect},
    {"T-greske", "T", "PELORIN-FIN-greske", "PELORIN-DOD-greske", kExitIncorrect},
};

}  // namespace

int RunCommand(const CliArgs& args) {
  try {
    const InstallLayout layout = ProgramLayout();
    const Config config = LoadConfig(layout);
    const fs::path package = FindSettingsPackage(args.settings, config, layout.data_folder).path;
    LibreOffice office(OfficeFor(config));
    return RunOne(args, config, package, office);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalvo-cli: %s\n", e.what());
    return kExitStopped;
  }
}

int DemoCommand(const CliArgs& args) {
  try {
    const InstallLayout layout = ProgramLayout();
    const fs::path folder = fs::absolute(args.target);
    const fs::path package = layout.data_folder / "kalvo.xmb";
    const fs::path demo_config = layout.demo_folder / "demo.ini";
    std::string missing;
    for (const fs::path& needed : {package, demo_config}) {
      if (!fs::is_regular_file(needed)) missing += " " + needed.string();
    }
    for (const DemoRun& run : kDemoRuns) {
      for (const char* book : {run.fin, run.dod}) {
        const fs::path path = layout.demo_folder / (std::string(book) + ".xls");
        if (!fs::is_regular_file(path) && missing.find(path.string()) == std::string::npos) {
          missing += " " + path.string();
        }
      }
    }
    if (!missing.empty()) {
      std::fprintf(stderr, "kalvo-cli: nedostaju podaci za prikaz:%s\n", missing.c_str());
      return kExitStopped;
    }
    // The demo company (name, institution code, number format) over the user's configuration.
    Config config = LoadConfig(layout);
    config.MergeFile(demo_config);
    // The workbooks are copied into the folder: the shipped ones may be read-only, and the user
    // can open the inputs beside the results.
    const fs::path inputs = folder / "radne-knjige";
    fs::create_directories(inputs);
    for (const DemoRun& run : kDemoRuns) {
      for (const char* book : {run.fin, run.dod}) {
        const std::string name = std::string(book) + ".xls";
        fs::copy_file(layout.demo_folder / name, inputs / name,
                      fs::copy_options::overwrite_existing);
        fs::permissions(inputs / name, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add);
      }
    }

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
      fs::create_directories(folder / run.name);
      std::printf("\n=== %s: %s izvještaj, %s\n", run.name,
                  run.type[0] == 'T' ? "tromjesečni" : "godišnji",
                  run.expected == kExitCorrect ? "ispravne radne knjige" : "radne knjige s greškama");
      std::fflush(stdout);
      const int status = RunOne(one, config, package, office);
      std::printf("=== %s: izlazni status %d (očekivano %d)\n", run.name, status, run.expected);
      std::fflush(stdout);
      if (status != run.expected) as_expected = false;
      if (InterruptSignal() != 0) return kExitStopped;
    }
    std::printf("\nRezultati su u mapi %s\n", folder.c_str());
    if (!as_expected) {
      std::fprintf(stderr, "kalvo-cli: prikaz nije završio kako se očekivalo\n");
      return kExitStopped;
    }
    return kExitCorrect;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalvo-cli: %s\n", e.what());
    return kExitStopped;
  }
}

int SettingsCommand(const CliArgs& args) {
  try {
    const InstallLayout layout = ProgramLayout();
    const Config config = LoadConfig(layout);
    const std::string key = PackageKey(config);
    if (args.command == CliCommand::kSettingsInstall) {
      const fs::path target = UserPackagePath();
      PackageVersions versions = InstallSettingsPackage(args.target, key, target);
      std::printf("Paket postavki je provjeren i preuzet: %s\n%s", target.c_str(),
                  DescribeVersions(versions).c_str());
      if (std::string setting = config.Get("SettingsPackage"); !setting.empty()) {
        std::fprintf(stderr,
                     "kalvo-cli: napomena: postavka SettingsPackage (%s) ima prednost pred "
                     "preuzetim paketom\n",
                     setting.c_str());
      }
      return kExitCorrect;
    }
    const PackageChoice choice = FindSettingsPackage(args.settings, config, layout.data_folder);
    std::printf("Paket postavki: %s (%s)\n", choice.path.c_str(), choice.origin.c_str());
    std::fflush(stdout);
    std::printf("%s", DescribeVersions(CheckSettingsPackage(choice.path, key)).c_str());
    return kExitCorrect;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalvo-cli: %s\n", e.what());
    return kExitStopped;
  }
}

}  // namespace kalvo
