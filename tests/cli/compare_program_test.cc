// kalvo-cli compare as a program, on the demo: the clean quarterly report (as the demo run saves
// it) against a copy of itself with two values changed and one line-item row removed; the JSON
// against its schema; the limits from the options and the configuration; reports that cannot be
// compared and usage errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

fs::path Root() {
  fs::path root = fs::path(std::getenv("KALVO_TEMP")) / "compare-program";
  fs::create_directories(root);
  return root;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Runs "kalvo-cli compare" with `args` and the demo package, the configuration file `config`
// (KALVO_CONFIG, empty: none) and a HOME of its own, so no user's configuration counts.
Result Compare(const std::string& args, const std::string& config = "") {
  const fs::path root = Root();
  fs::create_directories(root / "home");
  WriteFileBytes(root / "kalvo.ini", config);
  const fs::path err = root / "compare.err";
  const std::string cmd =
      "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" + Quoted(root / "home") +
      " KALVO_CONFIG=" + Quoted(root / "kalvo.ini") + " " +
      Quoted(fs::path(KALVO_BINARY_DIR) / "bin" / "kalvo-cli") + " compare " + args +
      " --settings " + Quoted(fs::path(KALVO_BINARY_DIR) / "bin" / "kalvo.xmb") + " 2>" +
      Quoted(err);
  Result r;
  std::FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return r;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = ReadFileBytes(err);
  return r;
}

fs::path CleanReport(const std::string& type = "T") {
  return fs::path(KALVO_TEST_DATA) / "golden" / ("clean_" + type) / "report.xml";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The clean report with the cash keyed in thousands, the profit's sign flipped and the loan
// 531.2 left out.
fs::path ChangedReport() {
  std::string xml = ReadFileBytes(CleanReport());
  xml = Replaced(xml, "<NovacUBanciIBlagajni>6873219.55<", "<NovacUBanciIBlagajni>6873.22<");
  xml = Replaced(xml, "<DobitRazdoblja>2203471.7<", "<DobitRazdoblja>-2203471.7<");
  const std::size_t loan = xml.find("<OznakaKredita>531.2<");
  const std::size_t begin = xml.rfind("    <PrimljeniKredit>", loan);
  const std::string end_tag = "</PrimljeniKredit>\r\n";
  const std::size_t end = xml.find(end_tag, loan) + end_tag.size();
  xml.erase(begin, end - begin);
  const fs::path path = Root() / "T-PELORIN-changed.xml";
  WriteFileBytes(path, xml);
  return path;
}

// The table's line of a position, or "" when it has none.
std::string LineOf(const std::string& table, const std::string& position) {
  const std::size_t at = table.find("  " + position + " ");
  if (at == std::string::npos) return "";
  const std::size_t begin = table.rfind('\n', at) + 1;
  return table.substr(begin, table.find('\n', at) - begin);
}

TEST(CompareProgramTest, DemoReportAgainstAChangedCopy) {
  const Result r = Compare(Quoted(CleanReport()) + " " + Quoted(ChangedReport()));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string cash = LineOf(r.out, "NovacUBanciIBlagajni");
  EXPECT_EQ(cash.rfind("!  promjena ", 0), 0u) << r.out;
  for (const char* part : {"6873219.55", "6873.22", "-6866346.33", "-99.9 %",
                           "AOP 011 Novac u banci i blagajni"}) {
    EXPECT_NE(cash.find(part), std::string::npos) << part << " in " << cash;
  }
  const std::string profit = LineOf(r.out, "DobitRazdoblja");
  EXPECT_EQ(profit.rfind("!  promjena predznaka ", 0), 0u) << r.out;
  EXPECT_NE(profit.find("-4406943.4"), std::string::npos) << profit;
  const std::string loan = LineOf(r.out, "KR_531 [OznakaKredita 531.2]");
  EXPECT_EQ(loan.rfind("!  redak uklonjen ", 0), 0u) << r.out;
  EXPECT_NE(loan.find("Panonska banka d.d."), std::string::npos) << loan;
  EXPECT_NE(r.out.find("T 2025., razdoblje 4 (1. 1. – 31. 12. 2025.)"), std::string::npos);
  EXPECT_NE(r.out.find("\nRazlika: 3, označeno (!): 3.\n"), std::string::npos) << r.out;

  // The same report twice: nothing to show, status 0.
  const Result same = Compare(Quoted(CleanReport()) + " " + Quoted(CleanReport()));
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_NE(same.out.find("\nNema razlika.\n"), std::string::npos) << same.out;
}

// Validates `doc` against docs/kalvo-compare.schema.json with python3-jsonschema.
int Validate(const fs::path& doc) {
  const fs::path schema = fs::path(KALVO_SOURCE_DIR) / "docs" / "kalvo-compare.schema.json";
  const fs::path script = Root() / "validate.py";
  WriteFileBytes(script,
                 "import json, sys, jsonschema\n"
                 "schema = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                 "jsonschema.Draft202012Validator.check_schema(schema)\n"
                 "jsonschema.Draft202012Validator(schema).validate(json.load(open(sys.argv[2], "
                 "encoding='utf-8')))\n");
  const std::string cmd = "/usr/bin/python3 " + Quoted(script) + " " + Quoted(schema) + " " +
                          Quoted(doc) + " 2>" + Quoted(Root() / "validate.err");
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(CompareProgramTest, JsonFollowsItsSchema) {
  const Result r =
      Compare(Quoted(CleanReport()) + " " + Quoted(ChangedReport()) + " --json -");
  EXPECT_EQ(r.status, 1);
  // The table goes to standard error when the JSON takes standard output.
  EXPECT_NE(r.err.find("Razlika: 3, označeno (!): 3."), std::string::npos) << r.err;
  WriteFileBytes(Root() / "result.json", r.out);
  EXPECT_EQ(Validate(Root() / "result.json"), 0) << ReadFileBytes(Root() / "validate.err");
  for (const char* part : {"\"kind\": \"changed\"", "\"kind\": \"sign_flipped\"",
                           "\"kind\": \"row_removed\"", "\"block\": \"KR_531\"",
                           "\"change\": \"-6866346.33\"", "\"exit_status\": 1",
                           "\"sheet\": \"1. Bilanca\""}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
  // The validator does refuse a document that breaks the schema.
  std::string broken = r.out;
  broken.replace(broken.find("\"kind\": \""), 9, "\"kind\": \"x");
  WriteFileBytes(Root() / "broken.json", broken);
  EXPECT_NE(Validate(Root() / "broken.json"), 0);
}

TEST(CompareProgramTest, LimitsFromOptionsAndConfiguration) {
  const std::string files = Quoted(CleanReport()) + " " + Quoted(ChangedReport());
  // A minimum amount above the cash's change leaves it unflagged; the sign flip and the removed
  // row stay flagged.
  const Result configured = Compare(files, "[Kalvo]\nCompareMinAmount=7000000\n");
  EXPECT_EQ(configured.status, 1);
  EXPECT_EQ(LineOf(configured.out, "NovacUBanciIBlagajni").rfind("   promjena ", 0), 0u)
      << configured.out;
  EXPECT_NE(configured.out.find("označeno (!): 2."), std::string::npos);
  // The option wins over the setting.
  const Result option = Compare(files + " --min-amount 10000", "CompareMinAmount=7000000\n");
  EXPECT_NE(option.out.find("označeno (!): 3."), std::string::npos) << option.out;
  const Result threshold = Compare(files + " --threshold 99,95");
  EXPECT_NE(threshold.out.find("označeno (!): 2."), std::string::npos) << threshold.out;
  // A setting that is no number stops with its name.
  const Result bad = Compare(files, "CompareThresholdPercent=pola\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("CompareThresholdPercent"), std::string::npos) << bad.err;
}

TEST(CompareProgramTest, ReportsThatCannotBeComparedExit2WithTheReason) {
  WriteFileBytes(Root() / "broken.xml", "<PELORIN><Zaglavlje>");
  const struct {
    std::string args;
    std::string reason;
  } cases[] = {
      {Quoted(CleanReport("T")) + " " + Quoted(CleanReport("G")),
       "Izvještaji nisu iste vrste: T i G"},
      {Quoted(CleanReport()) + " " + Quoted(Root() / "missing.xml"), "Ne mogu čitati datoteku"},
      {Quoted(Root() / "broken.xml") + " " + Quoted(CleanReport()),
       "Datoteka nije ispravan XML"},
  };
  for (const auto& c : cases) {
    const Result r = Compare(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
}

TEST(CompareProgramTest, UsageErrorsExit64) {
  const std::string report = Quoted(CleanReport());
  for (const std::string& args :
       {report, report + " " + report + " " + report, report + " " + report + " --threshold",
        report + " " + report + " --threshold -5", report + " " + report + " --min-amount 1e5",
        report + " " + report + " --nepoznata 1", report + " " + report + " --json " + report}) {
    const Result r = Compare(args);
    EXPECT_EQ(r.status, 64) << args;
    EXPECT_NE(r.err.find("kalvo-cli compare PRETHODNI.xml NOVI.xml"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace kalvo
