// Golden end-to-end runs on the demo data with the real LibreOffice (one office for the whole
// program), the real Firebird and the real libxml2: the run log with its colours, the report, the
// files of the log folder, the coloured cells and the comments, against tests/data/golden/<case>/.
// KALVO_UPDATE_GOLDEN=1 rewrites the expected files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "cli/golden_support.h"
#include "cli/office_environment.h"
#include "cli/recording_spreadsheet.h"
#include "common/config.h"
#include "common/number_format.h"
#include "run/recording_view.h"
#include "run/report_run.h"
#include "run/run_log.h"
#include "settings/settings_tables.h"
#include "sheets/libre_office.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;
using testing::DemoPackage;
using testing::DemoWorkbook;

struct GoldenCase {
  const char* name;
  const char* type;
  const char* fin;
  const char* dod;
  RunEnd end;
  // Changes the request or the loaded settings before the run (optional).
  std::function<void(ReportRun&, RunRequest&, const fs::path& root)> arrange;
  // The workbooks' format. The .xlsx and .ods runs compare with the .xls run's files: their
  // logs name the files with ".xls".
  const char* ext = "xls";
  const char* golden = nullptr;  // the golden folder when it is not `name`'s
};

// Replaces the container with its rows except `filename`.
void DropContainerRow(SettingsTables& settings, const std::string& filename) {
  MemTable& t = settings.kbmMemTable1;
  std::vector<std::pair<std::string, std::string>> rows;
  ContainerTable c = settings.Container();
  for (c.First(); !c.Eof(); c.Next()) {
    if (c.filename() != filename) rows.emplace_back(c.filename(), c.content());
  }
  t.ClearFields();
  t.AddField({"filename", FieldType::kString, 100});
  t.AddField({"content", FieldType::kBlob, 0});
  t.Open();
  for (const auto& [name, content] : rows) {
    t.Append();
    t.SetValue(0, FieldValue(name));
    t.SetValue(1, FieldValue(content));
  }
}

void AddBrokenCheck(SettingsTables& settings) {
  MemTable& t = settings.kbmChecks;
  t.Append();
  t.SetValue(t.FieldIndex("gt"), FieldValue(std::string("")));
  t.SetValue(t.FieldIndex("check_type"), FieldValue(std::string("")));
  t.SetValue(t.FieldIndex("sql_text"), FieldValue(std::string("select nema from nigdje")));
  t.SetValue(t.FieldIndex("var_list"), FieldValue(std::string("DugotrajnaImovina")));
  t.SetValue(t.FieldIndex("formula"), FieldValue(std::string("AOP001 > 0")));
  t.SetValue(t.FieldIndex("descr"), FieldValue(std::string("KP-999 Pokvarena provjera")));
  t.First();
}

// Gives both workbooks a password to modify and makes them read-only files.
void MakeReadOnly(ReportRun&, RunRequest& r, const fs::path&) {
  for (const fs::path& book : {r.fin_path, r.dod_path}) {
    const std::string command = std::string(KALVO_PYTHON3) + " " + KALVO_SOURCE_DIR +
                                "/tests/sheets/make_workbooks.py --modify-password '" +
                                book.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::permissions(book, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
}

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, MatchesTheExpectedFiles) {
  const GoldenCase& c = GetParam();
  ASSERT_TRUE(fs::exists(DemoPackage())) << DemoPackage();
  const fs::path root = fs::path(std::getenv("KALVO_TEMP")) / "golden" / c.name;
  fs::remove_all(root);
  fs::create_directories(root / "out");
  const std::string ext = std::string(".") + c.ext;
  const fs::path fin_path = root / (std::string(c.fin) + ext);
  const fs::path dod_path = root / (std::string(c.dod) + ext);
  fs::copy_file(DemoWorkbook(c.fin, c.ext), fin_path);
  fs::copy_file(DemoWorkbook(c.dod, c.ext), dod_path);
  // The logs name the workbooks; in the expected files with ".xls".
  auto as_xls = [&](std::string text) {
    if (ext == ".xls") return text;
    for (const fs::path& p : {fin_path, dod_path}) {
      fs::path xls = p;
      xls.replace_extension(".xls");
      for (size_t at = text.find(p.string()); at != std::string::npos;
           at = text.find(p.string(), at + 1)) {
        text.replace(at, p.string().size(), xls.string());
      }
    }
    return text;
  };

  testing::MarkRecord marks;
  testing::RecordingApplication app(testing::SharedOffice(), &marks);
  RecordingView view;
  ReportRun run(view);
  RunRequest request = DemoRequest(c.type, fin_path, dod_path,
                                   root / "out" / (std::string(c.type) + "-PELORIN.xml"), &app);
  if (c.arrange) c.arrange(run, request, root);
  const std::string fin_bytes = ReadFileBytes(fin_path);
  const std::string dod_bytes = ReadFileBytes(dod_path);

  RunOutcome outcome = run.RunReport(request);
  const fs::path golden = testing::GoldenFolder(c.golden ? c.golden : c.name);
  const std::string log = testing::ColoredLog(run.log());
  EXPECT_EQ(outcome.end, c.end) << log;

  testing::ExpectGolden(golden, "log.txt", testing::Mask(as_xls(log), root));
  if (fs::exists(request.output_path)) {
    testing::ExpectGolden(golden, "report.xml", ReadFileBytes(request.output_path));
  } else {
    EXPECT_FALSE(fs::exists(golden / "report.xml")) << "the run wrote no report";
  }
  // The log folder: the same files, byte for byte (paths and time stamps masked).
  std::vector<std::string> files;
  if (!outcome.log_folder.empty() && fs::exists(outcome.log_folder)) {
    for (const auto& entry : fs::directory_iterator(outcome.log_folder)) {
      files.push_back(entry.path().filename().string());
    }
  }
  std::sort(files.begin(), files.end());
  std::string listing;
  for (const auto& f : files) {
    listing += f + "\n";
    if (f.size() > 4 && f.substr(f.size() - 4) == ".xsd") continue;  // as in the package
    testing::ExpectGolden(golden, "logs/" + f,
                          testing::Mask(as_xls(ReadFileBytes(outcome.log_folder / f)), root));
  }
  testing::ExpectGolden(golden, "log-folder.txt", listing);

  // Coloured cells and comments, and the comments as the office holds them.
  std::string marked;
  for (const auto& cell : marks.colored) marked += "colour " + cell + "\n";
  for (auto comment : marks.comments) {
    std::string escaped;
    for (char ch : comment) {
      if (ch == '\r') escaped += "\\r";
      else if (ch == '\n') escaped += "\\n";
      else escaped += ch;
    }
    marked += "comment " + escaped + "\n";
  }
  testing::ExpectGolden(golden, "marks.txt", marked);
  // The office holds every comment that was written (it keeps a CR as a paragraph break, LF).
  for (const auto& w : marks.written) {
    Spreadsheet* book = w.tag == "FIN" ? run.fin_spreadsheet() : run.dod_spreadsheet();
    ASSERT_NE(book, nullptr);
    book->SelectSheet(w.sheet);
    std::string expected = w.text;
    std::replace(expected.begin(), expected.end(), '\r', '\n');
    EXPECT_EQ(book->Comment(w.row, w.column), expected)
        << w.tag << " R" << w.row << "C" << w.column;
  }
  std::string counters = "end " + std::to_string(static_cast<int>(outcome.end)) +
                         "\npositions " + std::to_string(outcome.counters.PositionCount) +
                         "\nposition errors " + std::to_string(outcome.counters.PositionErrors) +
                         "\nschema errors " + std::to_string(outcome.counters.SchemaErrors) +
                         "\ncheck errors " + std::to_string(outcome.counters.CheckErrors) +
                         "\nsystem errors " + std::to_string(outcome.counters.SystemErrors) +
                         "\nunresolved " + std::to_string(outcome.counters.Unresolved) + "\n";
  testing::ExpectGolden(golden, "outcome.txt", counters);
  EXPECT_TRUE(view.enabled);
  EXPECT_EQ(ReadFileBytes(fin_path), fin_bytes);  // the originals are never changed
  EXPECT_EQ(ReadFileBytes(dod_path), dod_bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, GoldenTest,
    ::testing::Values(
        GoldenCase{"clean_T", "T", "PELORIN-FIN", "PELORIN-DOD", RunEnd::kCorrect, nullptr},
        GoldenCase{"clean_G", "G", "PELORIN-FIN", "PELORIN-DOD", RunEnd::kCorrect, nullptr},
        GoldenCase{"faulty_T", "T", "PELORIN-FIN-greske", "PELORIN-DOD-greske",
                   RunEnd::kIncorrect, nullptr},
        GoldenCase{"hidden_fin_sheet", "T", "PELORIN-FIN-skriveni", "PELORIN-DOD",
                   RunEnd::kStopped, nullptr},
        GoldenCase{"hidden_dod_sheet", "T", "PELORIN-FIN", "PELORIN-DOD-skriveni",
                   RunEnd::kFailed, nullptr},
        GoldenCase{"protected_sheet", "T", "PELORIN-FIN-zasticeni", "PELORIN-DOD",
                   RunEnd::kStopped, nullptr},
        GoldenCase{"missing_template", "T", "PELORIN-FIN", "PELORIN-DOD", RunEnd::kStopped,
                   [](ReportRun& run, RunRequest& r, const fs::path&) {
                     ASSERT_TRUE(run.LoadSettings(r.package_path, r.package_key));
                     DropContainerRow(run.settings(), "T-PELORIN.xml");
                   }},
        GoldenCase{"unwritable_output", "T", "PELORIN-FIN", "PELORIN-DOD", RunEnd::kStopped,
                   [](ReportRun&, RunRequest& r, const fs::path& root) {
                     WriteFileBytes(root / "zapreka", "x");
                     r.output_path = root / "zapreka" / "T-PELORIN.xml";
                   }},
        GoldenCase{"broken_check", "T", "PELORIN-FIN", "PELORIN-DOD", RunEnd::kIncorrect,
                   [](ReportRun& run, RunRequest& r, const fs::path&) {
                     ASSERT_TRUE(run.LoadSettings(r.package_path, r.package_key));
                     AddBrokenCheck(run.settings());
                   }},
        // The clean and faulty pairs as .xlsx and .ods: the same logs, reports and marks.
        GoldenCase{"clean_T_xlsx", "T", "PELORIN-FIN", "PELORIN-DOD", RunEnd::kCorrect, nullptr,
                   "xlsx", "clean_T"},
        GoldenCase{"clean_G_xlsx", "G", "PELORIN-FIN", "PELORIN-DOD", RunEnd::kCorrect, nullptr,
                   "xlsx", "clean_G"},
        GoldenCase{"faulty_T_xlsx", "T", "PELORIN-FIN-greske", "PELORIN-DOD-greske",
                   RunEnd::kIncorrect, nullptr, "xlsx", "faulty_T"},
        GoldenCase{"clean_T_ods", "T", "PELORIN-FIN", "PELORIN-DOD", RunEnd::kCorrect, nullptr,
                   "ods", "clean_T"},
        GoldenCase{"clean_G_ods", "G", "PELORIN-FIN", "PELORIN-DOD", RunEnd::kCorrect, nullptr,
                   "ods", "clean_G"},
        GoldenCase{"faulty_T_ods", "T", "PELORIN-FIN-greske", "PELORIN-DOD-greske",
                   RunEnd::kIncorrect, nullptr, "ods", "faulty_T"},
        // Workbooks the user may only read: a password to modify, and read-only files. Every
        // mark lands in the open documents all the same.
        GoldenCase{"faulty_T_read_only", "T", "PELORIN-FIN-greske", "PELORIN-DOD-greske",
                   RunEnd::kIncorrect, MakeReadOnly, "xlsx", "faulty_T"}),
    [](const ::testing::TestParamInfo<GoldenCase>& param) { return param.param.name; });

}  // namespace
}  // namespace kalvo
