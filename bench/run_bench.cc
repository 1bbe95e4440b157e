// The run benchmark: one report on a large generated settings package and workbooks (3,200
// positions, both line-item blocks full, 420 checks), timed against the floor of the same run's
// unavoidable work: opening both workbooks and reading the same cells through the spreadsheet
// layer, plus executing the same check queries. Prints both side by side, their ratio (goal:
// at most 1.5) and the peak memory of this process and of the office.
//
//   kalvo_run_bench [WORK_FOLDER [REPEATS]]   (default: TempFolder()/run-bench, 1)
//
// The timed run and the floor are each measured REPEATS times and the fastest of each is shown:
// on a shared machine the fastest is the steadiest figure.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "common/config.h"
#include "common/folders.h"
#include "common/number_format.h"
#include "db/engine_environment.h"
#include "db/working_database.h"
#include "run/report_run.h"
#include "run/run_view.h"
#include "run_bench_data.h"
#include "sheets/libre_office.h"
#include "sheets/spreadsheet.h"
#include "tools/package_builder.h"

namespace kalvo::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from a to b as a double, keeping fractions; a later a than b gives a negative
// value.
double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Discards every log, status, progress and display call, so the timed run spends nothing on
// output; only ReportError prints, so a failing run still says why.
class QuietView : public RunView {
 public:
  void ClearLog() override {}
  void AddLogLine(std::string_view, LogColor) override {}
  void AppendLogText(std::string_view, LogColor) override {}
  void ShowStatus(std::string_view) override {}
  void SetProgressMaximum(int) override {}
  void SetProgressPosition(int) override {}
  void EnableControls(bool) override {}
  void ProcessMessages() override {}
  void ShowLogPage() override {}
  void ClearReportText() override {}
  void AddReportLine(std::string_view) override {}
  void ClearXmlText() override {}
  void AppendXmlLines(const std::vector<std::string>&) override {}
  void ShowPaths(const std::string&, const std::string&, const std::string&) override {}
  void ShowSpreadsheets(Spreadsheet*, Spreadsheet*) override {}
  // %.*s with the size is needed because a string_view need not end in a null character.
  void ReportError(std::string_view message) override {
    std::fprintf(stderr, "error: %.*s\n", static_cast<int>(message.size()), message.data());
  }
};

// Peak resident memory of the office processes (soffice.bin) of this user, in MiB.
double OfficePeakMiB() {
  // Sums the high-water marks of all matching processes, so two office processes report the sum of
  // their peaks.
  double peak = 0;
  std::error_code ec;
  // The error_code overload keeps an unreadable /proc from throwing; the loop then runs over
  // nothing and the result is 0.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    // Entries whose comm cannot be read, such as non-process files or processes that just ended,
    // fail the read and are skipped.
    if (!(comm >> name) || name != "soffice.bin") continue;
    std::ifstream status(entry.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      // Lines read like "VmHWM:   524288 kB"; stod skips the blanks and stops at " kB", and
      // dividing by 1024 gives 512 MiB.
      if (line.rfind("VmHWM:", 0) == 0) peak += std::stod(line.substr(6)) / 1024.0;
    }
  }
  return peak;
}

// Rebuilds the work folder, generates and packs the inputs, times one cold run and REPEATS warm
// runs, then REPEATS floors, then one storing pass, and prints the table.
int Main(int argc, char** argv) {
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : TempFolder() / "run-bench";
  // Zero, negative or non-numeric REPEATS (atoi gives 0) becomes 1, so both timing loops run at
  // least once and set run_ms and floor_ms.
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  // Deletes whatever is at the work folder so generation and the run's output start empty.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "out");

  BenchSize size;
  BenchData data = GenerateBenchData(folder, size);
  const std::string key = kDefaultPackageKey;
  // The package is enciphered with the same key the request passes below, so the run can decipher
  // it.
  BuildPackage(data.settings_source, folder / "bench.xmb", key, nullptr);
  std::printf("generated: %d positions, %d line-item cells, %zu checks\n", data.positions,
              data.line_item_cells, data.scalar_checks.size() + data.line_checks.size());

  NumberFormat format = NumberFormatForLocale("hr-HR");
  OfficeOptions office_options;
  // The same format object goes to the office and to the request.
  office_options.number_format = format;
  LibreOffice office(office_options);
  // Started once and shared by every run and floor repeat, so office start-up is counted in
  // neither.
  office.Start();

  RunRequest request;
  request.report_type = "T";
  request.period = 4;
  request.year = 2025;
  request.fin_path = data.fin;
  request.dod_path = data.dod;
  request.output_path = folder / "out" / "T-PELORIN.xml";
  request.institution_code = "9999";
  request.package_path = folder / "bench.xmb";
  request.package_key = key;
  request.number_format = format;
  request.spreadsheets = &office;
  request.options.CommentCells = true;

  QuietView view;
  double first_ms = 0;
  double run_ms = 0;
  RunOutcome outcome;
  {
    // The run object lives only in this block and is destroyed before the floor is measured.
    ReportRun run(view);
    auto t0 = Clock::now();
    outcome = run.RunReport(request);  // loads the package, creates the database
    auto t1 = Clock::now();
    first_ms = Ms(t0, t1);
    // Stops unless the first run gives a correct report, so the times compare the intended work.
    if (outcome.end != RunEnd::kCorrect) {
      std::fprintf(stderr, "the first run did not give a correct report (%d) %s\n",
                   static_cast<int>(outcome.end), outcome.error.c_str());
      return 1;
    }
    for (int r = 0; r < repeats; ++r) {
      t0 = Clock::now();
      outcome = run.RunReport(request);
      t1 = Clock::now();
      // The first repeat seeds run_ms and later ones keep the minimum: 2100, 1980 and 2050 ms give
      // 1980.
      run_ms = r == 0 ? Ms(t0, t1) : std::min(run_ms, Ms(t0, t1));
    }
  }

  // The floor: open, read the same cells, run the same checks.
  double open_ms = 0;
  double read_ms = 0;
  double checks_ms = 0;
  double floor_ms = 0;
  int passed = 0;
  std::vector<std::string> texts;
  std::size_t text_bytes = 0;
  WorkingDatabase database;
  for (int r = 0; r < repeats; ++r) {
    // Counts are reset each repeat, so the printed counts come from the last repeat while the
    // times come from the fastest.
    texts.clear();
    text_bytes = 0;
    passed = 0;
    auto t0 = Clock::now();
    // The workbooks are reopened every repeat and closed when the pointers go out of scope at its
    // end.
    std::unique_ptr<Spreadsheet> fin = office.Open(data.fin);
    std::unique_ptr<Spreadsheet> dod = office.Open(data.dod);
    auto t1 = Clock::now();
    std::map<std::string, int> fin_sheets;
    std::map<std::string, int> dod_sheets;
    // Maps each sheet name to its 1-based index so a cell's sheet can be selected without
    // searching.
    for (auto [book, sheets] : {std::pair{fin.get(), &fin_sheets}, {dod.get(), &dod_sheets}}) {
      for (int i = 1; i <= book->SheetCount(); ++i) (*sheets)[book->SheetName(i)] = i;
    }
    texts.reserve(data.cells.size());
    Spreadsheet* active_book = nullptr;
    std::string active_sheet;
    for (const auto& cell : data.cells) {
      Spreadsheet* book = cell.book == "FIN" ? fin.get() : dod.get();
      // data.cells is generated sheet by sheet, so SelectSheet runs about once per sheet rather
      // than once per cell.
      if (book != active_book || cell.sheet != active_sheet) {
        book->SelectSheet((cell.book == "FIN" ? fin_sheets : dod_sheets)[cell.sheet]);
        active_book = book;
        active_sheet = cell.sheet;
      }
      // The texts are kept so the storing phase inserts exactly what was read.
      texts.push_back(book->CellText(cell.row, cell.column));
      text_bytes += texts.back().size();
    }
    auto t2 = Clock::now();
    database.Connect(WorkingDatabasePath());
    std::string message;
    // The bool result counts as 0 or 1, so passed counts passing checks; line-check rows are
    // collected and thrown away.
    for (const auto& sql : data.scalar_checks) passed += database.RunScalarCheck(sql, &message);
    for (const auto& sql : data.line_checks) {
      std::vector<std::string> rows;
      passed += database.RunLineCheck(sql, &rows, &message);
    }
    auto t3 = Clock::now();
    // The phase times are all taken from the same fastest repeat, so they add up to floor_ms.
    if (r == 0 || Ms(t0, t3) < floor_ms) {
      open_ms = Ms(t0, t1);
      read_ms = Ms(t1, t2);
      checks_ms = Ms(t2, t3);
      floor_ms = Ms(t0, t3);
    }
  }

  // Beyond the floor: the database work every run must do as well, emptying the two tables and
  // storing every cell read (ALL_VARS) and every number (VARS) in one transaction.
  const auto t3 = Clock::now();
  std::string ignored;
  static_cast<void>(database.ExecNonQuery("delete from vars", &ignored));
  static_cast<void>(database.ExecNonQuery("delete from all_vars", &ignored));
  int stored_numbers = 0;
  {
    std::unique_ptr<InsertBatch> inserts = database.PrepareInserts();
    inserts->Begin();
    // Every cell gets the name C<i> and goes to ALL_VARS with its text.
    for (std::size_t i = 0; i < data.cells.size(); ++i) {
      const BenchCell& cell = data.cells[i];
      const std::string name = "C" + std::to_string(i);
      inserts->InsertAllVar({name, "", "", "Decimal_TD18_FD2_POS_Z___5", cell.book, cell.sheet,
                             cell.row, cell.column, texts[i], "", ""});
      const std::string& t = texts[i];
      // Only texts with a digit and nothing but digits, dots, commas and minus signs go to VARS:
      // "1.234,56" qualifies, "VI 3/1" does not.
      if (t.find_first_of("0123456789") != std::string::npos &&
          t.find_first_not_of("0123456789.,-") == std::string::npos) {
        std::string number;
        // Dots are dropped as thousands separators and the comma becomes the decimal point:
        // "1.234,56" gives "1234.56".
        for (char c : t) {
          if (c == ',') number += '.';
          else if (c != '.') number += c;
        }
        // Adding InsertVar's bool counts the stored numbers.
        stored_numbers += inserts->InsertVar({name, number, "", "", -1, -1});
      }
    }
    // One commit for all rows, as a run stores them in one transaction.
    inserts->Commit();
  }
  auto t4 = Clock::now();
  database.Disconnect();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);

  std::printf("\n%-44s %10s\n", "", "ms");
  std::printf("%-44s %10.0f\n", "first run (package load, database creation)", first_ms);
  std::printf("%-44s %10.0f\n", "whole run (second run)", run_ms);
  std::printf("%-44s %10.0f\n", "floor", floor_ms);
  std::printf("%-44s %10.0f\n", "  open both workbooks", open_ms);
  std::printf("%-44s %10.0f   (%zu cells, %zu bytes)\n", "  read the same cells", read_ms,
              data.cells.size(), text_bytes);
  std::printf("%-44s %10.0f   (%d of %zu passed)\n", "  run the same check queries", checks_ms,
              passed, data.scalar_checks.size() + data.line_checks.size());
  // E.g. a 2400 ms run over an 1800 ms floor gives 1.33, inside the goal.
  std::printf("%-44s %10.2f   (goal <= 1.50)\n", "ratio whole run / floor", run_ms / floor_ms);
  const double store_ms = Ms(t3, t4);
  std::printf("%-44s %10.0f   (%zu + %d rows)\n", "storing the same rows (empty + insert)",
              store_ms, data.cells.size(), stored_numbers);
  std::printf("%-44s %10.2f\n", "ratio whole run / (floor + storing)",
              run_ms / (floor_ms + store_ms));
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB.
  std::printf("%-44s %10.1f MiB\n", "peak memory, this process", usage.ru_maxrss / 1024.0);
  std::printf("%-44s %10.1f MiB\n", "peak memory, office (soffice.bin)", OfficePeakMiB());
  std::printf("result of the timed run: %s, %d positions\n",
              outcome.end == RunEnd::kCorrect ? "correct" : "NOT correct",
              outcome.counters.PositionCount);
  return 0;
}

}  // namespace
}  // namespace kalvo::bench

int main(int argc, char** argv) {
  try {
    // The database engine is prepared before Main touches any database; any exception escaping
    // setup or Main is printed with the program name and exits with 1.
    kalvo::PrepareDatabaseEngine();
    return kalvo::bench::Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalvo_run_bench: %s\n", e.what());
    return 1;
  }
}
