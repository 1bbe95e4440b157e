// The findings of a run on the in-memory spreadsheet (real working database and schema
// validator): every kind, with its number, cells, message and the run-log lines it spans.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "findings/finding.h"
#include "run/mini_run.h"
#include "run/mini_settings.h"
#include "run/recording_view.h"
#include "run/report_run.h"
#include "run/run_log.h"
#include "settings/settings_tables.h"
#include "sheets/fake_spreadsheet.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;
using testing::AddCheck;
using testing::FillTable;

// Builds the request in SetUp so a test can change it before Run. Run runs the report and then
// checks how every finding maps onto the run log.
class FindingsTest : public testing::MiniRunTest {
 protected:
  void SetUp() override {
    MiniRunTest::SetUp();
    request_ = Request("T");
  }

  RunOutcome Run() {
    RunOutcome o = run_->RunReport(request_);
    ExpectLogLinesHoldTheMessages(o);
    return o;
  }

  // Every finding's log lines are where the log shows its message.
  void ExpectLogLinesHoldTheMessages(const RunOutcome& o) {
    const std::vector<std::string> log = run_->log().PlainLines();
    for (const auto& f : o.findings) {
      ASSERT_GE(f.log_line, 0) << f.message;
      ASSERT_GT(f.log_line_count, 0) << f.message;
      ASSERT_LE(f.log_line + f.log_line_count, static_cast<int>(log.size())) << f.message;
      std::string lines;
      for (int i = f.log_line; i < f.log_line + f.log_line_count; ++i) lines += log[i] + "\n";
      // Only the first line of a message is looked for inside the span from log_line to log_line +
      // log_line_count. When the message has one line, find returns npos and substr takes it
      // whole.
      const std::string first = f.message.substr(0, f.message.find('\n'));
      EXPECT_NE(lines.find(first), std::string::npos) << f.message << " in\n" << lines;
      // FindingAtLogLine must return this very element of o.findings, compared by address, so no
      // two findings may start on the same log line.
      EXPECT_EQ(FindingAtLogLine(o.findings, f.log_line), &f);
    }
  }

  // Pointers into o.findings, in run order, valid only while o lives.
  static std::vector<const Finding*> OfKind(const RunOutcome& o, FindingKind kind) {
    std::vector<const Finding*> found;
    for (const auto& f : o.findings) {
      if (f.kind == kind) found.push_back(&f);
    }
    return found;
  }

  RunRequest request_;
};

// The FindingCell constructor takes no file, so the path is set afterwards.
FindingCell Cell(const std::string& position, const std::string& tag, const std::string& file,
                 const std::string& sheet, int row, int column) {
  FindingCell cell(position, tag, sheet, row, column);
  cell.file = file;
  return cell;
}

// A run without bad input still reports two store warnings, for Naziv and Napomena, the first
// numbered 0. Naziv sits on DOD/Podaci row 1, column 2, hence B1, and carries the value read
// there.
TEST_F(FindingsTest, CleanRunHasOnlyTheStoreWarnings) {
  RunOutcome o = Run();
  ASSERT_EQ(o.end, RunEnd::kCorrect);
  ASSERT_EQ(o.findings.size(), 2u);
  const Finding& naziv = o.findings[0];
  EXPECT_EQ(naziv.kind, FindingKind::kStoreWarning);
  EXPECT_EQ(naziv.number, 0);
  EXPECT_EQ(naziv.message, "Naziv Error writing variable");
  FindingCell expected = Cell("Naziv", "DOD", (root_ / "DOD.xls").string(), "Podaci", 1, 2);
  expected.Read("Društvo d.o.o.");
  EXPECT_EQ(naziv.Main(), expected);
  EXPECT_EQ(naziv.Main().Reference(), "B1");
  EXPECT_EQ(o.findings[1].message, "Napomena Error writing variable");
}

TEST_F(FindingsTest, BadValuesAndFailedChecksCarryTheirCellsAndNumbers) {
  // Sheet 2 is Bilanca in fin_ and 12. VI in dod_; row 3, column 2 reads as B3.
  fin_->SetText(2, 2, 2, "-5");        // check K-1 fails
  fin_->SetText(2, 3, 2, "12,5");      // not a whole number
  dod_->SetText(2, 3, 3, "2.000,00");  // VI row 3 above 1000: line check K-2
  dod_->SetText(2, 4, 3, "abc");       // VI row 4: not a number
  RunOutcome o = Run();
  ASSERT_EQ(o.end, RunEnd::kIncorrect);
  const std::string fin = (root_ / "FIN.xls").string();
  const std::string dod = (root_ / "DOD.xls").string();

  auto values = OfKind(o, FindingKind::kPositionValue);
  ASSERT_EQ(values.size(), 2u);
  // Value findings are numbered from 1 in run order, with DOD's before FIN's here. Failed checks
  // have their own numbering, again from 1.
  EXPECT_EQ(values[0]->number, 1);
  EXPECT_EQ(values[0]->message,
            "IzlozenostPoOsnoviFinancijskogLeasingaEUR Greška u Excel podacima (decimalni broj): "
            "[abc] [Decimal_TD18_FD2_POS_Z___5]");
  FindingCell vi = Cell("IzlozenostPoOsnoviFinancijskogLeasingaEUR", "DOD", dod, "12. VI", 4, 3);
  vi.Read("abc");
  EXPECT_EQ(values[0]->Main(), vi);
  EXPECT_EQ(values[1]->number, 2);
  EXPECT_EQ(values[1]->message, "Broj Greška u Excel podacima (cijeli broj):");
  EXPECT_EQ(values[1]->Main().Reference(), "B3");
  EXPECT_EQ(values[1]->Main().value, "12,5");
  EXPECT_EQ(values[1]->Main().file, fin);

  auto checks = OfKind(o, FindingKind::kCheckFailed);
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[0]->number, 1);
  EXPECT_EQ(checks[0]->message, "Greška - podaci ne odgovaraju specifikaciji:");
  EXPECT_EQ(checks[0]->description, "K-1 Iznos mora biti pozitivan");
  EXPECT_EQ(checks[0]->formula, "Iznos > 0");
  EXPECT_EQ(checks[0]->cells,
            (std::vector<FindingCell>{Cell("Iznos", "FIN", fin, "Bilanca", 2, 2)}));
  EXPECT_EQ(checks[1]->number, 2);
  EXPECT_EQ(checks[1]->description, "K-2 Izloženost najviše 1000");
  // A line check names the cells of the rows it returned.
  EXPECT_EQ(checks[1]->cells,
            (std::vector<FindingCell>{Cell("IzlozenostPoOsnoviFinancijskogLeasingaEUR", "DOD",
                                           dod, "12. VI", 3, 3)}));
  // The schema errors of the same run (the bad values left the report invalid).
  for (const Finding* f : OfKind(o, FindingKind::kSchema)) EXPECT_GT(f->schema_line, 0);
  // Each schema finding matches one error counted in SchemaErrors.
  EXPECT_EQ(OfKind(o, FindingKind::kSchema).size(),
            static_cast<std::size_t>(o.counters.SchemaErrors));
}

TEST_F(FindingsTest, BrokenCheckQueryIsASystemErrorFinding) {
  // An invalid SQL check does not stop the run. It becomes one kCheckSystemError at the cell of
  // its variable Iznos, Bilanca row 2, column 2, so B2.
  AddCheck(run_->settings(), {"", "", "select nema from nigdje", "Iznos", "x", "K-9 pokvarena"});
  RunOutcome o = Run();
  auto broken = OfKind(o, FindingKind::kCheckSystemError);
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0]->number, 1);
  EXPECT_EQ(broken[0]->message.rfind("Query failed:", 0), 0u) << broken[0]->message;
  EXPECT_EQ(broken[0]->description, "K-9 pokvarena");
  EXPECT_EQ(broken[0]->Main().Reference(), "B2");
}

TEST_F(FindingsTest, MissingSheetAndTheLeftPlaceholderAreFindings) {
  // The template names sheet bilanca while the workbook has Bilanca, and the lookup is exact.
  // Iznos therefore finds no sheet, and its placeholder is left in the report, giving a second
  // finding. Emptying the checks keeps them from adding more findings.
  FillTable(run_->settings().kbmTemplate,
            {"nodename", "datatype", "excelfilev", "excelsheet", "excelr", "excelc", "descr",
             "xmlfile", "group_node"},
            {{"Iznos", "Dec2", "FIN", "bilanca", "2", "2", "Iznos", "", ""}});
  FillTable(run_->settings().kbmChecks, {"gt", "check_type", "sql_text", "var_list"}, {});
  RunOutcome o = Run();
  auto missing = OfKind(o, FindingKind::kSheetNotFound);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0]->message, "Sheet nije pronađen:bilanca");
  EXPECT_EQ(missing[0]->Main(),
            Cell("Iznos", "FIN", (root_ / "FIN.xls").string(), "bilanca", 2, 2));
  auto left = OfKind(o, FindingKind::kUnresolved);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->message, "Greška: nisu obrađene sve pozicije.");
}

TEST_F(FindingsTest, BlockMissingFromTheSettingsIsALineItemBlockFinding) {
  // With no blocks configured, each line-item block yields a finding naming its position and
  // sheet, VI_555 before KR_531.
  FillTable(run_->settings().kbmLineItem, {"node", "vars", "xml"}, {});
  RunOutcome o = Run();
  auto blocks = OfKind(o, FindingKind::kLineItemBlock);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0]->Main().position, "VI_555");
  EXPECT_EQ(blocks[0]->Main().sheet, "12. VI");
  EXPECT_EQ(blocks[1]->Main().position, "KR_531");
  EXPECT_NE(blocks[0]->message.find("nema bloka VI_555"), std::string::npos);
}

TEST_F(FindingsTest, SchemaErrorCarriesItsReportLine) {
  // The resulting message quotes the offending value and has no cells, since the error comes from
  // the report, not from a sheet.
  request_.institution_code = "ABC";  // breaks the companion file's pattern on line 5
  RunOutcome o = Run();
  auto schema = OfKind(o, FindingKind::kSchema);
  ASSERT_EQ(schema.size(), 1u);
  EXPECT_EQ(schema[0]->schema_line, 5);
  EXPECT_NE(schema[0]->message.find("'ABC'"), std::string::npos) << schema[0]->message;
  EXPECT_TRUE(schema[0]->cells.empty());
}

// One early-ending run: arrange changes the fixture before Run. The message is checked as a prefix
// of the last finding's message. Tag and sheet are those of its main cell, empty when it has none.
struct EndCase {
  const char* name;
  std::function<void(FindingsTest*, FakeSpreadsheet& fin, RunRequest&)> arrange;
  RunEnd end;
  FindingKind kind;
  std::string message;
  std::string tag;
  std::string sheet;
};

class FindingsEndTest : public FindingsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FindingsEndTest, RunThatEndsEarlyEndsWithItsFinding) {
  const EndCase& c = GetParam();
  c.arrange(this, *fin_, request_);
  RunOutcome o = Run();
  EXPECT_EQ(o.end, c.end);
  ASSERT_FALSE(o.findings.empty());
  // The finding that ended the run is expected to be the last one.
  const Finding& last = o.findings.back();
  EXPECT_EQ(last.kind, c.kind);
  EXPECT_EQ(last.message.substr(0, c.message.size()), c.message);
  EXPECT_EQ(last.Main().tag, c.tag);
  EXPECT_EQ(last.Main().sheet, c.sheet);
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindingsEndTest,
    ::testing::Values(
        EndCase{"HiddenSheet",
                [](FindingsTest*, FakeSpreadsheet& fin, RunRequest&) { fin.SetHidden(1, true); },
                RunEnd::kStopped, FindingKind::kGuardedEnd,
                "GREŠKA: Zaštićen/nevidljiv sheet:FINNaslovna", "FIN", "Naslovna"},
        EndCase{"LogFolderCannotBeMade",
                [](FindingsTest*, FakeSpreadsheet&, RunRequest& r) {
                  // A plain file takes the place of the output folder, so creating the log folder
                  // inside it fails.
                  const fs::path blocker = r.output_path.parent_path() / "datoteka";
                  WriteFileBytes(blocker, "x");
                  r.output_path = blocker / "R.xml";
                },
                RunEnd::kStopped, FindingKind::kGuardedEnd,
                "Greška kod kreiranja mape:", "", ""},
        EndCase{"UnexpectedError",
                [](FindingsTest*, FakeSpreadsheet& fin, RunRequest&) {
                  fin.SetText(2, 2, 2, "-5");  // a failed check colours the cell...
                  fin.FailOn("ColorSelection");  // ...which fails
                },
                RunEnd::kFailed, FindingKind::kRunFailed, "GREŠKA: SpreadsheetError:", "", ""}),
    [](const ::testing::TestParamInfo<EndCase>& param) { return param.param.name; });

TEST_F(FindingsTest, GuardedEndOfTwoLinesKeepsBoth) {
  const fs::path blocker = root_ / "datoteka";
  WriteFileBytes(blocker, "x");
  request_.output_path = blocker / "R.xml";
  RunOutcome o = Run();
  ASSERT_EQ(o.findings.size(), 1u);
  EXPECT_EQ(o.findings[0].message, "Greška kod kreiranja mape:" + (blocker / "logs").string() +
                                       "/\nProvjerite prava pristupa s administratorom!");
  EXPECT_EQ(o.findings[0].log_line, 0);
  EXPECT_EQ(o.findings[0].log_line_count, 2);
}

}  // namespace
}  // namespace kalvo
