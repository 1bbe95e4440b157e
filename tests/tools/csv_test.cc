/*
 * Tests CSV writing and reading. Formatted records parse back unchanged. The parser accepts LF or
 * CRLF, blank lines, a byte-order mark and stray quotes in bare fields. Broken quoting throws a
 * PacketError naming the file and the 1-based record.
 */
#include "tools/csv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/errors.h"

namespace kalvo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(CsvTest, RecordsSurviveFormatAndParse) {
  // Each field needs quoting or care: commas, quotes, CR and LF, and leading or trailing blanks.
  // The record of one empty field must come back as a record, unlike the blank lines the parser
  // skips.
  std::vector<CsvRecord> records = {
      {"plain", "with, comma", "with \"quotes\""},
      {"line\r\nbreak", "lf\nonly", "čćžšđ ČĆŽŠĐ"},
      {"", " leading", "trailing "},
      {""},
      {"\"", ",", "\r"},
  };
  std::string text;
  for (const CsvRecord& record : records) text += FormatCsvRecord(record);
  EXPECT_EQ(ParseCsv(text, "t.csv"), records);
}

TEST(CsvTest, ReadsWhatPeopleWrite) {
  struct Case {
    std::string text;
    std::vector<CsvRecord> records;
  } cases[] = {
      {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},                 // LF, no final line break
      {"a,b\r\n\r\nc,d\r\n\r\n", {{"a", "b"}, {"c", "d"}}},   // blank lines hold no record
      {"\xEF\xBB\xBF" "a\r\n", {{"a"}}},                       // byte-order mark
      {"a,,\r\n", {{"a", "", ""}}},                            // empty fields at the end
      {"\"a\"\"b\",\"\"\r\n", {{"a\"b", ""}}},                 // doubled quote, empty quoted
      {"x\"y,z\n", {{"x\"y", "z"}}},                           // a quote inside a bare field
      {"\"multi\r\nline\",2\r\n", {{"multi\r\nline", "2"}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCsv(c.text, "t.csv"), c.records) << c.text;
}

TEST(CsvTest, BrokenQuotingNamesFileAndRecord) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"a\r\n\"never closed\r\n", "t.csv, zapis 2: navodnik polja nije zatvoren"},
      {"a\r\nb\r\n\"x\"y,z\r\n", "t.csv, zapis 3: tekst iza zatvorenog navodnika"},
  };
  for (const Case& c : cases) {
    try {
      ParseCsv(c.text, "t.csv");
      ADD_FAILURE() << c.text;
    } catch (const PacketError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace kalvo
