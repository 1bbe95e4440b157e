// The marked copies of the faulty demo run, read back through the real office: each gets the
// sheet "Greške" first, listing the findings with links to their cells; the open workbooks and
// the originals keep their sheets.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <memory>

#include "app/cli/cli_view.h"
#include "cli/golden_support.h"
#include "cli/office_environment.h"
#include "common/config.h"
#include "common/number_format.h"
#include "run/error_sheet.h"
#include "run/report_run.h"
#include "sheets/lo_workbook.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

// The rows of the sheet "Greške" of an open copy, by the text of their first nine columns.
std::vector<std::vector<std::string>> ErrorRows(Spreadsheet& copy) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 1;; ++r) {
    std::vector<std::string> row;
    bool any = false;
    for (int c = 1; c <= 9; ++c) {
      row.push_back(copy.CellText(r, c));
      any |= !row.back().empty();
    }
    if (!any) return rows;
    rows.push_back(row);
  }
}

TEST(MarkedCopyTest, CopiesListTheFindingsWithLinksToTheirCells) {
  const fs::path root = fs::path(std::getenv("KALVO_TEMP")) / "marked-copy";
  const auto [fin, dod] = testing::CopyFaultyDemo(root);
  const std::string fin_bytes = ReadFileBytes(fin);

  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  CliView view(log, log, false, false, root / "copies");
  LibreOffice& office = testing::SharedOffice();
  const RunRequest request =
      testing::DemoRequest("T", fin, dod, root / "out" / "T-PELORIN.xml", &office);
  ReportRun run(view);
  RunOutcome outcome = run.RunReport(request);
  ASSERT_EQ(outcome.end, RunEnd::kIncorrect);
  const std::vector<MarkedCopy> saved = view.SaveMarkedCopies(outcome.findings);
  std::fclose(log);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].workbook, "FIN");
  EXPECT_EQ(saved[1].workbook, "DOD");

  for (bool is_fin : {true, false}) {
    SCOPED_TRACE(is_fin ? "FIN" : "DOD");
    Spreadsheet& open = is_fin ? *run.fin_spreadsheet() : *run.dod_spreadsheet();
    const int open_sheets = open.SheetCount();
    std::unique_ptr<Spreadsheet> copy = office.Open(saved[is_fin ? 0 : 1].file);
    auto* lo = dynamic_cast<LoWorkbook*>(copy.get());
    ASSERT_NE(lo, nullptr);
    // The guide is the copy's first sheet; the workbook's own sheets follow unchanged, and the
    // open workbook never held it.
    ASSERT_EQ(copy->SheetCount(), open_sheets + 1);
    EXPECT_EQ(open.SheetCount(), open_sheets);
    EXPECT_EQ(copy->SheetName(1), "Greške");
    for (int i = 1; i <= open_sheets; ++i) EXPECT_EQ(copy->SheetName(i + 1), open.SheetName(i));

    copy->SelectSheet(1);
    const auto rows = ErrorRows(*copy);
    std::set<std::string> names;
    for (int i = 1; i <= open_sheets; ++i) names.insert(open.SheetName(i));
    const GuideSheet expected = ErrorSheet(outcome.findings, is_fin, names);
    ASSERT_EQ(rows.size(), expected.rows.size());
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Broj", "Vrsta", "Pozicija", "Radna knjiga",
                                                 "Sheet", "Ćelija", "Vrijednost", "Poruka",
                                                 "Opis"}));
    int links = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
      const GuideCell& reference = expected.rows[r][5];
      for (int c = 0; c < 9; ++c) EXPECT_EQ(rows[r][c], expected.rows[r][c].text) << r << "," << c;
      if (!reference.HasLink()) continue;
      ++links;
      copy->SelectSheet(1);
      const std::string formula = lo->CellFormula(static_cast<int>(r) + 1, 6);
      EXPECT_EQ(formula, GuideLinkFormula(reference));
      // The link names a cell of the copy that shows what the run read there.
      int target = 0;
      for (int i = 1; i <= copy->SheetCount(); ++i) {
        if (copy->SheetName(i) == reference.link_sheet) target = i;
      }
      ASSERT_GT(target, 1) << reference.link_sheet;
      copy->SelectSheet(target);
      if (!rows[r][6].empty()) {
        EXPECT_EQ(copy->CellText(reference.link_row, reference.link_column), rows[r][6]);
      }
    }
    EXPECT_GT(links, 0);
  }
  // The faulty FIN workbook's bad value of AOP 010 is listed with a link to its cell.
  const GuideSheet fin_sheet = ErrorSheet(outcome.findings, true, {"1. Bilanca", "2. RDG"});
  bool listed = false;
  for (const auto& row : fin_sheet.rows) {
    if (row[2].text == "KratkotrajnaFinancijskaImovina" && row[1].text == "Vrijednost pozicije") {
      listed = row[5].HasLink() && row[5].link_sheet == "1. Bilanca" && row[6].text == "500.000,000";
    }
  }
  EXPECT_TRUE(listed);
  EXPECT_EQ(ReadFileBytes(fin), fin_bytes);
}

}  // namespace
}  // namespace kalvo
