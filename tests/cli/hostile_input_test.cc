// Hostile inputs through the whole run with the real LibreOffice (one office for the program),
// the real Firebird and the real libxml2: files that are no workbooks, and cells whose text is
// built to break the report (very long, control characters, markup, placeholders, characters
// Windows-1250 cannot hold, a formula error). Every case must end with a clear log line and the
// right outcome, never a crash or a hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>

#include "cli/golden_support.h"
#include "cli/office_environment.h"
#include "common/config.h"
#include "common/errors.h"
#include "common/number_format.h"
#include "run/recording_view.h"
#include "run/report_run.h"
#include "run/run_log.h"
#include "sheets/libre_office.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

// The clean DOD workbook's source with `replace` applied.
std::string DodSource(const std::function<void(std::string&)>& replace) {
  std::string text = ReadFileBytes(fs::path(KALVO_SOURCE_DIR) / "data" / "demo" / "workbooks" /
                                   "PELORIN-DOD.fods");
  replace(text);
  return text;
}

// Replaces the one occurrence of `from` in `text`.
void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

std::string TextCell(const std::string& text) {
  return "<table:table-cell table:style-name=\"Tekst\" office:value-type=\"string\"><text:p>" +
         text + "</text:p></table:table-cell>";
}

std::string FormulaCell(const std::string& formula) {
  return "<table:table-cell table:formula=\"of:" + formula + "\"/>";
}

struct HostileCase {
  const char* name;
  const char* dod_file;           // the DOD file's name
  std::string (*dod_bytes)();     // its content
  RunEnd end;
  std::vector<std::string> lines;  // log lines the run must show
  std::vector<std::string> report_parts = {};  // texts the saved report must hold
};

std::string EmptyFile() { return ""; }
std::string TextFile() { return "ovo nije radna knjiga\r\n"; }
std::string HostileCells() {
  return DodSource([](std::string& t) {
    ReplaceOnce(t, TextCell("Kvarner Leasing d.o.o.") + "\n    </table:table-row>",
                TextCell(std::string(100000, 'N')) + "\n    </table:table-row>");
    ReplaceOnce(t, TextCell("Ulica Frana Supila 14, 51000 Rijeka"),
                FormulaCell("CHAR(1)&amp;&quot;a&quot;&amp;CHAR(27)&amp;&quot;b&quot;"));
    ReplaceOnce(t, TextCell("Ivana Horvat-Šimić"),
                TextCell("]]&gt;&lt;/OdgovornaOsoba&gt;&lt;x a='&quot;'&gt;"));
    ReplaceOnce(t, TextCell("+385 51 644 210"), TextCell("{Godina}{sif_ust}"));
    ReplaceOnce(t, TextCell("izvjestavanje@kvarner-leasing.hr"), TextCell("😀 ž 中"));
    ReplaceOnce(t,
                "<table:table-cell table:style-name=\"Broj\" office:value-type=\"float\" "
                "office:value=\"48\"/>",
                FormulaCell("1/0"));
    std::string note;
    for (int i = 0; i < 32767; ++i) note += "Ž";
    ReplaceOnce(t,
                TextCell("Napomena uz izvještaj") +
                    "\n     <table:table-cell table:style-name=\"Tekst\" "
                    "office:value-type=\"string\"/>",
                TextCell("Napomena uz izvještaj") + "\n     " + TextCell(note));
  });
}

class HostileInputTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInputTest, EndsWithAClearMessage) {
  const HostileCase& c = GetParam();
  const fs::path root = fs::path(std::getenv("KALVO_TEMP")) / "hostile" / c.name;
  fs::remove_all(root);
  fs::create_directories(root / "out");
  const fs::path dod = root / c.dod_file;
  WriteFileBytes(dod, c.dod_bytes());

  RecordingView view;
  ReportRun run(view);
  RunRequest request = testing::DemoRequest("T", testing::DemoWorkbook("PELORIN-FIN"), dod,
                                             root / "out" / "T-PELORIN.xml",
                                             &testing::SharedOffice());
  request.institution_code = "4471";

  RunOutcome outcome = run.RunReport(request);
  const std::vector<std::string> log = run.log().PlainLines();
  const std::string all = ::testing::PrintToString(log);
  EXPECT_EQ(outcome.end, c.end) << all;
  for (const std::string& line : c.lines) {
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line << "\n" << all;
  }
  EXPECT_TRUE(view.enabled);
  if (c.end == RunEnd::kIncorrect) {
    EXPECT_EQ(log.back(), "Podaci koje treba provjeriti su u Excelu označeni crvenom bojom!");
    EXPECT_TRUE(fs::exists(request.output_path));
    EXPECT_TRUE(fs::exists(outcome.log_folder / "T-PELORIN.txt"));
    const std::string report = ReadFileBytes(request.output_path);
    for (const std::string& part : c.report_parts) {
      EXPECT_NE(report.find(part), std::string::npos) << part;
    }
  } else {
    EXPECT_FALSE(fs::exists(request.output_path));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileInputTest,
    ::testing::Values(
        // The office would open an empty file as a new, empty workbook.
        HostileCase{"EmptyFile", "prazna.xls", EmptyFile, RunEnd::kStopped, {}},
        HostileCase{"TextFileNamedXls", "tekst.xls", TextFile, RunEnd::kStopped, {}},
        HostileCase{
            "HostileCellTexts", "DOD.fods", HostileCells, RunEnd::kIncorrect,
            {"1. NazivDrustva Greška u Excel podacima (znakovni niz - dužina = 100000) skraćeno "
             "na [100] (po VORNA definiciji):",
             "2. BrojZaposlenih Greška u Excel podacima (cijeli broj):",
             "\t[DOD] [10. Opći podaci] O07 Broj zaposlenih na kraju razdoblja #DIV/0!",
             "3. Napomena Greška u Excel podacima (znakovni niz - dužina = 65534) skraćeno na "
             "[200] (po VORNA definiciji):",
             "PCDATA invalid Char value 1", "PCDATA invalid Char value 27",
             "Ukupan broj grešaka:5", "Izvještaj nije ispravan!"},
            {"<OdgovornaOsoba>]]&gt;&lt;/OdgovornaOsoba&gt;&lt;x a='&quot;'&gt;</OdgovornaOsoba>",
             "<KontaktTelefon>20254471</KontaktTelefon>",
             "<KontaktEmail>😀 ž 中</KontaktEmail>",
             "<BrojZaposlenih></BrojZaposlenih>"}}),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return param.param.name; });

// The messages of the files that are no workbooks name the file and the cause.
TEST(HostileInputMessages, NoWorkbookFilesAreNamed) {
  const fs::path root = fs::path(std::getenv("KALVO_TEMP")) / "hostile" / "messages";
  fs::create_directories(root);
  struct Case {
    const char* file;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"prazna.xls", "", "Datoteka je prazna, nije radna knjiga: "},
      {"tekst.xls", "ovo nije radna knjiga\r\n", "Datoteka nije ispravna radna knjiga: "},
      {"nema.xls", "", "Datoteka ne postoji: "},
  };
  for (const Case& c : cases) {
    const fs::path path = root / c.file;
    fs::remove(path);
    if (std::string(c.file) != "nema.xls") WriteFileBytes(path, c.bytes);
    try {
      testing::SharedOffice().Open(path);
      ADD_FAILURE() << c.file << " was opened";
    } catch (const SpreadsheetError& e) {
      EXPECT_EQ(std::string(e.what()), c.message + path.string());
    }
  }
}

}  // namespace
}  // namespace kalvo
