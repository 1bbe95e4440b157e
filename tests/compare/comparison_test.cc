// CompareReports on small report pairs: one case per kind of difference, each pair differing in
// one thing, and the refusal of reports of another type.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "compare/comparison.h"
#include "compare/comparison_text.h"
#include "compare/report_file.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

// Every file of these tests goes in this folder, under the path named by KALVO_TEMP. It is created
// if absent.
fs::path Folder() {
  fs::path folder = fs::path(std::getenv("KALVO_TEMP")) / "comparison";
  fs::create_directories(folder);
  return folder;
}

// A report of `type` whose data part is `body`.
std::string Report(const std::string& body, const std::string& type = "T",
                   const std::string& period = "3") {
  // The body goes into Podaci. The header holds a fixed institution code, the type, the year 2025
  // and the period. The verzija attribute "1.3" is rewritten by a later test.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         "<PELORIN verzija=\"1.3\">\r\n"
         "  <Zaglavlje><SifraUstanove>12345</SifraUstanove><VrstaIzvjesca>" + type +
         "</VrstaIzvjesca><Godina>2025</Godina><Razdoblje>" + period +
         "</Razdoblje></Zaglavlje>\r\n"
         "  <Podaci>" + body + "</Podaci>\r\n</PELORIN>\r\n";
}

// The XML is written to disk and parsed by ReadReportFile, just as a real report would be. Each
// case needs its own name so earlier files are not overwritten.
ReportFile Read(const std::string& name, const std::string& xml) {
  const fs::path path = Folder() / name;
  WriteFileBytes(path, xml);
  return ReadReportFile(path);
}

// Iznos and Stanje are amounts, Naziv a text; block "VI_555" rows are <Red> with the key OIB.
CompareSettings Settings() {
  CompareSettings settings;
  // The fields are description, numeric, fin, sheet, row and column, as the cell test below
  // checks.
  settings.positions["Iznos"] = {"AOP 001 Iznos", true, true, "1. Bilanca", 5, 4};
  settings.positions["Stanje"] = {"AOP 002 Stanje", true, true, "1. Bilanca", 6, 4};
  settings.positions["Naziv"] = {"Naziv društva", false, false, "2. Opći", 3, 2};
  // OIB is not numeric, so an 11-digit code compares as text.
  settings.positions["OIB"] = {"VI stupac 1: OIB", false, false, "12. VI", 7, 1};
  settings.positions["Ime"] = {"VI stupac 2: Naziv", false, false, "12. VI", 7, 2};
  settings.positions["Neto"] = {"VI stupac 3: Neto", true, false, "12. VI", 7, 3};
  // The fields are node, row element, description, elements and keys. Rows of <Red> are matched by
  // OIB.
  settings.blocks.push_back(
      {"VI_555", "Red", "Velike izloženosti", {"OIB", "Ime", "Neto"}, {"OIB"}});
  return settings;
}

std::string Row(const std::string& oib, const std::string& name, const std::string& neto) {
  return "<Red><OIB>" + oib + "</OIB><Ime>" + name + "</Ime><Neto>" + neto + "</Neto></Red>";
}

// These two rows are the baseline of every block case.
const std::string kRows = Row("61572039842", "Adriatic", "4914041.9") +
                          Row("33904182752", "Logistika", "1861754.4");

struct Expected {
  DifferenceKind kind;
  bool flagged;
  // An empty change or percent means the difference has no such value.
  std::string label;  // DifferenceLabel
  std::string change;
  std::string percent;
};

struct Case {
  const char* what;
  std::string previous_body;
  std::string current_body;
  std::vector<Expected> expected;
};

std::vector<Case> Cases() {
  using K = DifferenceKind;
  // The default limits flag a numeric change only when it passes both a percentage and an amount.
  // For example, 41236.78 to 41236780.5 changes by 41195543.72, which is 999 times the old value,
  // giving +99900.0 %. A row change of 4914041.9 to 14914041.9 gives 10000000 / 4914041.9 ≈ 2.035,
  // so +203.5 %. Sign flips, zero crossings and one-sided positions are flagged regardless of
  // size.
  return {
      {"equal reports", "<Iznos>100</Iznos>" + kRows, "<Iznos>100.00</Iznos>" + kRows, {}},
      {"amount over the percentage but under the amount", "<Iznos>1000</Iznos>",
       "<Iznos>5000</Iznos>", {{K::kChanged, false, "Iznos", "4000", "+400.0 %"}}},
      {"amount over the amount but under the percentage", "<Iznos>1000000</Iznos>",
       "<Iznos>1400000</Iznos>", {{K::kChanged, false, "Iznos", "400000", "+40.0 %"}}},
      {"amount over both limits (keyed in thousands)", "<Iznos>41236.78</Iznos>",
       "<Iznos>41236780.5</Iznos>",
       {{K::kChanged, true, "Iznos", "41195543.72", "+99900.0 %"}}},
      {"a fall over both limits", "<Iznos>200000</Iznos>", "<Iznos>80000.5</Iznos>",
       {{K::kChanged, true, "Iznos", "-119999.5", "-60.0 %"}}},
      {"sign flip", "<Iznos>100</Iznos>", "<Iznos>-100</Iznos>",
       {{K::kSignFlipped, true, "Iznos", "-200", "-200.0 %"}}},
      {"zero to non-zero", "<Iznos>0</Iznos>", "<Iznos>12.5</Iznos>",
       {{K::kFromZero, true, "Iznos", "12.5", ""}}},
      {"non-zero to empty", "<Iznos>12.5</Iznos>", "<Iznos></Iznos>",
       {{K::kToZero, true, "Iznos", "-12.5", "-100.0 %"}}},
      {"position only in the previous report", "<Iznos>1</Iznos><Stanje>7</Stanje>",
       "<Iznos>1</Iznos>", {{K::kOnlyPrevious, true, "Stanje", "-7", "-100.0 %"}}},
      {"position only in the current report", "<Iznos>1</Iznos>",
       "<Iznos>1</Iznos><Stanje>7</Stanje>", {{K::kOnlyCurrent, true, "Stanje", "7", ""}}},
      {"an empty position dropped by a removal rule", "<Iznos>1</Iznos><Naziv></Naziv>",
       "<Iznos>1</Iznos>", {}},
      {"text change", "<Naziv>Kvarner Leasing d.o.o.</Naziv>",
       "<Naziv>Kvarner Leasing d.d.</Naziv>", {{K::kTextChanged, false, "Naziv", "", ""}}},
      {"a code that looks like a number is a text", "<OIB>61572039842</OIB>",
       "<OIB>61572039843</OIB>", {{K::kTextChanged, false, "OIB", "", ""}}},
      {"line-item row added", kRows, kRows + Row("58460211972", "Grad", "100"),
       {{K::kRowAdded, true, "VI_555 [OIB 58460211972]", "", ""}}},
      {"line-item row removed", kRows, Row("33904182752", "Logistika", "1861754.4"),
       {{K::kRowRemoved, true, "VI_555 [OIB 61572039842]", "", ""}}},
      {"line-item rows in another order are the same rows",
       kRows, Row("33904182752", "Logistika", "1861754.4") +
                  Row("61572039842", "Adriatic", "4914041.9"), {}},
      {"line-item row changed", kRows,
       Row("61572039842", "Adriatic d.d.", "14914041.9") +
           Row("33904182752", "Logistika", "1861754.4"),
       {{K::kTextChanged, false, "VI_555 [OIB 61572039842] Ime", "", ""},
        {K::kChanged, true, "VI_555 [OIB 61572039842] Neto", "10000000", "+203.5 %"}}},
  };
}

TEST(ComparisonTest, EachKindOfDifference) {
  const CompareSettings settings = Settings();
  int n = 0;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    // A fresh number per case keeps each pair's files apart.
    const std::string name = std::to_string(++n);
    const ReportFile previous = Read(name + "-p.xml", Report(c.previous_body));
    // The current report is period 4 and the previous one period 3, so only the bodies differ in
    // content.
    const ReportFile current = Read(name + "-c.xml", Report(c.current_body, "T", "4"));
    const Comparison comparison = CompareReports(previous, current, settings, CompareLimits{});
    // When the count is wrong, the printed table shows every difference that was found.
    ASSERT_EQ(comparison.differences.size(), c.expected.size()) << ComparisonTable(comparison);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      const Difference& got = comparison.differences[i];
      const Expected& want = c.expected[i];
      EXPECT_EQ(got.kind, want.kind) << DifferenceKindName(got.kind);
      EXPECT_EQ(got.flagged, want.flagged);
      EXPECT_EQ(DifferenceLabel(got), want.label);
      // change is optional, and no value compares as "".
      EXPECT_EQ(got.change.value_or(""), want.change);
      EXPECT_EQ(PercentText(got.change_percent), want.percent);
    }
  }
}

// The row's differences point at its cell: the block's first row plus the row's place.
TEST(ComparisonTest, ARowsDifferenceNamesItsCell) {
  const ReportFile previous = Read("cell-p.xml", Report(kRows));
  const ReportFile current = Read(
      "cell-c.xml", Report(Row("61572039842", "Adriatic", "4914041.9") +
                           Row("33904182752", "Logistika", "0")));
  // Neto in the second row goes from 1861754.4 to 0, and this is the only difference.
  const Comparison comparison = CompareReports(previous, current, Settings(), CompareLimits{});
  ASSERT_EQ(comparison.differences.size(), 1u);
  const Difference& d = comparison.differences[0];
  EXPECT_EQ(d.description, "VI stupac 3: Neto");
  EXPECT_EQ(d.sheet, "12. VI");
  EXPECT_FALSE(d.fin);
  // Row 8 is Neto's row 7 plus one for the row's place, the second row of the block. Column 3
  // comes from the position.
  EXPECT_EQ(d.row, 8);
  EXPECT_EQ(d.column, 3);
}

// The limits come from the caller: with lower ones the same change is flagged.
TEST(ComparisonTest, LimitsDecideTheFlag) {
  const ReportFile previous = Read("limit-p.xml", Report("<Iznos>1000</Iznos>"));
  const ReportFile current = Read("limit-c.xml", Report("<Iznos>5000</Iznos>"));
  // The first limit is a percentage and the second an amount. 1000 to 5000 is +400 % and 4000,
  // under the 10000 amount here.
  EXPECT_EQ(CompareReports(previous, current, Settings(), {50, 10000}).FlaggedCount(), 0);
  // With the amount limit just under 4000, the same change is flagged.
  EXPECT_EQ(CompareReports(previous, current, Settings(), {50, 3999.99}).FlaggedCount(), 1);
  // +400 % does not pass a 400 % limit, so the percentage must be exceeded, not merely reached.
  EXPECT_EQ(CompareReports(previous, current, Settings(), {400, 0}).FlaggedCount(), 0);
}

TEST(ComparisonTest, AnotherReportTypeIsRefused) {
  const ReportFile quarterly = Read("type-t.xml", Report("<Iznos>1</Iznos>", "T"));
  const ReportFile annual = Read("type-g.xml", Report("<Iznos>1</Iznos>", "G"));
  try {
    CompareReports(quarterly, annual, Settings(), CompareLimits{});
    FAIL() << "compared";
  } catch (const NotComparableError& e) {
    // The message names both report types, previous first.
    EXPECT_STREQ(e.what(), "Izvještaji nisu iste vrste: T i G");
  }
  // This file reads as a report, yet the comparison refuses it because its root is not PELORIN.
  const ReportFile other_root = Read("root.xml", "<Drugi><VrstaIzvjesca>T</VrstaIzvjesca></Drugi>");
  EXPECT_THROW(CompareReports(quarterly, other_root, Settings(), CompareLimits{}),
               NotComparableError);
}

// A different template version compares where the element names agree.
TEST(ComparisonTest, AnotherTemplateVersionIsCompared) {
  std::string newer = Report("<Iznos>1</Iznos>");
  // The first "1.3" in the text is the verzija attribute, because the XML declaration says "1.0".
  newer.replace(newer.find("1.3"), 3, "1.4");
  const Comparison comparison = CompareReports(Read("v13.xml", Report("<Iznos>1</Iznos>")),
                                               Read("v14.xml", newer), Settings(), {});
  EXPECT_TRUE(comparison.differences.empty());
  // The version is read from the root's verzija attribute.
  EXPECT_EQ(comparison.current.version, "1.4");
}

// Each bad file throws an exception whose text contains the reason. A folder and /dev/null are
// both refused as not being files.
TEST(ReportFileTest, BadFilesGiveAReason) {
  const fs::path folder = Folder();
  WriteFileBytes(folder / "broken.xml", "<PELORIN><Zaglavlje></PELORIN>");
  WriteFileBytes(folder / "notreport.xml", "<root><a>1</a></root>");
  struct {
    fs::path path;
    std::string reason;
  } cases[] = {{folder / "missing.xml", "Ne mogu čitati datoteku"},
               {folder / "broken.xml", "Datoteka nije ispravan XML"},
               {folder / "notreport.xml", "Datoteka nije izvještaj"},
               {folder, "Nije datoteka"},
               {"/dev/null", "Nije datoteka"}};
  for (const auto& c : cases) {
    try {
      ReadReportFile(c.path);
      ADD_FAILURE() << c.path;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// Entities: a report names no file the reader opens, and an entity that grows without end is refused.
TEST(ReportFileTest, EntitiesReadNoFileAndCannotGrowWithoutEnd) {
  const std::string external =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE PELORIN [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
      "<PELORIN><Zaglavlje><VrstaIzvjesca>T</VrstaIzvjesca></Zaglavlje><A>&x;</A></PELORIN>\n";
  const ReportFile report = Read("external.xml", external);
  ASSERT_EQ(report.leaves.size(), 1u);
  // The external entity reference yields an empty value; the named file is not read into the
  // report.
  EXPECT_EQ(report.leaves[0].value, "");
  // a0 has 10 characters, and each further entity repeats the one before it 10 times. a9 would
  // therefore expand to 10^10 characters, so reading must throw IoError instead.
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE PELORIN [<!ENTITY a0 \"aaaaaaaaaa\">";
  for (int i = 1; i <= 9; ++i) {
    const std::string previous = "&a" + std::to_string(i - 1) + ";";
    std::string value;
    for (int k = 0; k < 10; ++k) value += previous;
    laughs += "<!ENTITY a" + std::to_string(i) + " \"" + value + "\">";
  }
  laughs += "]>\n<PELORIN><VrstaIzvjesca>T</VrstaIzvjesca><A>&a9;</A></PELORIN>\n";
  EXPECT_THROW(Read("laughs.xml", laughs), IoError);
}

// The period a report covers: quarterly figures are cumulative from the start of the year.
TEST(ReportFileTest, TitleSaysWhatThePeriodCovers) {
  const ReportFile quarterly = Read("q3.xml", Report("<Iznos>1</Iznos>", "T", "3"));
  // Period 3 of a quarterly report covers 1 January to 30 September.
  EXPECT_EQ(quarterly.Title(), "T 2025., razdoblje 3 (1. 1. – 30. 9. 2025.)");
  const ReportFile annual = Read("g.xml", Report("<Iznos>1</Iznos>", "G", ""));
  // An annual report with an empty period covers the whole year.
  EXPECT_EQ(annual.Title(), "G 2025. (1. 1. – 31. 12. 2025.)");
}

// The heading says what a quarterly change covers: figures are cumulative from 1 January.
TEST(ComparisonTextTest, HeadingSaysWhatTheChangeCovers) {
  const struct {
    int previous_year, previous_period, current_year, current_period;
    const char* note;
  } cases[] = {
      {2025, 2, 2025, 4,
       "Tromjesečni izvještaji su kumulativni od početka godine: promjena obuhvaća razdoblje od "
       "1. 7. do 31. 12. 2025., a ne cijelu godinu."},
      {2025, 4, 2026, 1,
       "Tromjesečni izvještaji su kumulativni od početka godine: prethodni pokriva 1. 1. – 31. "
       "12. 2025., novi 1. 1. – 31. 3. 2026., pa promjena nije promjena jednog tromjesečja."},
      {2025, 3, 2025, 3, "Oba izvještaja pokrivaju isto razdoblje."},
  };
  for (const auto& c : cases) {
    Comparison comparison;
    // Only type, year and period are set; the heading's third line is the note about what the
    // change covers. For example, periods 2 and 4 of one year cover up to 30 June and 31 December,
    // so the change spans 1 July to 31 December.
    comparison.previous.report_type = comparison.current.report_type = "T";
    comparison.previous.year = c.previous_year;
    comparison.previous.period = c.previous_period;
    comparison.current.year = c.current_year;
    comparison.current.period = c.current_period;
    const std::vector<std::string> heading = ComparisonHeading(comparison);
    ASSERT_GE(heading.size(), 3u);
    EXPECT_EQ(heading[2], c.note);
  }
}

}  // namespace
}  // namespace kalvo
