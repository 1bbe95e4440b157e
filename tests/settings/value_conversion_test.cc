/*
 * Checks the free conversion functions the packet loader relies on. FieldTypeFromName maps type
 * names, and ConvertPacketValue turns packet text into a FieldValue by column type under given
 * ConversionSettings. DefaultPacketSettings and ConversionSettingsFor build settings, and
 * IntegerAttribute and FloatAttribute read numeric attributes. Errors surface as ConversionError
 * with the type's message.
 */
#include "settings/value_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "common/errors.h"
#include "common/number_format.h"

namespace kalvo {
namespace {

// The column is always named col, so messages end in "for field 'col'".
FieldDef Column(FieldType type, int size = 0) { return FieldDef{"col", type, size, false}; }

TEST(ValueConversionTest, TypeNames) {
  struct Case {
    const char* name;
    FieldType type;
  };
  const Case cases[] = {
      {"string", FieldType::kString},     {"String", FieldType::kString},
      {"STRING", FieldType::kString},     {"integer", FieldType::kInteger},
      {"Integer", FieldType::kString},    {"timestamp", FieldType::kDateTime},
      {"orablob", FieldType::kBlob},      {"oraclob", FieldType::kBlob},
      {"fmtbcd", FieldType::kString},     {"guid", FieldType::kString},
      {"memo", FieldType::kMemo},         {"largeint", FieldType::kLargeint},
      {"boolean", FieldType::kBoolean},   {"bcd", FieldType::kBCD},
      {"no such type", FieldType::kString}, {"", FieldType::kString},
  };
  // Unknown names and "" give kString. "Integer" also gives kString, so capitals are not folded,
  // and the "String" and "STRING" cases pass through that fallback.
  for (const Case& c : cases) EXPECT_EQ(FieldTypeFromName(c.name), c.type) << c.name;
}

TEST(ValueConversionTest, ConvertsByColumnType) {
  ConversionSettings comma;  // a decimal comma in force
  comma.decimal_separator = ',';
  const ConversionSettings dot;
  struct Case {
    FieldType type;
    const char* text;
    const ConversionSettings* settings;
    FieldValue value;
  };
  // A float accepts either separator: "1,5" reads as 1.5 even under the dot settings. Empty
  // numbers and booleans are null, while empty text and blob are empty strings. Integers allow a
  // leading space and $ hex ("$7F" is 127). Booleans take a prefix of true or false in any case
  // ("fals" is false). Memo keeps entities undecoded.
  const Case cases[] = {
      {FieldType::kFloat, "1,5", &dot, 1.5},
      {FieldType::kFloat, "1.5", &dot, 1.5},
      {FieldType::kFloat, "1,5", &comma, 1.5},
      {FieldType::kCurrency, "-2.25e1", &comma, -22.5},
      {FieldType::kFloat, "", &dot, std::monostate{}},
      {FieldType::kInteger, " -42", &dot, std::int64_t{-42}},
      {FieldType::kLargeint, "9000000000", &dot, std::int64_t{9000000000}},
      {FieldType::kSmallint, "$7F", &dot, std::int64_t{127}},
      {FieldType::kInteger, "", &dot, std::monostate{}},
      {FieldType::kBoolean, "t", &dot, true},
      {FieldType::kBoolean, "F", &dot, false},
      {FieldType::kBoolean, "TRUE", &dot, true},
      {FieldType::kBoolean, "fals", &dot, false},
      {FieldType::kBoolean, "", &dot, std::monostate{}},
      {FieldType::kMemo, "a&amp", &dot, std::string("a&amp")},
      {FieldType::kBlob, "", &dot, std::string()},
      {FieldType::kString, "", &dot, std::string()},
      {FieldType::kBCD, "1.25", &dot, 1.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ConvertPacketValue(Column(c.type), c.text, *c.settings, true), c.value);
  }
}

TEST(ValueConversionTest, BadTextsGiveTheTypesMessage) {
  const ConversionSettings dot;
  struct Case {
    FieldType type;
    const char* text;
    const char* message;
  };
  // "1.234,5" fails as '1.234.5': the comma is turned into a point before parsing, leaving two
  // points. Integer types enforce their range (3000000000, 40000, -1 for kWord), and a trailing
  // space is refused. The last message shows the byte decoded as Windows-1250 text.
  const Case cases[] = {
      {FieldType::kFloat, "1.234,5", "'1.234.5' is not a valid floating point value for field 'col'"},
      {FieldType::kFloat, "abc", "'abc' is not a valid floating point value for field 'col'"},
      {FieldType::kInteger, "12 ", "'12 ' is not a valid integer value for field 'col'"},
      {FieldType::kInteger, "3000000000", "'3000000000' is not a valid integer value for field 'col'"},
      {FieldType::kSmallint, "40000", "'40000' is not a valid integer value for field 'col'"},
      {FieldType::kWord, "-1", "'-1' is not a valid integer value for field 'col'"},
      {FieldType::kBoolean, "yes", "'yes' is not a valid boolean value for field 'col'"},
      {FieldType::kBoolean, "truer", "'truer' is not a valid boolean value for field 'col'"},
      {FieldType::kDate, "2026-13-01", "'2026-13-01' is not a valid date"},
      {FieldType::kTime, "25:00", "'25:00' is not a valid time"},
      {FieldType::kDateTime, "x", "'x' is not a valid date and time"},
      {FieldType::kInteger, "\xE8", "'č' is not a valid integer value for field 'col'"},
  };
  for (const Case& c : cases) {
    try {
      ConvertPacketValue(Column(c.type), c.text, dot, true);
      ADD_FAILURE() << c.text;
    } catch (const ConversionError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// The cut counts characters after entities are decoded. In the second case, "&amp" becomes one
// character, so three remain. A semicolon after an entity stays as text: "x&lt;" gives "x<;".
TEST(ValueConversionTest, TextColumnsAreCutAndDecoded) {
  const ConversionSettings s;
  EXPECT_EQ(ConvertPacketValue(Column(FieldType::kString, 3), "abcdef", s, true),
            FieldValue(std::string("abc")));
  // The cut counts Windows-1250 characters, after entities are decoded.
  EXPECT_EQ(ConvertPacketValue(Column(FieldType::kString, 3), "\x8A&amp\x8E\x8E", s, true),
            FieldValue(std::string("Š&Ž")));
  EXPECT_EQ(ConvertPacketValue(Column(FieldType::kFixedChar), "x&lt;", s, true),
            FieldValue(std::string("x<;")));
}

// Day numbers are consistent with day 0 at 1899-12-30: 1899-12-29 gives -1, 1/1/1900 gives 2, and
// 2026-12-24 gives 46380. Times are fractions of a day, so 18:00 is 18/24 = 0.75. A date-time
// holding only a date gives whole days.
TEST(ValueConversionTest, DatesFollowTheSettings) {
  ConversionSettings ymd = DefaultPacketSettings(ConversionSettings{});
  ConversionSettings dmy;
  dmy.short_date_format = "dd.mm.yyyy";
  dmy.date_separator = '.';
  const ConversionSettings mdy;  // C locale: mm/dd/yyyy
  struct Case {
    const ConversionSettings* s;
    FieldType type;
    const char* text;
    double days;
  };
  const Case cases[] = {
      {&ymd, FieldType::kDate, "2026-12-24", 46380},
      {&dmy, FieldType::kDate, "24.12.2026", 46380},
      {&mdy, FieldType::kDate, "12/24/2026", 46380},
      {&mdy, FieldType::kDate, "1/1/1900", 2},
      {&ymd, FieldType::kTime, "18:00", 0.75},
      {&ymd, FieldType::kTime, "6:00 PM", 0.75},
      {&ymd, FieldType::kTime, "12:00:00 AM", 0},
      {&dmy, FieldType::kDateTime, "24.12.2026 06:00:00", 46380.25},
      {&dmy, FieldType::kDateTime, "24.12.2026", 46380},
      {&ymd, FieldType::kDate, "1899-12-29", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FieldValue v = ConvertPacketValue(Column(c.type), c.text, *c.s, true);
    ASSERT_TRUE(std::holds_alternative<DateTimeValue>(v));
    EXPECT_NEAR(std::get<DateTimeValue>(v).days, c.days, 1e-9);
  }
}

// DefaultPacketSettings replaces separators and date formats with its own (point, '-', yyyy-mm-dd,
// ';') but keeps the base's long time format.
TEST(ValueConversionTest, DefaultPacketSettingsKeepTheLongTimeFormat) {
  ConversionSettings app;
  app.long_time_format = "HH:mm:ss";
  app.decimal_separator = ',';
  const ConversionSettings s = DefaultPacketSettings(app);
  EXPECT_EQ(s.long_time_format, "HH:mm:ss");
  EXPECT_EQ(s.decimal_separator, '.');
  EXPECT_EQ(s.date_separator, '-');
  EXPECT_EQ(s.short_date_format, "yyyy-mm-dd");
  EXPECT_EQ(s.list_separator, ';');
  EXPECT_EQ(ConversionSettingsFor(NumberFormatForLocale("hr-HR")).decimal_separator, ',');
}

// FloatAttribute takes the decimal separator as an argument, so "2,5" parses only when it is ','.
// IntegerAttribute refuses "" and any fraction.
TEST(ValueConversionTest, NumberAttributes) {
  EXPECT_EQ(IntegerAttribute("12"), 12);
  EXPECT_EQ(IntegerAttribute(" -3"), -3);
  EXPECT_THROW(IntegerAttribute("1.0"), ConversionError);
  EXPECT_THROW(IntegerAttribute(""), ConversionError);
  EXPECT_DOUBLE_EQ(FloatAttribute("2,5", ','), 2.5);
  EXPECT_THROW(FloatAttribute("2,5", '.'), ConversionError);
}

}  // namespace
}  // namespace kalvo
