// The cycle a user lives in, with the real office: run, correct a marked workbook, save it, run
// again. The second run's marks must be those of a run on unmarked workbooks with the same
// correction: a cell corrected keeps no mark of the earlier run, and the user's own comments and
// colours stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/cli_view.h"
#include "cli/golden_support.h"
#include "cli/office_environment.h"
#include "common/config.h"
#include "common/number_format.h"
#include "marks/cell_marks.h"
#include "run/report_run.h"
#include "sheets/lo_workbook.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

// The faulty value the user corrects (FIN, "1. Bilanca" D30: a negative amount where only
// positive ones are allowed), and the user's own comment and red fill on another sheet.
constexpr int kCorrectedRow = 30;
constexpr int kCorrectedColumn = 4;
constexpr char kUserNote[] = "Provjeriti s knjigovodstvom";

struct MarkedPair {
  fs::path fin;
  fs::path dod;
};

// Runs the quarterly report on `fin` and `dod` and saves the open, marked workbooks as the user
// would save them (without the guide sheet of kalvo-cli's copies) into `folder`.
MarkedPair RunAndSave(const fs::path& fin, const fs::path& dod, const fs::path& folder) {
  fs::create_directories(folder / "out");
  std::FILE* log = std::tmpfile();
  CliView view(log, log, false, false, folder / "copies");
  const RunRequest request = testing::DemoRequest("T", fin, dod, folder / "out" / "T-PELORIN.xml",
                                                   &testing::SharedOffice());
  ReportRun run(view);
  const RunOutcome outcome = run.RunReport(request);
  std::fclose(log);
  EXPECT_EQ(outcome.end, RunEnd::kIncorrect);
  MarkedPair saved{folder / "FIN.xls", folder / "DOD.xls"};
  run.fin_spreadsheet()->SaveCopy(saved.fin);
  run.dod_spreadsheet()->SaveCopy(saved.dod);
  return saved;
}

LoWorkbook& Lo(std::unique_ptr<Spreadsheet>& book) {
  auto* lo = dynamic_cast<LoWorkbook*>(book.get());
  if (lo == nullptr) throw std::runtime_error("not the office's workbook");
  return *lo;
}

// The FIN workbook `source` with the faulty value corrected and the user's own comment and fill
// added, saved as `target`.
void CorrectFin(const fs::path& source, const fs::path& target) {
  std::unique_ptr<Spreadsheet> book = testing::SharedOffice().Open(source);
  ASSERT_TRUE(ActivateSheet(*book, "1. Bilanca"));
  Lo(book).SetCellFormula(kCorrectedRow, kCorrectedColumn, "615230.45");
  ASSERT_TRUE(ActivateSheet(*book, "2. RDG"));
  book->AddComment(5, 2, kUserNote);
  book->SelectCell(6, 2);
  book->ColorSelection(kErrorColorIndex);
  Lo(book).StoreAs(target, "MS Excel 97");
}

// Every comment of a workbook with its cell's fill, and the fills of the cells the test changed,
// as sorted lines ("2. RDG R5C2 #ff8080: text"); line breaks as "|".
std::vector<std::string> MarksOf(const fs::path& file) {
  std::unique_ptr<Spreadsheet> book = testing::SharedOffice().Open(file);
  LoWorkbook& lo = Lo(book);
  std::vector<CellNote> cells = book->AllComments();
  int balance = 0, income = 0;
  for (int i = 1; i <= book->SheetCount(); ++i) {
    if (book->SheetName(i) == "1. Bilanca") balance = i;
    if (book->SheetName(i) == "2. RDG") income = i;
  }
  if (balance > 0) cells.push_back({balance, kCorrectedRow, kCorrectedColumn, ""});
  if (income > 0) cells.push_back({income, 6, 2, ""});
  std::vector<std::string> lines;
  for (CellNote& cell : cells) {
    for (char& c : cell.text) {
      if (c == '\r' || c == '\n') c = '|';
    }
    book->SelectSheet(cell.sheet);
    char fill[16];
    std::snprintf(fill, sizeof fill, "#%06x", lo.CellBackColor(cell.row, cell.column) & 0xffffff);
    lines.push_back(book->SheetName(cell.sheet) + " R" + std::to_string(cell.row) + "C" +
                    std::to_string(cell.column) + " " + fill + ": " + cell.text);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(CorrectionCycleTest, ARunOnMarkedWorkbooksMarksOnlyItsOwnErrors) {
  const fs::path root = fs::path(std::getenv("KALVO_TEMP")) / "correction-cycle";
  const auto [fin, dod] = testing::CopyFaultyDemo(root / "faulty");

  // The cycle: run, correct the marked workbook and save it, run again.
  const MarkedPair first = RunAndSave(fin, dod, root / "first");
  CorrectFin(first.fin, root / "FIN-corrected-after-marks.xls");
  const MarkedPair cycle = RunAndSave(root / "FIN-corrected-after-marks.xls", first.dod,
                                      root / "cycle");
  // The same correction on the workbook that was never marked.
  CorrectFin(fin, root / "FIN-corrected.xls");
  const MarkedPair fresh = RunAndSave(root / "FIN-corrected.xls", dod, root / "fresh");

  const std::vector<std::string> cycle_fin = MarksOf(cycle.fin);
  EXPECT_EQ(cycle_fin, MarksOf(fresh.fin));
  EXPECT_EQ(MarksOf(cycle.dod), MarksOf(fresh.dod));
  // The corrected cell lost its old mark; the user's note and red fill stayed.
  const std::string corrected = "1. Bilanca R30C4 ";
  const std::string user_fill = "2. RDG R6C2 #ff8080: ";
  const std::string user_note = "2. RDG R5C2 ";
  int corrected_lines = 0;
  bool note = false, fill = false;
  for (const std::string& line : cycle_fin) {
    if (line.rfind(corrected, 0) == 0) {
      ++corrected_lines;
      EXPECT_EQ(line.find("OdgodjenoPlacanjeTroskova"), std::string::npos)
          << "the corrected cell keeps its old mark: " << line;
    }
    note |= line.rfind(user_note, 0) == 0 && line.find(kUserNote) != std::string::npos;
    fill |= line == user_fill;
  }
  EXPECT_EQ(corrected_lines, 1);
  EXPECT_TRUE(note);
  EXPECT_TRUE(fill);
}

}  // namespace
}  // namespace kalvo
