/*
 * Checks how JsonWriter quotes text, lays out nested containers and writes doubles, and what
 * WriteFindingsJson emits for a failed check with two cells.
 */
#include "findings/json_writer.h"

#include <gtest/gtest.h>

#include "findings/findings_json.h"

namespace kalvo {
namespace {

TEST(JsonWriterTest, QuotesEscapesAndRepairsText) {
  struct Case {
    std::string text;
    std::string expected;
  };
  for (const Case& c : {
           Case{"abc", "\"abc\""},
           Case{"a\"b\\c", "\"a\\\"b\\\\c\""},
           Case{"\r\n\t", "\"\\r\\n\\t\""},
           Case{std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
           Case{"Greška €", "\"Greška €\""},
           Case{"😀", "\"😀\""},
           Case{"a\xE8" "b", "\"a\xEF\xBF\xBD" "b\""},       // a Windows-1250 byte
           Case{"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an overlong form
           Case{"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
           Case{"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // cut short
       }) {
    EXPECT_EQ(JsonWriter::Quote(c.text), c.expected);
  }
}

// Each level indents by two spaces, elements end with a comma except the last, and an empty object
// stays as "{}" on one line. StringOrNull("") writes null, while PositiveOrNull(3) writes 3.
TEST(JsonWriterTest, NestedContainersAreIndented) {
  JsonWriter json;
  json.BeginObject();
  json.Key("a");
  json.Int(1);
  json.Key("b");
  json.BeginArray();
  json.StringOrNull("");
  json.PositiveOrNull(3);
  json.Bool(false);
  json.EndArray();
  json.Key("c");
  json.BeginObject();
  json.EndObject();
  json.EndObject();
  EXPECT_EQ(json.text(), "{\n  \"a\": 1,\n  \"b\": [\n    null,\n    3,\n    false\n  ],\n"
                         "  \"c\": {}\n}\n");
}

// Numbers in their shortest exact form, without an exponent for ordinary sizes.
TEST(JsonWriterTest, DoublesAreShortAndExact) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{50, "50"}, {10000, "10000"}, {-200, "-200"}, {-99.9, "-99.9"},
               {0.1, "0.1"}, {0, "0"}, {1e20, "1e+20"}, {12345678.25, "12345678.25"}};
  for (const auto& c : cases) {
    JsonWriter json;
    json.BeginArray();
    json.Double(c.value);
    json.EndArray();
    EXPECT_EQ(json.text(), std::string("[\n  ") + c.text + "\n]\n");
  }
  JsonWriter json;
  json.BeginArray();
  // Infinity has no JSON number form and comes out as null.
  json.Double(1.0 / 0.0);
  json.EndArray();
  EXPECT_EQ(json.text(), "[\n  null\n]\n");
}

TEST(FindingsJsonTest, OwnCellAndEveryPosition) {
  Finding f;
  f.kind = FindingKind::kCheckFailed;
  f.number = 2;
  f.message = "m";
  f.description = "K-1";
  // The first cell at row 2, column 28 is written as "AB2". The second cell has no row or column
  // and is checked only through its position.
  f.cells = {{"A", "FIN", "S", 2, 28}, {"B", "DOD", "T"}};
  // Read("") marks the second cell as read, so its value is written as an empty string rather than
  // null.
  f.cells[1].Read("");
  f.log_line = 9;
  f.log_line_count = 3;
  JsonWriter json;
  WriteFindingsJson(json, {f});
  const std::string& t = json.text();
  EXPECT_NE(t.find("\"kind\": \"check_failed\""), std::string::npos) << t;
  EXPECT_NE(t.find("\"number\": 2"), std::string::npos);
  EXPECT_NE(t.find("\"cell\": \"AB2\""), std::string::npos);
  EXPECT_NE(t.find("\"formula\": null"), std::string::npos);
  // log_line is stored counted from 0, so the stored 9 is written as 10.
  EXPECT_NE(t.find("\"log_line\": 10"), std::string::npos);  // counted from 1
  EXPECT_NE(t.find("\"value\": \"\""), std::string::npos);   // read, and empty
  EXPECT_NE(t.find("\"position\": \"B\""), std::string::npos);
}

}  // namespace
}  // namespace kalvo
