/*
 * Checks ReportText, which stores report text with every line break as CRLF plus a CRLF after the
 * last line, and the helpers that edit it. ReplaceAll rewrites the whole text on each call,
 * FillRunPlaceholders and ApplyRemovalRules work through it, and Save writes the stored bytes.
 * ReportTextLine and the name helpers build plain strings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "report/report_assembly.h"
#include "report/report_text.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

// LF, lone CR and CRLF each become CRLF, and one more is appended at the end, giving 4 lines.
TEST(ReportTextTest, LineBreaksBecomeCrLf) {
  ReportText report("<a>\n<b>{x}</b>\r<c/>\r\n</a>");
  EXPECT_EQ(report.text(), "<a>\r\n<b>{x}</b>\r\n<c/>\r\n</a>\r\n");
  EXPECT_EQ(report.LineCount(), 4);
}

TEST(ReportTextTest, ReplacesEveryOccurrenceAndSplitsValuesWithBreaks) {
  ReportText report("<a>{x}</a>\r\n<b>{x}</b>\r\n<c>{y}</c>\r\n");
  report.ReplaceAll("{x}", "1");
  report.ReplaceAll("{X}", "2");  // case-sensitive: nothing
  report.ReplaceAll("{y}", "p\nq");
  EXPECT_EQ(report.Lines(), (std::vector<std::string>{"<a>1</a>", "<b>1</b>", "<c>p", "q</c>"}));
  EXPECT_EQ(report.text(), "<a>1</a>\r\n<b>1</b>\r\n<c>p\r\nq</c>\r\n");
}

// Replacements behave as if each rewrote the whole text in turn, however they are gathered.
TEST(ReportTextTest, ReplacementsActInTheOrderTheyAreMade) {
  struct Step {
    const char* from;
    const char* to;
  };
  struct Case {
    const char* text;
    std::vector<Step> steps;
    const char* expected;
  };
  // Each step sees the text left by the previous ones. In the first case both {a} become 1, so the
  // second {a} step finds nothing. In the block case each copy keeps <M/> for the next copy, and
  // the last step removes it.
  const Case cases[] = {
      {"{a}{b}{a}", {{"{a}", "1"}, {"{a}", "2"}, {"{b}", "3"}}, "131"},
      {"{a}|{b}", {{"{a}", "x{b}"}, {"{b}", "2"}}, "x2|2"},          // value with a later one
      {"{a}|{b}", {{"{b}", "2"}, {"{a}", "x{b}"}}, "x{b}|2"},        // ...or an earlier one
      {"{a}b}", {{"{a}", "{x"}, {"{xb}", "!"}}, "!"},                // a value completing one
      {"{{a}}", {{"{a}", "1"}}, "{1}"},
      {"{a", {{"{a}", "1"}}, "{a"},
      {"<v>{a}</v>", {{"{a}", "p\nq"}}, "<v>p\r\nq</v>"},
      {"{a}{b}", {{"{a}", "1"}, {"1{b}", "z"}}, "z"},                // plain text across values
      {"x<M/>y", {{"<M/>", "a\rb\r<M/>"}, {"<M/>", "c\n<M/>"}, {"<M/>", ""}},
       "xa\r\nb\r\nc\r\ny"},                                           // block copies
  };
  for (const auto& c : cases) {
    ReportText report(c.text);
    for (const auto& step : c.steps) report.ReplaceAll(step.from, step.to);
    EXPECT_EQ(report.text(), std::string(c.expected) + "\r\n") << c.text;
  }
}

// {Period} is replaced before {sif_ust}, so the value L{Period} stays literal while x{Period}
// becomes x4.
TEST(ReportTextTest, RunPlaceholdersInOrderAlsoPeriodInAnnualRuns) {
  // A value that holds a later placeholder is changed by the later replacement.
  ReportText report("<g>{Godina}</g><p>{Period}</p><s>{sif_ust}</s><v>x{Period}</v>");
  FillRunPlaceholders(report, 2025, 4, "L{Period}");
  EXPECT_EQ(report.Lines()[0], "<g>2025</g><p>4</p><s>L{Period}</s><v>x4</v>");
}

// Rules match whole lines after trimming and ignoring case. A matching line is emptied, not
// dropped, and a line with extra text such as x is kept.
TEST(ReportTextTest, RemovalRulesEmptyWholeLinesOnly) {
  ReportText report(
      "<r>\n  <Opis></Opis>\n<opis></opis>  \n<Opis></Opis>x\n\t<Prazno/>\n<Ostalo>1</Ostalo>\n</r>");
  ApplyRemovalRules(report, {"<OPIS></OPIS>", "  <prazno/> "});
  EXPECT_EQ(report.Lines(), (std::vector<std::string>{"<r>", "", "", "<Opis></Opis>x", "",
                                                       "<Ostalo>1</Ostalo>", "</r>"}));
}

TEST(ReportTextTest, PlainTextLineAndNames) {
  EXPECT_EQ(ReportTextLine("AOP1", "FIN", "Bilanca", "Ukupno", "12.5"),
            "AOP1\t[FIN] [Bilanca] Ukupno\t 12.5");
  EXPECT_EQ(ReportTextLine("AOP1", "FIN", "X", "d", ""), "AOP1\t[FIN] [X] d\t ");
  EXPECT_EQ(TemplateFileName("T"), "T-PELORIN.xml");
  EXPECT_EQ(ReportBaseName("G"), "G-PELORIN");
}

// Needs KALVO_TEMP set; the two UTF-8 bytes pass through untouched.
TEST(ReportTextTest, SavesTheBytesWithCrLfAfterTheLastLine) {
  ReportText report("<a>\n\xc5\xa1</a>");
  auto path = std::filesystem::path(std::getenv("KALVO_TEMP")) / "r.xml";
  std::filesystem::create_directories(path.parent_path());
  report.Save(path);
  EXPECT_EQ(ReadFileBytes(path), "<a>\r\n\xc5\xa1</a>\r\n");
}

}  // namespace
}  // namespace kalvo
