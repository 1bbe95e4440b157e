// The run driver on the in-memory spreadsheet, with the real working database and the real schema
// validator: the branches that real workbooks reach only with difficulty.
#include "run/report_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "run/mini_run.h"
#include "run/mini_settings.h"
#include "run/recording_view.h"
#include "db/working_database.h"
#include "run/run_log.h"
#include "run/swapped_workbooks.h"
#include "settings/settings_tables.h"
#include "sheets/fake_spreadsheet.h"
#include "text/text_file.h"
#include "text/win1250.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;
using testing::AddCheck;
using testing::FillTable;

class ReportRunTest : public testing::MiniRunTest {
 protected:
  std::vector<std::string> Log() const { return run_->log().PlainLines(); }
  // The colour of the first piece of the first log line that starts with `prefix`.
  LogColor ColorOf(const std::string& prefix, std::size_t piece = 0) const {
    for (const auto& line : run_->log().lines()) {
      if (line.Text().rfind(prefix, 0) == 0 && piece < line.pieces.size()) {
        return line.pieces[piece].color;
      }
    }
    ADD_FAILURE() << "no line " << prefix;
    return 999;
  }
  bool HasLine(const std::string& text) const {
    for (const auto& l : Log()) {
      if (l == text) return true;
    }
    return false;
  }
  fs::path LogFolder(const RunOutcome& o) const { return o.log_folder; }
};

const std::string kSep(104, '-');

TEST_F(ReportRunTest, CleanQuarterlyRunWritesEverything) {
  RunOutcome o = run_->RunReport(Request("T"));
  ASSERT_EQ(o.end, RunEnd::kCorrect) << ::testing::PrintToString(Log());
  std::vector<std::string> log = Log();
  ASSERT_FALSE(log.empty());
  log[0] = "<db>";
  const std::string out = (root_ / "out" / "R.xml").string();
  const std::vector<std::string> expected = {
      "<db>",
      "Učitavanje postavki...",
      kSep,
      "Verzije predložaka: XLS 1.0 XSD mini.xsd XSD mini.xsd Provjere 2.0",
      kSep,
      "Učitavanje T-PELORIN.xml...OK",
      "Pokretanje Excela...",
      "Financijski podaci [FIN]:" + (root_ / "FIN.xls").string(),
      "Dodatni podaci [DOD]:" + (root_ / "DOD.xls").string(),
      kSep,
      "Generiranje izvještaja...",
      "    Naziv Error writing variable",
      "    Napomena Error writing variable",
      "Obrađeno pozicija:47",
      "Grešaka:0",
      "Interna provjera:Sve pozicije obrađene.",
      kSep,
      "XSD validacija:",
      "Grešaka: 0",
      kSep,
      "Izvještaj spremljen u datoteku:" + out,
      kSep,
      "Provjera Excel pozicija (formule):",
      "",
      "Grešaka:0",
      "",
      kSep,
      "Izvještaj je ispravan!",
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(ColorOf("Izvještaj je ispravan!"), kLogGreen);
  EXPECT_EQ(ColorOf("    Naziv"), kLogDarkRed);

  EXPECT_EQ(ReadFileBytes(out),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Izvjestaj>\r\n"
            "  <Godina>2025</Godina>\r\n  <Period>2</Period>\r\n  <Sifra>1234</Sifra>\r\n"
            "  <Iznos>1234.5</Iznos>\r\n  <Broj>12</Broj>\r\n"
            "  <Naziv>Društvo d.o.o.</Naziv>\r\n\r\n"
            "    <VI><O>G1</O><F>1000</F></VI>\r\n  <VI><O>G1</O><F>500</F></VI>\r\n\r\n"
            "    <KR><N>Kredit 1</N><I>2000</I></KR>\r\n\r\n</Izvjestaj>\r\n");
  const fs::path logs = LogFolder(o);
  EXPECT_EQ(logs.parent_path(), root_ / "out" / "logs");
  EXPECT_EQ(logs.filename().string().size(), 16u);  // yyyymmdd-hhnnssT
  EXPECT_EQ(logs.filename().string().back(), 'T');
  EXPECT_EQ(ReadFileBytes(logs / "T-PELORIN.xml"), ReadFileBytes(out));
  EXPECT_TRUE(fs::exists(logs / "mini.xsd"));
  EXPECT_TRUE(fs::exists(logs / "mini-liste.xsd"));
  EXPECT_TRUE(fs::exists(root_ / "out" / "mini.xsd"));
  EXPECT_TRUE(fs::exists(root_ / "out" / "mini-liste.xsd"));
  std::string saved_log = ReadFileBytes(logs / "T-PELORIN.txt");
  EXPECT_NE(saved_log.find("U\xe8itavanje postavki...\r\n"), std::string::npos);
  const std::string last = "Izvje\x9a" "taj je ispravan!\r\n";
  ASSERT_GE(saved_log.size(), last.size());
  EXPECT_EQ(saved_log.substr(saved_log.size() - last.size()), last);
  std::string detail = ReadFileBytes(logs / "T-PELORINdetaljno.txt");
  EXPECT_EQ(detail,
            "Iznos\t[FIN] [Bilanca] AOP 001 Iznos\t 1234.5\r\n"
            "Broj\t[FIN] [Bilanca] Broj zaposlenih\t 12\r\n"
            "Naziv\t[DOD] [Podaci] Naziv dru\x9a" "tva\t Dru\x9a" "tvo d.o.o.\r\n"
            "Napomena\t[DOD] [Podaci] Napomena\t \r\n");

  EXPECT_TRUE(view_.enabled);
  EXPECT_EQ(view_.shown, 1);
  EXPECT_EQ(view_.paths[0], (logs / "T-PELORIN.txt").string());
  EXPECT_EQ(view_.paths[1], (logs / "T-PELORINdetaljno.txt").string());
  EXPECT_EQ(view_.paths[2], out);
  EXPECT_EQ(view_.progress, view_.progress_max);
  EXPECT_EQ(view_.progress_max, 9 + 4 + 10 * 2);
  EXPECT_EQ(view_.xml_lines.size(), 15u);
  EXPECT_EQ(view_.report_lines.size(), 4u);
  EXPECT_FALSE(fs::exists(root_ / "out" / "R.xml$"));
  // Nothing was marked, nothing coloured.
  EXPECT_FALSE(fin_->ColorAt(2, 2, 2).has_value());
}

TEST_F(ReportRunTest, AnnualRunTakesItsOwnRowsAndChecks) {
  RunOutcome o = run_->RunReport(Request("G"));
  EXPECT_EQ(o.end, RunEnd::kIncorrect);
  EXPECT_EQ(o.counters.CheckErrors, 1);  // the annual-only check yields 0
  EXPECT_EQ(o.counters.PositionErrors, 0);
  std::string report = ReadFileBytes(root_ / "out" / "R.xml");
  EXPECT_NE(report.find("<Period>2</Period>"), std::string::npos);  // also in an annual run
  EXPECT_NE(report.find("<Broj>{Broj}</Broj>"), std::string::npos);
  EXPECT_TRUE(o.counters.Unresolved);
  EXPECT_TRUE(fs::exists(o.log_folder / "G-PELORIN.xml"));
  EXPECT_EQ(o.log_folder.filename().string().back(), 'G');
  EXPECT_TRUE(HasLine("1. Greška - podaci ne odgovaraju specifikaciji:"));
  EXPECT_TRUE(HasLine("K-G samo godišnji"));
  EXPECT_TRUE(HasLine("Ukupan broj grešaka:3"));  // check, schema, placeholder
  EXPECT_TRUE(HasLine("Izvještaj nije ispravan!"));
  EXPECT_TRUE(HasLine("Podaci koje treba provjeriti su u Excelu označeni crvenom bojom!"));
}

TEST_F(ReportRunTest, BadValuesAndFailedChecksAreNumberedColouredMarkedAndCommented) {
  fin_->SetText(2, 2, 2, "-5");     // valid, but check K-1 fails
  fin_->SetText(2, 3, 2, "12,5");   // not a whole number
  dod_->SetText(2, 3, 3, "2.000,00");  // VI row 3 above 1000: line check K-2
  dod_->SetText(2, 4, 3, "abc");       // VI row 4: not a number
  dod_->SetText(2, 4, 2, std::string(101, 'x'));  // {DUMMY} too long: neither counted nor shown
  RunOutcome o = run_->RunReport(Request("T"));
  ASSERT_EQ(o.end, RunEnd::kIncorrect);
  EXPECT_EQ(o.counters.PositionErrors, 2);
  EXPECT_EQ(o.counters.CheckErrors, 2);
  EXPECT_EQ(o.counters.SystemErrors, 0);
  EXPECT_EQ(o.counters.PositionCount, 47);

  // Value errors: the black number, the dark-red name and message, the dark-red cell line.
  EXPECT_TRUE(HasLine("1. IzlozenostPoOsnoviFinancijskogLeasingaEUR Greška u Excel podacima "
                      "(decimalni broj): [abc] [Decimal_TD18_FD2_POS_Z___5]"));
  EXPECT_EQ(ColorOf("1. Izlozenost", 0), kLogBlack);
  EXPECT_EQ(ColorOf("1. Izlozenost", 1), kLogDarkRed);
  EXPECT_TRUE(HasLine("\t[DOD] [12. VI] Financijski leasing abc"));
  EXPECT_TRUE(HasLine("2. Broj Greška u Excel podacima (cijeli broj):"));
  EXPECT_TRUE(HasLine("\t[FIN] [Bilanca] Broj zaposlenih 12,5"));
  EXPECT_TRUE(HasLine("Grešaka:2"));
  EXPECT_EQ(ColorOf("Grešaka:2", 1), kLogDarkRed);

  // Checks: numbered by failures only; description, positions, formula, stored texts.
  EXPECT_TRUE(HasLine("1. Greška - podaci ne odgovaraju specifikaciji:"));
  EXPECT_EQ(ColorOf("1. Greška - podaci", 1), kLogDarkRed);
  EXPECT_TRUE(HasLine("K-1 Iznos mora biti pozitivan"));
  EXPECT_TRUE(HasLine("\tIznos [FIN] [Bilanca] AOP 001 Iznos"));
  EXPECT_TRUE(HasLine("\tIznos > 0 "));
  EXPECT_TRUE(HasLine("\tIznos\t-5"));
  EXPECT_TRUE(HasLine("2. Greška - podaci ne odgovaraju specifikaciji:"));
  EXPECT_TRUE(HasLine("K-2 Izloženost najviše 1000"));
  EXPECT_TRUE(HasLine("Ukupan broj grešaka:6"));  // 2 values, 2 checks, 2 schema errors
  EXPECT_EQ(ColorOf("Ukupan broj"), kLogRed);

  // Colours: the bad cells and the cells of failed checks.
  EXPECT_EQ(fin_->ColorAt(2, 3, 2), kErrorColorIndex);  // Broj
  EXPECT_EQ(fin_->ColorAt(2, 2, 2), kErrorColorIndex);  // Iznos, check K-1
  EXPECT_EQ(dod_->ColorAt(2, 4, 3), kErrorColorIndex);  // VI row 4
  EXPECT_EQ(dod_->ColorAt(2, 3, 3), kErrorColorIndex);  // VI row 3, check K-2
  EXPECT_FALSE(dod_->ColorAt(2, 4, 2).has_value());     // {DUMMY}

  // Comments: the value error's note, the check's message and description after LF LF.
  EXPECT_EQ(fin_->CommentAt(2, 3, 2), "Broj Greška u Excel podacima (cijeli broj):");
  EXPECT_EQ(fin_->CommentAt(2, 2, 2),
            "Greška - podaci ne odgovaraju specifikaciji:\n\nK-1 Iznos mora biti pozitivan");
  EXPECT_EQ(dod_->CommentAt(2, 3, 3),
            "Greška - podaci ne odgovaraju specifikaciji:\n\nK-2 Izloženost najviše 1000");
  EXPECT_TRUE(dod_->CommentAt(2, 4, 3).has_value());
}

TEST_F(ReportRunTest, OptionsOffKeepCellsAndShowSqlShowsTheQuery) {
  fin_->SetText(2, 2, 2, "-5");
  RunRequest r = Request("T");
  r.options.ColorCells = false;
  r.options.CommentCells = false;
  r.options.ShowSql = true;
  RunOutcome o = run_->RunReport(r);
  ASSERT_EQ(o.end, RunEnd::kIncorrect);
  EXPECT_FALSE(fin_->ColorAt(2, 2, 2).has_value());
  EXPECT_FALSE(fin_->CommentAt(2, 2, 2).has_value());
  for (const auto& s : view_.statuses) EXPECT_NE(s.rfind("Komentar ", 0), 0u) << s;
  std::vector<std::string> log = Log();
  auto it = std::find(log.begin(), log.end(), "SQL Query:");
  ASSERT_NE(it, log.end());
  EXPECT_EQ(*(it - 1), "1. ");
  EXPECT_EQ((it + 1)->rfind("select case when", 0), 0u);
  EXPECT_EQ(*(it + 2), "Greška - podaci ne odgovaraju specifikaciji:");
}

TEST_F(ReportRunTest, BrokenCheckQueryIsASystemError) {
  AddCheck(run_->settings(), {"", "", "select nema from nigdje", "Iznos", "x", "K-9 pokvarena"});
  RunOutcome o = run_->RunReport(Request("T"));
  ASSERT_EQ(o.end, RunEnd::kIncorrect);
  EXPECT_EQ(o.counters.CheckErrors, 1);
  EXPECT_EQ(o.counters.SystemErrors, 1);
  EXPECT_EQ(o.counters.TotalErrors(), 1);
  EXPECT_EQ(ColorOf("1. Query failed:", 1), kLogRed);
  EXPECT_TRUE(HasLine("select nema from nigdje"));  // the query after the message's CR
  EXPECT_TRUE(HasLine("Grešaka:1 (od toga sistemskih grešaka: 1)"));
  EXPECT_TRUE(HasLine("Sistemske greške kod izvođenja formula za provjere!"));
  EXPECT_TRUE(HasLine("Kontaktirajte autora programa!"));
  EXPECT_EQ(ColorOf("Kontaktirajte"), kLogRed);
  EXPECT_EQ(fin_->ColorAt(2, 2, 2), kErrorColorIndex);
}

// The position list of a check is bound as a query parameter: a quote in it cannot change the
// listing query.
TEST_F(ReportRunTest, PositionListingTreatsTheListAsText) {
  FillTable(run_->settings().kbmChecks,
            {"gt", "check_type", "sql_text", "var_list", "formula", "descr"},
            {{"", "", "select 0 from rdb$database", "Broj,Iznos", "f1", "K-A"},
             {"", "", "select 0 from rdb$database", "Iznos') or ('1'='1", "f2", "K-B"}});
  RunOutcome o = run_->RunReport(Request("T"));
  ASSERT_EQ(o.counters.CheckErrors, 2);
  std::vector<std::string> log = Log();
  auto first = std::find(log.begin(), log.end(), "\tf1 ");
  ASSERT_NE(first, log.end());
  EXPECT_EQ(*(first + 1), "\tIznos\t1.234,50");
  EXPECT_EQ(*(first + 2), "\tBroj\t12");
  auto second = std::find(log.begin(), log.end(), "\tf2 ");
  ASSERT_NE(second, log.end());
  EXPECT_EQ(*(second + 1), "");  // nothing listed, and no other position
  EXPECT_EQ(*(second + 2), "");
  EXPECT_EQ(*(second + 3), "Grešaka:2");
}

struct GuardedCase {
  const char* name;
  std::function<void(ReportRunTest*, RunRequest&)> arrange;
  std::string expected_line;
  bool spreadsheets_shown;
};

class ReportRunGuardedTest : public ReportRunTest,
                             public ::testing::WithParamInterface<GuardedCase> {
 public:
  static FakeSpreadsheet* Fin(ReportRunTest* t) { return static_cast<ReportRunGuardedTest*>(t)->fin_; }
  static FakeSpreadsheetApplication& App(ReportRunTest* t) {
    return static_cast<ReportRunGuardedTest*>(t)->app_;
  }
  static SettingsTables& Settings(ReportRunTest* t) {
    return static_cast<ReportRunGuardedTest*>(t)->run_->settings();
  }
  static fs::path Root(ReportRunTest* t) { return static_cast<ReportRunGuardedTest*>(t)->root_; }
};

TEST_P(ReportRunGuardedTest, EndsWithItsMessageAndNothingLater) {
  RunRequest r = Request("T");
  GetParam().arrange(this, r);
  RunOutcome o = run_->RunReport(r);
  EXPECT_EQ(o.end, RunEnd::kStopped);
  EXPECT_EQ(Log().back(), GetParam().expected_line) << ::testing::PrintToString(Log());
  EXPECT_EQ(run_->log().lines().back().pieces.back().color, kLogDarkRed);
  EXPECT_TRUE(view_.enabled);
  EXPECT_EQ(view_.shown, GetParam().spreadsheets_shown ? 1 : 0);
  std::error_code ec;  // a name too long to exist
  EXPECT_FALSE(fs::exists(r.output_path, ec));
  if (!o.log_folder.empty()) {
    EXPECT_FALSE(fs::exists(o.log_folder / "T-PELORIN.txt"));
  }
  EXPECT_TRUE(view_.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportRunGuardedTest,
    ::testing::Values(
        GuardedCase{"HiddenSheetBeforeTheWantedOne",
                    [](ReportRunTest* test, RunRequest&) {
                      ReportRunGuardedTest::Fin(test)->SetHidden(1, true);
                    },
                    "GREŠKA: Zaštićen/nevidljiv sheet:FINNaslovna", true},
        GuardedCase{"ProtectedSheet",
                    [](ReportRunTest* test, RunRequest&) {
                      ReportRunGuardedTest::Fin(test)->SetProtected(2, true);
                    },
                    "GREŠKA: Zaštićen/nevidljiv sheet:FINBilanca", true},
        GuardedCase{"NoTemplateForTheType",
                    [](ReportRunTest* test, RunRequest&) {
                      FillTable(ReportRunGuardedTest::Settings(test).kbmMemTable1,
                                {"filename", "content"}, {{"G-PELORIN.xml", "<a/>"}});
                    },
                    "GREŠKA: Neprepoznat tip izvještaja!", false},
        GuardedCase{"WorkbookThatCannotBeOpened",
                    [](ReportRunTest* test, RunRequest& r) {
                      ReportRunGuardedTest::App(test).FailOpen(r.dod_path, "ne mogu");
                    },
                    "Greška kod otvaranja Excel-a (DOD.xls):SpreadsheetError:ne mogu", false},
        GuardedCase{"LogFolderCannotBeMade",
                    [](ReportRunTest* test, RunRequest& r) {
                      fs::path blocker = ReportRunGuardedTest::Root(test) / "datoteka";
                      WriteFileBytes(blocker, "x");
                      r.output_path = blocker / "R.xml";
                    },
                    "Provjerite prava pristupa s administratorom!", false},
        GuardedCase{"OutputCannotBeWritten",
                    [](ReportRunTest* test, RunRequest& r) {
                      // One byte more than a file name may have.
                      r.output_path = ReportRunGuardedTest::Root(test) / "out" /
                                      (std::string(252, 'n') + ".xml");
                    },
                    "Provjerite prava pristupa s administratorom!", false}),
    [](const ::testing::TestParamInfo<GuardedCase>& param) { return param.param.name; });

// An output path that names a folder or a device is refused by the write test: nothing is written
// through it, and what it names is left as it was.
TEST_F(ReportRunTest, OutputPathThatIsNoFileEndsTheRunAtTheWriteTest) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"folder.xml", [](const fs::path& p) { fs::create_directories(p); }},
      {"device.xml", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
  };
  for (const Case& c : cases) {
    RunRequest r = Request("T");
    r.output_path = root_ / "out" / c.name;
    c.make(r.output_path);
    RunOutcome o = run_->RunReport(r);
    EXPECT_EQ(o.end, RunEnd::kStopped) << c.name;
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "Greška kod kreiranja datoteke:" + r.output_path.string(),
                         "Provjerite prava pristupa s administratorom!"}))
        << c.name;
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(r.output_path))) << c.name;
    EXPECT_TRUE(fs::exists(fs::symlink_status(r.output_path))) << c.name;
    EXPECT_FALSE(fs::exists(root_ / "out" / "T-PELORIN-1.3.xsd"));
  }
  EXPECT_TRUE(fs::is_directory(root_ / "out" / "folder.xml"));
}

// A line check yielding rows that no sheet has (below 1, beyond the last row, NULL) marks nothing
// for them; one yielding a flood of rows marks the first 1000 and says so. Neither ends the run.
TEST_F(ReportRunTest, LineCheckRowsOutsideTheSheetOrBeyondTheLimitMarkNothing) {
  FillTable(run_->settings().kbmChecks,
            {"gt", "check_type", "sql_text", "var_list", "formula", "descr"},
            {{"", "LINE1",
              "select 0 from rdb$database union all select -5 from rdb$database union all "
              "select 1048577 from rdb$database union all select null from rdb$database "
              "union all select 4 from rdb$database",
              "IzlozenostPoOsnoviFinancijskogLeasingaEUR", "f", "K-R redci izvan sheeta"},
             {"", "LINE1",
              "select 3 from rdb$types a, rdb$types b where a.rdb$type < 40 and b.rdb$type < 40",
              "IzlozenostPoOsnoviFinancijskogLeasingaEUR", "f", "K-P previše redaka"}});
  RunOutcome o = run_->RunReport(Request("T"));
  ASSERT_EQ(o.end, RunEnd::kIncorrect) << ::testing::PrintToString(Log());
  EXPECT_EQ(o.counters.CheckErrors, 2);
  EXPECT_EQ(o.counters.SystemErrors, 0);
  EXPECT_EQ(dod_->ColorAt(2, 4, 3), kErrorColorIndex);  // the one row of the sheet
  EXPECT_EQ(dod_->ColorAt(2, 3, 3), kErrorColorIndex);
  bool warned = false;
  for (const auto& line : Log()) {
    if (line.rfind("Upozorenje: provjera je vratila ", 0) == 0) {
      warned = true;
      EXPECT_NE(line.find(" redaka; označeno je samo prvih 1000."), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(warned);
  EXPECT_EQ(ColorOf("Upozorenje: provjera je vratila"), kLogDarkRed);
  // Row 3 was yielded more than 1000 times: its note holds the message at most 1000 times.
  std::optional<std::string> note = dod_->CommentAt(2, 3, 3);
  ASSERT_TRUE(note.has_value());
  std::size_t count = 0;
  for (std::size_t at = note->find("Greška - podaci"); at != std::string::npos;
       at = note->find("Greška - podaci", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 1000u);
}

// A failed scalar check naming a line-item position (template row 0, no cell of its own) lists
// it like any other, but neither selects, colours nor comments a cell for it; its ordinary
// positions are marked as usual and the run goes on.
TEST_F(ReportRunTest, AScalarCheckNamingALineItemPositionMarksOnlyCellsOfTheirOwn) {
  FillTable(run_->settings().kbmChecks,
            {"gt", "check_type", "sql_text", "var_list", "formula", "descr"},
            {{"", "", "select 0 from rdb$database",
              "IzlozenostPoOsnoviFinancijskogLeasingaEUR,Iznos", "F + Iznos", "K-S zbroj"},
             {"", "", "select 0 from rdb$database", "Broj", "Broj", "K-T sljedeća"}});
  RunOutcome o = run_->RunReport(Request("T"));
  ASSERT_EQ(o.end, RunEnd::kIncorrect) << ::testing::PrintToString(Log());
  EXPECT_EQ(o.counters.CheckErrors, 2);
  EXPECT_EQ(o.counters.SystemErrors, 0);
  EXPECT_TRUE(HasLine("K-S zbroj"));
  EXPECT_TRUE(HasLine("\tIzlozenostPoOsnoviFinancijskogLeasingaEUR [DOD] [12. VI] Financijski "
                      "leasing "))
      << ::testing::PrintToString(Log());
  EXPECT_EQ(fin_->ColorAt(2, 2, 2), kErrorColorIndex);  // Iznos, its own cell
  EXPECT_EQ(fin_->ColorAt(2, 3, 2), kErrorColorIndex);  // Broj: the next check ran too
  for (int row = 1; row <= 5; ++row) {
    EXPECT_FALSE(dod_->ColorAt(2, row, 3).has_value()) << row;
    EXPECT_FALSE(dod_->CommentAt(2, row, 3).has_value()) << row;
  }
  EXPECT_TRUE(fin_->CommentAt(2, 2, 2).has_value());
}

TEST_F(ReportRunTest, OutputFolderMessagesNameTheFolderAndTheFile) {
  RunRequest r = Request("T");
  r.output_path = root_ / "out" / (std::string(252, 'n') + ".xml");
  EXPECT_EQ(run_->RunReport(r).end, RunEnd::kStopped);
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "Greška kod kreiranja datoteke:" + r.output_path.string(),
                       "Provjerite prava pristupa s administratorom!"}));
}

// A report name of the longest length a file name may have (255 bytes) is accepted.
TEST_F(ReportRunTest, LongestReportNameIsAccepted) {
  RunRequest r = Request("T");
  r.output_path = root_ / "out" / (std::string(251, 'n') + ".xml");
  EXPECT_EQ(run_->RunReport(r).end, RunEnd::kCorrect) << ::testing::PrintToString(Log());
  EXPECT_TRUE(fs::is_regular_file(r.output_path));
}

// Links another user planted in the shared output folder under the names the run writes (the
// report, a schema copy) and in the log folders are replaced, never followed.
TEST_F(ReportRunTest, PlantedLinksAreReplacedNotFollowed) {
  WriteFileBytes(root_ / "victim", "keep");
  const fs::path out = root_ / "out";
  fs::create_symlink(root_ / "victim", out / "R.xml");
  fs::create_symlink(root_ / "victim", out / "mini.xsd");
  RunOutcome o = run_->RunReport(Request("T"));
  ASSERT_EQ(o.end, RunEnd::kCorrect) << ::testing::PrintToString(Log());
  EXPECT_EQ(ReadFileBytes(root_ / "victim"), "keep");
  for (const char* name : {"R.xml", "mini.xsd"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out / name))) << name;
  }
  EXPECT_NE(ReadFileBytes(out / "R.xml").find("<Izvjestaj>"), std::string::npos);
  // Nothing of the run is left under a hidden name.
  for (const auto& entry : fs::directory_iterator(out)) {
    EXPECT_NE(entry.path().filename().string().rfind(".kalvo-", 0), 0u) << entry.path();
  }
}

// A link in place of the log folders that another user made sends nothing there.
TEST_F(ReportRunTest, LogFolderLinkOfAnotherUserIsRefused) {
  fs::create_directories(root_ / "planted");
  fs::create_symlink(root_ / "planted", root_ / "out" / "logs");
  if (lchown((root_ / "out" / "logs").c_str(), 65534, 65534) != 0) {
    GTEST_SKIP() << "only root can give a link to another user";
  }
  RunOutcome o = run_->RunReport(Request("T"));
  EXPECT_EQ(o.end, RunEnd::kStopped);
  EXPECT_EQ(Log().front(), "Greška kod kreiranja mape:" + (root_ / "out" / "logs").string() + "/");
  EXPECT_TRUE(fs::is_empty(root_ / "planted"));
}

TEST_F(ReportRunTest, UnexpectedErrorEndsTheRunVisiblyAndRemovesTheHalfDoneReport) {
  fin_->SetText(2, 2, 2, "-5");         // check K-1 fails and colours FIN's cell...
  fin_->FailOn("ColorSelection");       // ...which fails after the report was saved
  RunRequest r = Request("T");
  RunOutcome o = run_->RunReport(r);
  EXPECT_EQ(o.end, RunEnd::kFailed);
  EXPECT_NE(o.error.find("SpreadsheetError"), std::string::npos);
  EXPECT_EQ(ColorOf("GREŠKA: SpreadsheetError:"), kLogRed);
  EXPECT_TRUE(HasLine("Izvođenje je prekinuto, izvještaj nije dovršen."));
  EXPECT_FALSE(fs::exists(r.output_path));
  EXPECT_FALSE(fs::exists(o.log_folder / "T-PELORIN.xml"));
  EXPECT_FALSE(fs::exists(o.log_folder / "T-PELORIN.txt"));
  EXPECT_TRUE(view_.enabled);
  EXPECT_EQ(view_.shown, 1);
  EXPECT_EQ(view_.shown_fin, run_->fin_spreadsheet());
  ASSERT_EQ(view_.errors.size(), 1u);

  // The next run works normally.
  fin_->ClearFailures();
  fin_->SetText(2, 2, 2, "5");
  EXPECT_EQ(run_->RunReport(r).end, RunEnd::kCorrect);
}

TEST_F(ReportRunTest, MissingHeaderCellEndsTheRunThroughTheGeneralErrorReport) {
  dod_->SetText(2, 1, 1, "");  // "12. VI" without "Oznaka pozicije"
  RunOutcome o = run_->RunReport(Request("T"));
  EXPECT_EQ(o.end, RunEnd::kFailed);
  EXPECT_TRUE(view_.enabled);
  EXPECT_EQ(view_.shown, 1);
  EXPECT_EQ(view_.errors.size(), 1u);
  EXPECT_FALSE(fs::exists(Request("T").output_path));
}

TEST_F(ReportRunTest, SecondRunReusesSettingsAndDatabase) {
  ASSERT_EQ(run_->RunReport(Request("T")).end, RunEnd::kCorrect);
  view_.statuses.clear();
  RunOutcome o = run_->RunReport(Request("T"));
  ASSERT_EQ(o.end, RunEnd::kCorrect);
  EXPECT_EQ(Log()[1], "Učitavanje postavki...");
  EXPECT_NE(std::find(view_.statuses.begin(), view_.statuses.end(), "Postavke učitane"),
            view_.statuses.end());
  EXPECT_EQ(o.counters.PositionCount, 47);  // the tables were emptied, not added to
}

TEST_F(ReportRunTest, MissingSheetIsCountedAndTheNextPositionStillReadsItsOwnSheet) {
  FillTable(run_->settings().kbmTemplate,
            {"nodename", "datatype", "excelfilev", "excelsheet", "excelr", "excelc", "descr",
             "xmlfile", "group_node"},
            {{"Iznos", "Dec2", "FIN", "Bilanca", "2", "2", "Iznos", "", ""},
             {"Nema", "Int", "FIN", "bilanca", "2", "2", "Pogrešan sheet", "", ""},
             {"Broj", "Int", "FIN", "Bilanca", "3", "2", "Broj", "", ""}});
  FillTable(run_->settings().kbmChecks, {"gt", "check_type", "sql_text", "var_list"}, {});
  RunOutcome o = run_->RunReport(Request("T"));
  EXPECT_EQ(o.counters.PositionErrors, 1);
  EXPECT_TRUE(HasLine("Nema:Sheet nije pronađen:bilanca"));
  EXPECT_EQ(ColorOf("Nema:", 1), kLogDarkRed);
  std::string report = ReadFileBytes(Request("T").output_path);
  EXPECT_NE(report.find("<Broj>12</Broj>"), std::string::npos);
  EXPECT_EQ(view_.report_lines[1], "Nema\t[FIN] [bilanca] Pogrešan sheet\t ");
}

// FIN and DOD picked the wrong way round: one warning before the walk, then the walk as always
// (a message for every position whose sheet is missing).
TEST_F(ReportRunTest, SwappedWorkbooksAreNamedOnceBeforeTheWalk) {
  const std::string warning =
      "UPOZORENJE: Radne knjige [FIN] i [DOD] nemaju ni jedan od sheetova koje postavke za nju "
      "očekuju; jesu li datoteke FIN i DOD možda zamijenjene?";
  RunOutcome clean = run_->RunReport(Request("T"));
  ASSERT_EQ(clean.counters.PositionErrors, 0);
  EXPECT_FALSE(HasLine(warning));

  RunRequest swapped = Request("T");
  std::swap(swapped.fin_path, swapped.dod_path);
  RunOutcome o = run_->RunReport(swapped);
  const std::vector<std::string> log = Log();
  auto warned = std::find(log.begin(), log.end(), warning);
  ASSERT_NE(warned, log.end());
  EXPECT_EQ(std::count(log.begin(), log.end(), warning), 1);
  EXPECT_EQ(ColorOf("UPOZORENJE:"), kLogDarkRed);
  auto first_missing = std::find_if(log.begin(), log.end(), [](const std::string& l) {
    return l.find("Sheet nije pronađen:") != std::string::npos;
  });
  ASSERT_NE(first_missing, log.end());
  EXPECT_LT(warned, first_missing);
  EXPECT_GT(o.counters.PositionErrors, 0);
  // The first finding, a warning of its own kind on the warning's line.
  ASSERT_FALSE(o.findings.empty());
  EXPECT_EQ(o.findings[0].kind, FindingKind::kSwappedWorkbooks);
  EXPECT_EQ(o.findings[0].message, warning);
  EXPECT_EQ(o.findings[0].log_line, warned - log.begin());
  EXPECT_TRUE(IsSwappedWorkbooksWarning(warning));
}

TEST_F(ReportRunTest, SchemaNameWithAFolderPartIsRefused) {
  FillTable(run_->settings().kbmMeta, {"xls_ver", "t_xsd", "g_xsd", "T_LISTE", "check_ver"},
            {{"1", "../mini.xsd", "mini.xsd", "mini-liste.xsd", "2"}});
  RunOutcome o = run_->RunReport(Request("T"));
  EXPECT_EQ(o.end, RunEnd::kIncorrect);
  EXPECT_EQ(o.counters.SchemaErrors, 1);
  EXPECT_TRUE(HasLine("GREŠKA: naziv datoteke sheme nije ispravan (dozvoljen je samo naziv "
                      "datoteke, bez mape): ../mini.xsd"));
  EXPECT_FALSE(fs::exists(root_ / "mini.xsd"));
  bool start_error = false;
  for (const auto& l : Log()) start_error |= l.rfind("Greška kod pokretanja validatora (1):", 0) == 0;
  EXPECT_TRUE(start_error);
}

TEST_F(ReportRunTest, SchemaErrorsAreListedWithTheirLines) {
  run_->settings();
  RunRequest r = Request("T");
  r.institution_code = "ABC";  // breaks the companion file's pattern on line 5
  RunOutcome o = run_->RunReport(r);
  EXPECT_EQ(o.counters.SchemaErrors, 1);
  std::vector<std::string> log = Log();
  auto it = std::find(log.begin(), log.end(), "XSD validacija:");
  ASSERT_NE(it, log.end());
  EXPECT_EQ(*(it + 1), "Line:\t5");
  EXPECT_EQ(*(it + 2), "");
  EXPECT_EQ(*(it + 4), "");
  EXPECT_EQ(*(it + 5), "Grešaka:1");
  EXPECT_TRUE(HasLine("Ukupan broj grešaka:1"));
  EXPECT_FALSE(HasLine("Podaci koje treba provjeriti su u Excelu označeni crvenom bojom!"));
}

// A line-item block filled to its end: its first and last rows are read, the row after it is not
// (VI: 50 rows from header row + 2, used when columns 3..6 hold something; KR: 100 rows from
// header row + 4, used when column 2 holds something).
TEST_F(ReportRunTest, LineItemBlocksReadTheirFirstAndLastRowButNotTheNext) {
  struct BlockCase {
    const char* name;
    int sheet;
    int first_row;
    int rows;
    int name_column;
    std::function<std::string(const std::string&, const std::string&)> copy;
  };
  const BlockCase cases[] = {
      {"VI", 2, 3, 50, 1,
       [](const std::string& n, const std::string& a) {
         return "<VI><O>" + n + "</O><F>" + a + "</F></VI>";
       }},
      {"KR", 3, 5, 100, 2,
       [](const std::string& n, const std::string& a) {
         return "<KR><N>" + n + "</N><I>" + a + "</I></KR>";
       }},
  };
  struct RowCase {
    const char* amount;
    bool read;
  };
  auto rows_of = [](const BlockCase& b) {
    const int last = b.first_row + b.rows - 1;
    return std::vector<std::pair<int, RowCase>>{{b.first_row, {"11", true}},
                                                {last, {"22", true}},
                                                {last + 1, {"33", false}}};
  };
  for (const BlockCase& b : cases) {
    for (const auto& [row, r] : rows_of(b)) {
      dod_->SetText(b.sheet, row, b.name_column, "R" + std::to_string(row));
      dod_->SetText(b.sheet, row, 3, std::string(r.amount) + ",00");
    }
  }
  RunOutcome o = run_->RunReport(Request("T"));
  ASSERT_NE(o.end, RunEnd::kFailed) << ::testing::PrintToString(Log());
  const std::string report = ReadFileBytes(root_ / "out" / "R.xml");
  for (const BlockCase& b : cases) {
    for (const auto& [row, r] : rows_of(b)) {
      SCOPED_TRACE(std::string(b.name) + " row " + std::to_string(row));
      const std::string name = "R" + std::to_string(row);
      EXPECT_EQ(report.find(b.copy(name, r.amount)) != std::string::npos, r.read) << report;
      EXPECT_EQ(report.find(name + "<") != std::string::npos, r.read);
    }
  }
}

// A view that fails while the failure is being reported neither escapes the run nor cuts its
// clean-up short: the run still ends as failed, with the controls back and the error reported.
TEST_F(ReportRunTest, FailingViewDuringAFailureStaysInsideTheRun) {
  fin_->SetText(2, 2, 2, "-5");    // check K-1 fails and colours FIN's cell...
  fin_->FailOn("ColorSelection");  // ...which fails after the report was saved
  view_.fail_showing = true;
  RunRequest r = Request("T");
  RunOutcome o = run_->RunReport(r);
  EXPECT_EQ(o.end, RunEnd::kFailed);
  EXPECT_TRUE(view_.enabled);
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_NE(view_.errors[0].find("ColorSelection"), std::string::npos) << view_.errors[0];
}

// A view that records whether the report stands under its name when each log line comes.
class ReportWatchingView : public RecordingView {
 public:
  fs::path report;
  std::vector<std::pair<std::string, bool>> seen;
  void AddLogLine(std::string_view text, LogColor color) override {
    RecordingView::AddLogLine(text, color);
    seen.emplace_back(std::string(text), fs::exists(report));
  }
};

// Until the checks ran and the run log is saved, the report is not under its name: a run killed
// in between leaves no report that looks finished.
TEST_F(ReportRunTest, ReportTakesItsNameOnlyOnceTheRunIsComplete) {
  ReportWatchingView view;
  ReportRun run(view);
  testing::FillMiniSettings(run.settings());
  RunRequest r = Request("T");
  view.report = r.output_path;
  WriteFileBytes(r.output_path, "an earlier run's report");
  ASSERT_EQ(run.RunReport(r).end, RunEnd::kCorrect);
  bool checks_seen = false;
  for (const auto& [line, exists] : view.seen) {
    if (line == "Provjera Excel pozicija (formule):") checks_seen = true;
    if (line == "Izvještaj je ispravan!") break;
    if (line.rfind("Obrađeno pozicija:", 0) == 0 || checks_seen) {
      EXPECT_FALSE(exists) << line;  // the earlier report is gone too: it is not this run's
    }
  }
  EXPECT_TRUE(checks_seen);
  EXPECT_NE(ReadFileBytes(r.output_path).find("<Izvjestaj>"), std::string::npos);
}

// A view that puts a folder with a file in it under the report's name as the verdict is logged:
// the report's final rename (the run's last step, after the run log was saved) then fails.
class LastStepBreakingView : public RecordingView {
 public:
  fs::path report;
  void AddLogLine(std::string_view text, LogColor color) override {
    RecordingView::AddLogLine(text, color);
    if (text == "Izvještaj je ispravan!") {
      fs::create_directories(report / "zauzeto");
    }
  }
};

// A failure after the run log was saved: the saved log ends in the failure, not in the verdict
// of success, and no report of the run stands under its name or in the log folder.
TEST_F(ReportRunTest, FailureAtTheLastStepEndsTheSavedRunLog) {
  LastStepBreakingView view;
  ReportRun run(view);
  testing::FillMiniSettings(run.settings());
  RunRequest r = Request("T");
  view.report = r.output_path;
  const RunOutcome o = run.RunReport(r);
  EXPECT_EQ(o.end, RunEnd::kFailed);
  EXPECT_EQ(o.error.rfind("IoError: Ne mogu premjestiti datoteku ", 0), 0u) << o.error;
  EXPECT_TRUE(fs::is_directory(r.output_path));  // not replaced
  EXPECT_FALSE(fs::exists(o.log_folder / "T-PELORIN.xml"));
  for (const auto& entry : fs::directory_iterator(root_ / "out")) {
    EXPECT_NE(entry.path().filename().string().rfind(".kalvo-", 0), 0u) << entry.path();
  }

  // The saved run log is the whole log of the run, down to the failure (Windows-1250, CR LF).
  const std::string raw = ReadFileBytes(o.log_folder / "T-PELORIN.txt");
  EXPECT_NE(raw.find("\r\nIzvo\xf0" "enje je prekinuto, izvje\x9a" "taj nije dovr\x9a" "en.\r\n"),
            std::string::npos);
  std::vector<std::string> saved = SplitLines(Win1250ToUtf8(raw));
  while (!saved.empty() && saved.back().empty()) saved.pop_back();
  ASSERT_GE(saved.size(), 6u);
  saved[0] = "<db>";
  const std::string error_line = saved[saved.size() - 4];
  saved[saved.size() - 4] = "<error>";
  const std::string out = r.output_path.string();
  const std::vector<std::string> expected = {
      "<db>",
      "Učitavanje postavki...",
      kSep,
      "Verzije predložaka: XLS 1.0 XSD mini.xsd XSD mini.xsd Provjere 2.0",
      kSep,
      "Učitavanje T-PELORIN.xml...OK",
      "Pokretanje Excela...",
      "Financijski podaci [FIN]:" + (root_ / "FIN.xls").string(),
      "Dodatni podaci [DOD]:" + (root_ / "DOD.xls").string(),
      kSep,
      "Generiranje izvještaja...",
      "    Naziv Error writing variable",
      "    Napomena Error writing variable",
      "Obrađeno pozicija:47",
      "Grešaka:0",
      "Interna provjera:Sve pozicije obrađene.",
      kSep,
      "XSD validacija:",
      "Grešaka: 0",
      kSep,
      "Izvještaj spremljen u datoteku:" + out,
      kSep,
      "Provjera Excel pozicija (formule):",
      "",
      "Grešaka:0",
      "",
      kSep,
      "Izvještaj je ispravan!",
      "<error>",
      "Izvođenje je prekinuto, izvještaj nije dovršen.",
      "Nedovršeni izvještaj je obrisan:" + out,
      "Nedovršeni izvještaj je obrisan:" + (o.log_folder / "T-PELORIN.xml").string(),
  };
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(error_line.rfind("GREŠKA: IoError:Ne mogu premjestiti datoteku ", 0), 0u)
      << error_line;
  EXPECT_TRUE(view.enabled);
}

// Checks must never run over an earlier run's rows: a working table that cannot be emptied ends
// the run through the failure path.
TEST_F(ReportRunTest, WorkingTablesThatCannotBeEmptiedEndTheRun) {
  ASSERT_EQ(run_->RunReport(Request("T")).end, RunEnd::kCorrect);
  WorkingDatabase& database = run_->database();
  database.Connect(WorkingDatabasePath());
  std::string message;
  ASSERT_TRUE(database.ExecNonQuery("create exception keep_rows 'redci ostaju'", &message))
      << message;
  ASSERT_TRUE(database.ExecNonQuery(
      "create trigger vars_keep for vars before delete as begin exception keep_rows; end",
      &message))
      << message;
  database.Disconnect();
  RunOutcome o = run_->RunReport(Request("T"));
  EXPECT_EQ(o.end, RunEnd::kFailed);
  EXPECT_NE(o.error.find("redci ostaju"), std::string::npos) << o.error;
  EXPECT_TRUE(HasLine("Izvođenje je prekinuto, izvještaj nije dovršen."));
  EXPECT_FALSE(HasLine("Učitavanje postavki..."));
  EXPECT_TRUE(view_.enabled);
}

// A view that fails at every step of the failure path (the window going away, an interrupt).
class FailingView : public RecordingView {
 public:
  bool failing = false;
  void AddLogLine(std::string_view text, LogColor color) override {
    if (text.rfind("GREŠKA:", 0) == 0) failing = true;
    if (failing) throw std::runtime_error("prikaz ne radi");
    RecordingView::AddLogLine(text, color);
  }
  void ShowStatus(std::string_view text) override {
    if (failing) throw std::runtime_error("prikaz ne radi");
  }
  void EnableControls(bool on) override {
    if (failing) throw std::runtime_error("prikaz ne radi");
  }
  void ShowSpreadsheets(Spreadsheet*, Spreadsheet*) override {
    if (failing) throw std::runtime_error("prikaz ne radi");
  }
  void ReportError(std::string_view) override { throw std::runtime_error("prikaz ne radi"); }
};

TEST_F(ReportRunTest, FailurePathNeverThrowsAndKeepsTheOriginalError) {
  FailingView view;
  ReportRun run(view);
  testing::FillMiniSettings(run.settings());
  fin_->SetText(2, 2, 2, "-5");    // check K-1 fails and colours FIN's cell...
  fin_->FailOn("ColorSelection");  // ...which fails after the report was saved
  RunRequest r = Request("T");
  RunOutcome o;
  ASSERT_NO_THROW(o = run.RunReport(r));
  EXPECT_EQ(o.end, RunEnd::kFailed);
  EXPECT_EQ(o.error.rfind("SpreadsheetError: ", 0), 0u) << o.error;
  EXPECT_FALSE(fs::exists(r.output_path));
}

}  // namespace
}  // namespace kalvo
