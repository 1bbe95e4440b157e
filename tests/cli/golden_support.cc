/*
 * Finds the demo package, workbooks and golden folders under the build and test-data roots, builds
 * the fixed demo run request, and turns a run's log into text the golden files can hold. Mask
 * replaces the paths and time stamps that change from run to run, so that ExpectGolden can compare
 * byte for byte. ExpectGolden then either rewrites the expected file or reports the first line
 * that differs.
 */
#include "cli/golden_support.h"

#include <gtest/gtest.h>

#include <regex>

#include "common/config.h"
#include "common/folders.h"
#include "common/number_format.h"
#include "db/working_database.h"
#include "text/text_file.h"

namespace kalvo::testing {

namespace fs = std::filesystem;

fs::path DemoPackage() { return fs::path(KALVO_BINARY_DIR) / "bin" / "kalvo.xmb"; }

fs::path DemoWorkbook(const std::string& name, const std::string& ext) {
  return fs::path(KALVO_BINARY_DIR) / "demo" / (name + "." + ext);
}

fs::path GoldenFolder(const std::string& test_case) {
  return fs::path(KALVO_TEST_DATA) / "golden" / test_case;
}

RunRequest DemoRequest(const std::string& type, const fs::path& fin, const fs::path& dod,
                       const fs::path& output, SpreadsheetApplication* office) {
  RunRequest request;
  request.report_type = type;
  // Period, year, institution and number format are fixed because the golden logs and reports
  // record them.
  request.period = 4;
  request.year = 2025;
  request.fin_path = fin;
  request.dod_path = dod;
  request.output_path = output;
  request.institution_code = "12345";
  request.package_path = DemoPackage();
  request.package_key = kDefaultPackageKey;
  request.number_format = NumberFormatForLocale("hr-HR");
  request.spreadsheets = office;
  return request;
}

FaultyCopies CopyFaultyDemo(const fs::path& root) {
  fs::remove_all(root);
  fs::create_directories(root / "out");
  FaultyCopies copies{root / "PELORIN-FIN-greske.xls", root / "PELORIN-DOD-greske.xls"};
  fs::copy_file(DemoWorkbook("PELORIN-FIN-greske"), copies.fin);
  fs::copy_file(DemoWorkbook("PELORIN-DOD-greske"), copies.dod);
  return copies;
}

std::string ColoredLog(const RunLog& log) {
  std::string text;
  for (const auto& line : log.lines()) {
    for (const auto& piece : line.pieces) {
      // Black is left unmarked, so a line in the default colour reads as plain text in the golden
      // file.
      if (piece.color != kLogBlack) text += "{c=" + std::to_string(piece.color) + "}";
      text += piece.text;
    }
    text += "\n";
  }
  return text;
}

std::string StripColors(const std::string& colored) {
  return std::regex_replace(colored, std::regex(R"(\{c=[0-9]+\})"), "");
}

std::string Mask(std::string text, const fs::path& root) {
  auto replace = [&text](const std::string& from, const std::string& to) {
    // An empty `from` would match at every position and the loop would never end.
    if (from.empty()) return;
    for (std::size_t p = text.find(from); p != std::string::npos; p = text.find(from, p)) {
      text.replace(p, from.size(), to);
      // Searching resumes after the inserted text, so a replacement that contains `from` is not
      // matched again.
      p += to.size();
    }
  };
  replace(WorkingDatabasePath().string(), "<DB>");
  // A kalvo-cli run's own database: TempFolder()/run-<random>/kalvo-run.fdb.
  text = std::regex_replace(
      text, std::regex(std::regex_replace((TempFolder() / "run-").string(),
                                          std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                       "[A-Za-z0-9]+/kalvo-run\\.fdb"),
      "<DB>");
  replace(root.string(), "<ROOT>");
  return std::regex_replace(text, std::regex(R"(logs/[0-9]{8}-[0-9]{6})"), "logs/<STAMP>");
}

void ExpectGolden(const fs::path& folder, const std::string& name, const std::string& actual) {
  const fs::path path = folder / name;
  // In update mode the actual text becomes the expected file and nothing is compared.
  if (std::getenv("KALVO_UPDATE_GOLDEN") != nullptr) {
    fs::create_directories(path.parent_path());
    WriteFileBytes(path, actual);
    return;
  }
  ASSERT_TRUE(fs::exists(path)) << "no expected file " << path;
  const std::string expected = ReadFileBytes(path);
  if (expected == actual) return;
  std::vector<std::string> e = SplitLines(expected);
  std::vector<std::string> a = SplitLines(actual);
  for (std::size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
    std::string el = i < e.size() ? e[i] : "<none>";
    std::string al = i < a.size() ? a[i] : "<none>";
    if (el != al) {
      ADD_FAILURE() << path << " differs first at line " << (i + 1) << "\n  expected: " << el
                    << "\n  actual:   " << al;
      return;
    }
  }
  // Reached when every split line matches but the bytes still differ.
  ADD_FAILURE() << path << " differs in its line ends or bytes";
}

}  // namespace kalvo::testing
