/*
 * Table-driven tests of ValidateValue. It checks one cell text against a named data type from a
 * kbmDtypes table under a number format. It returns whether the cell passed, a message, the value
 * to write, and an out-of-range flag. MakeDtypes builds the type table for a locale, Cases lists
 * every expectation tagged with its locales, and RunCases runs the matching ones for each locale.
 * Returned values are XML-escaped, and numbers use the XmlNumber form. Further tests cover
 * duplicated type rows, limits held as text, and faults of the table itself, which are thrown.
 */
#include "values/validate_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/errors.h"

namespace kalvo {
namespace {

const NumberFormat kCroatian{"hr-HR", ',', '.'};
const NumberFormat kEnglish{"en-US", '.', ','};

// One row of the type table: the name looked up, the kind of value, the length and decimal limits,
// the bounds as text, the percent marker, and a rule chosen through extra.
struct TypeRow {
  std::string datatype, dbtype;
  std::int64_t dblen, dbdec;
  std::string mininc, maxinc, is_percent, extra;
};

// The data types of the tests. Bounds with a fraction are written in the locale's number format,
// as the settings hold them for that locale.
MemTable MakeDtypes(const NumberFormat& format) {
  const std::string minus_half = std::string("-0") + format.decimal_separator + "5";
  const std::vector<TypeRow> rows = {
      {"nvarchar_4", "char", 4, 0, "", "", "", ""},
      {"nvarchar_free", "char", 0, 0, "", "", "", ""},
      {"DaNe", "char", 0, 0, "", "", "", "DANE"},
      {"Oib", "char", 11, 0, "", "", "", "OIB"},
      {"Other_rule", "char", 10, 0, "", "", "", "XYZ"},
      {"Decimal_2", "numeric", 0, 2, "", "", "", ""},
      {"Decimal_01", "numeric", 0, 2, " 0 ", "1 ", "", ""},
      {"Decimal_half", "numeric", 0, 2, minus_half, "", "", ""},
      {"Percent_5", "numeric", 0, 5, "0", "1", "*", ""},
      {"Decimal_bad_bound", "numeric", 0, 2, "abc", "", "", ""},
      {"Int", "integer", 0, 0, "", "", "", ""},
      {"Int_0_100", "integer", 0, 0, "0", "100", "", ""},
      {"Int_bad_bound", "integer", 0, 0, "", "x", "", ""},
      {"Date", "date", 0, 0, "", "", "", ""},
      {"Numeric_upper", "NUMERIC", 0, 2, "", "", "", ""},
  };
  MemTable table("kbmDtypes");
  // Columns are added in the order that SetValue's indexes 0 to 7 below rely on.
  for (const char* name : {"datatype", "dbtype"}) table.AddField({name, FieldType::kString, 50});
  table.AddField({"dblen", FieldType::kInteger});
  table.AddField({"dbdec", FieldType::kInteger});
  for (const char* name : {"mininc", "maxinc", "is_percent", "extra"}) {
    table.AddField({name, FieldType::kString, 20});
  }
  table.Open();
  for (const TypeRow& r : rows) {
    table.Append();
    table.SetValue(0, r.datatype);
    table.SetValue(1, r.dbtype);
    table.SetValue(2, r.dblen);
    table.SetValue(3, r.dbdec);
    table.SetValue(4, r.mininc);
    table.SetValue(5, r.maxinc);
    table.SetValue(6, r.is_percent);
    table.SetValue(7, r.extra);
  }
  return table;
}

enum Locales { kBoth, kHrOnly, kEnOnly };

// One expectation: the locales it applies to, the cell text and type name, then ok, message,
// returned value and the out-of-range flag, which is false unless given.
struct Case {
  Locales locales;
  std::string text, type;
  bool ok;
  std::string message, value;
  bool out_of_range = false;
};

// The prefix of the data error messages below. "DA" returns "1" and "NE" returns "2", matched
// exactly, case and blanks included. The OIB rule accepts an empty text but not a blank one.
const std::string kE = "Greška u Excel podacima ";

// Built once on the first call and reused by both locale runs. Type names must match exactly, so
// "nvarchar" finds no row. A dbtype the validator does not handle, such as "date" or an upper-case
// "NUMERIC", gives the unknown-error message quoting the text and type.
const std::vector<Case>& Cases() {
  // Lengths count bytes of the escaped UTF-8 text, and the cut goes back to a whole character or
  // entity. "A&B" becomes "A&amp;B", 7 bytes; its first 4 would split the entity, so only "A" is
  // kept. "ČĆŽ" is 6 bytes and keeps "ČĆ". 300000 "&" give 1500000 bytes and an empty value. "Ž",
  // a four-byte emoji and 200000 "x" give 2 + 4 + 200000 = 200006 bytes and keep only "Ž". The
  // apostrophe is never escaped.
  static const std::vector<Case> cases = {
      // Unknown type and unknown kind.
      {kBoth, "A<B", "Nema", false, "Nepoznati tip podatka:Nema", "A&lt;B"},
      {kBoth, "x", "nvarchar", false, "Nepoznati tip podatka:nvarchar", "x"},  // no partial match
      {kBoth, "x", "", false, "Nepoznati tip podatka:", "x"},
      {kBoth, "x", "Date", false, "Nepoznata greška:x|Date", ""},
      {kBoth, "1", "Numeric_upper", false, "Nepoznata greška:1|Numeric_upper", ""},

      // Yes/no answers.
      {kBoth, "DA", "DaNe", true, "OK", "1"},
      {kBoth, "NE", "DaNe", true, "OK", "2"},
      {kBoth, "da", "DaNe", false, kE + "(dozvoljeno DA,NE)", "da"},
      {kBoth, " DA", "DaNe", false, kE + "(dozvoljeno DA,NE)", " DA"},
      {kBoth, "", "DaNe", false, kE + "(dozvoljeno DA,NE)", ""},
      {kBoth, "D&A", "DaNe", false, kE + "(dozvoljeno DA,NE)", "D&amp;A"},

      // OIB.
      {kBoth, "12345678903", "Oib", true, "OK", "12345678903"},
      {kBoth, "", "Oib", true, "OK", ""},
      {kBoth, "12345678904", "Oib", false, kE + "(neispravan OIB)", "12345678904"},
      {kBoth, "1234567890", "Oib", false, kE + "(neispravan OIB)", "1234567890"},
      {kBoth, "123456789030", "Oib", false, kE + "(neispravan OIB)", "123456789030"},
      {kBoth, "1234567890<", "Oib", false, kE + "(neispravan OIB)", "1234567890&lt;"},
      {kBoth, " ", "Oib", false, kE + "(neispravan OIB)", " "},

      // Any other rule: every value is wrong.
      {kBoth, "a\"b", "Other_rule", false, "Nepoznata greška:a\"b|Other_rule", "a&quot;b"},
      {kBoth, "", "Other_rule", false, "Nepoznata greška:|Other_rule", ""},

      // Length, counted in bytes of the UTF-8, escaped text.
      {kBoth, "ABCD", "nvarchar_4", true, "OK", "ABCD"},
      {kBoth, "", "nvarchar_4", true, "OK", ""},
      {kBoth, "Šž", "nvarchar_4", true, "OK", "Šž"},
      {kBoth, "a'bc", "nvarchar_4", true, "OK", "a'bc"},
      {kBoth, "A&B", "nvarchar_4",  false,
       kE + "(znakovni niz - dužina = 7) skraćeno na [4] (po VORNA definiciji):", "A"},
      {kBoth, "ABCDE", "nvarchar_4", false,
       kE + "(znakovni niz - dužina = 5) skraćeno na [4] (po VORNA definiciji):", "ABCD"},
      {kBoth, "ČĆŽ", "nvarchar_4", false,
       kE + "(znakovni niz - dužina = 6) skraćeno na [4] (po VORNA definiciji):", "ČĆ"},
      {kBoth, "a\"", "nvarchar_4", false,
       kE + "(znakovni niz - dužina = 7) skraćeno na [4] (po VORNA definiciji):", "a"},
      {kBoth, "AB<", "nvarchar_4", false,
       kE + "(znakovni niz - dužina = 6) skraćeno na [4] (po VORNA definiciji):", "AB"},
      {kBoth, "  <Neograničeno & dugo>  ", "nvarchar_free", true, "OK",
       "  &lt;Neograničeno &amp; dugo&gt;  "},
      // A very long cell (far beyond any sheet's limit) is shortened in one pass.
      {kBoth, std::string(300000, '&'), "nvarchar_4", false,
       kE + "(znakovni niz - dužina = 1500000) skraćeno na [4] (po VORNA definiciji):", ""},
      {kBoth, "AB" + std::string(300000, '\"'), "nvarchar_4", false,
       kE + "(znakovni niz - dužina = 1800002) skraćeno na [4] (po VORNA definiciji):", "AB"},
      {kBoth, "Ž\U0001F600" + std::string(200000, 'x'), "nvarchar_4", false,
       kE + "(znakovni niz - dužina = 200006) skraćeno na [4] (po VORNA definiciji):", "Ž"},

      // Decimal numbers in the Croatian format.
      {kHrOnly, "1.234,56", "Decimal_2", true, "OK", "1234.56"},
      {kHrOnly, "1.5", "Decimal_2", true, "OK", "15"},
      {kHrOnly, "1.2.3", "Decimal_2", true, "OK", "123"},
      {kHrOnly, "-1,5", "Decimal_2", true, "OK", "-1.5"},
      {kHrOnly, " 7,10 ", "Decimal_2", true, "OK", "7.1"},
      {kHrOnly, "1,5E3", "Decimal_2", false,  // "5E3" are three characters after the ","
       kE + "(decimalni broj - broj decimalnih znamenaka [2]):", "1500"},
      {kHrOnly, "15E2", "Decimal_2", true, "OK", "1500"},
      {kHrOnly, "2,345", "Decimal_2", false,
       kE + "(decimalni broj - broj decimalnih znamenaka [2]):", "2.345"},
      {kHrOnly, "2,500", "Decimal_2", false,
       kE + "(decimalni broj - broj decimalnih znamenaka [2]):", "2.5"},
      {kHrOnly, "0,00005", "Decimal_2", false,
       kE + "(decimalni broj - broj decimalnih znamenaka [2]):", "5E-5"},
      {kHrOnly, "12,5%", "Decimal_2", false,
       kE + "(decimalni broj): [12,5%] [Decimal_2]", ""},
      {kHrOnly, "1,2,3", "Decimal_2", false,
       kE + "(decimalni broj): [1,2,3] [Decimal_2]", ""},
      {kHrOnly, "1.234.567.890.123.456.789", "Decimal_2", false,  // 17 decimals in "1,2...E18"
       kE + "(decimalni broj - broj decimalnih znamenaka [2]):", "1.23456789012346E18"},
      {kHrOnly, "3", "Decimal_01", true, "OK", "3"},
      {kHrOnly, "100", "Decimal_01", true, "OK", "100"},
      {kHrOnly, "300", "Decimal_01", false,
       kE + "(decimalni broj - raspon vrijednosti [0,1]):300", "300", true},
      {kHrOnly, "1.000,5", "Decimal_01", false,
       kE + "(decimalni broj - raspon vrijednosti [0,1]):1000,5", "1000.5", true},
      {kHrOnly, "300,123", "Decimal_01", false,  // the range is reported before the decimals
       kE + "(decimalni broj - raspon vrijednosti [0,1]):300,123", "300.123", true},
      {kHrOnly, "-0,5", "Decimal_01", false,
       kE + "(decimalni broj - raspon vrijednosti [0,1]):-0,5", "-0.5", true},
      {kHrOnly, "-50", "Decimal_half", true, "OK", "-50"},
      {kHrOnly, "-50,01", "Decimal_half", false,
       kE + "(decimalni broj - raspon vrijednosti [-0,5,]):-50,01", "-50.01", true},
      {kHrOnly, "12,5%", "Percent_5", true, "OK", "0.125"},
      {kHrOnly, "12,5", "Percent_5", true, "OK", "0.125"},
      {kHrOnly, "0,001%", "Percent_5", true, "OK", "1E-5"},
      {kHrOnly, "150%", "Percent_5", false,
       kE + "(decimalni broj - raspon vrijednosti [0,1]):150", "1.5", true},
      {kHrOnly, "1.000%", "Percent_5", false,
       kE + "(decimalni broj - raspon vrijednosti [0,1]):1000", "10", true},
      {kHrOnly, "12,123456%", "Percent_5", false,
       kE + "(decimalni broj - broj decimalnih znamenaka [5]):", "0.12123456"},

      // Decimal numbers in the English format.
      {kEnOnly, "1,234.56", "Decimal_2", true, "OK", "1234.56"},
      {kEnOnly, "1,5", "Decimal_2", true, "OK", "15"},
      {kEnOnly, "1.234,56", "Decimal_2", false,  // read as 1.23456
       kE + "(decimalni broj - broj decimalnih znamenaka [2]):", "1.23456"},
      {kEnOnly, "1,234,56", "Decimal_2", true, "OK", "123456"},
      {kEnOnly, "2.345", "Decimal_2", false,
       kE + "(decimalni broj - broj decimalnih znamenaka [2]):", "2.345"},
      {kEnOnly, "300", "Decimal_01", false,
       kE + "(decimalni broj - raspon vrijednosti [0,1]):300", "300", true},
      {kEnOnly, "1,000.5", "Decimal_01", false,
       kE + "(decimalni broj - raspon vrijednosti [0,1]):1000.5", "1000.5", true},
      {kEnOnly, "-50.01", "Decimal_half", false,
       kE + "(decimalni broj - raspon vrijednosti [-0.5,]):-50.01", "-50.01", true},
      {kEnOnly, "12.5%", "Percent_5", true, "OK", "0.125"},
      {kEnOnly, "12,5%", "Percent_5", false,  // "," groups digits here: 125%
       kE + "(decimalni broj - raspon vrijednosti [0,1]):125", "1.25", true},
      {kEnOnly, "12,5%", "Decimal_2", false,
       kE + "(decimalni broj): [12,5%] [Decimal_2]", ""},

      // Decimal numbers in either format.
      {kBoth, "", "Decimal_2", true, "OK", "0"},
      {kBoth, "   ", "Decimal_2", true, "OK", "0"},
      {kBoth, "-0", "Decimal_2", true, "OK", "0"},
      {kBoth, "", "Decimal_01", true, "OK", "0"},
      {kBoth, "abc", "Decimal_2", false, kE + "(decimalni broj): [abc] [Decimal_2]", ""},
      {kBoth, "1e400", "Decimal_2", false, kE + "(decimalni broj): [1e400] [Decimal_2]", ""},
      {kBoth, "%", "Percent_5", false, kE + "(decimalni broj): [%] [Percent_5]", ""},
      {kBoth, "5", "Decimal_bad_bound", false,
       kE + "(decimalni broj): [5] [Decimal_bad_bound]", ""},

      // Whole numbers.
      {kHrOnly, "12,0", "Int", true, "OK", "12"},
      {kHrOnly, "12,5", "Int", false, kE + "(cijeli broj):", ""},
      {kHrOnly, "1.234", "Int", true, "OK", "1234"},
      {kHrOnly, "1,5E1", "Int", true, "OK", "15"},
      {kHrOnly, "1,00000000000000000001", "Int", false, kE + "(cijeli broj):", ""},
      {kEnOnly, "12.0", "Int", true, "OK", "12"},
      {kEnOnly, "12.5", "Int", false, kE + "(cijeli broj):", ""},
      {kEnOnly, "1,234", "Int", true, "OK", "1234"},
      {kBoth, "", "Int", true, "OK", "0"},
      {kBoth, "%", "Int", true, "OK", "0"},
      {kBoth, "-0", "Int", true, "OK", "0"},
      {kBoth, " -17 ", "Int", true, "OK", "-17"},
      {kBoth, "50%", "Int", true, "OK", "50"},
      {kBoth, "1E3", "Int", true, "OK", "1000"},
      {kBoth, "2147483647", "Int", true, "OK", "2147483647"},
      {kBoth, "-2147483648", "Int", true, "OK", "-2147483648"},
      {kBoth, "2147483648", "Int", false, kE + "(cijeli broj):", ""},
      {kBoth, "1E10", "Int", false, kE + "(cijeli broj):", ""},
      {kBoth, "abc", "Int", false, kE + "(cijeli broj):", ""},
      {kBoth, "100", "Int_0_100", true, "OK", "100"},
      {kBoth, "0", "Int_0_100", true, "OK", "0"},
      {kBoth, "150", "Int_0_100", false, kE + "(cijeli broj - raspon vrijednosti [0,100]):",
       "150"},
      {kBoth, "-1", "Int_0_100", false, kE + "(cijeli broj - raspon vrijednosti [0,100]):",
       "-1"},
      {kBoth, "5000%", "Int_0_100", true, "OK", "5000"},  // 50 is compared
      {kBoth, "10001%", "Int_0_100", false, kE + "(cijeli broj - raspon vrijednosti [0,100]):",
       "10001"},
      {kBoth, "5", "Int_bad_bound", false, kE + "(cijeli broj):", ""},
  };
  // In numeric types, grouping separators are dropped wherever they stand, so "1.2.3" reads as 123
  // in Croatian. Decimals are counted in the text: "1,5E3" has three. The range is checked before
  // the decimals. Percent types divide by 100 with or without "%": "150%" reports 150 and returns
  // 1.5. Range messages show the trimmed bounds and the number without grouping, in the locale's
  // form.
  return cases;
}

// Runs the cases tagged for both locales and those tagged for this one. SCOPED_TRACE adds the
// locale, text and type to any failure.
void RunCases(Locales locale, const NumberFormat& format) {
  MemTable dtypes = MakeDtypes(format);
  for (const Case& c : Cases()) {
    if (c.locales != kBoth && c.locales != locale) continue;
    SCOPED_TRACE(format.locale + " [" + c.text + "] " + c.type);
    // For whole-number types, "5000%" returns 5000 while 50 is compared with the range. Values
    // must fit a 32-bit int: 2147483647 passes, while 2147483648 and 1E10 fail. A bad bound comes
    // back in the result as an error message rather than being thrown.
    ValueResult r = ValidateValue(c.text, c.type, dtypes, format);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.message, c.message);
    // Empty or blank numeric cells come back as "0", and "-0" loses its sign.
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.out_of_range, c.out_of_range);
  }
}

TEST(ValidateValueTest, CroatianNumberFormat) { RunCases(kHrOnly, kCroatian); }

TEST(ValidateValueTest, EnglishNumberFormat) { RunCases(kEnOnly, kEnglish); }

// The lookup takes the first row named nvarchar_4, so the appended numeric row is ignored and
// "abc" passes the char rule unchanged.
TEST(ValidateValueTest, FirstRowOfADuplicatedTypeApplies) {
  MemTable dtypes = MakeDtypes(kCroatian);
  dtypes.Append();
  dtypes.SetValue(0, std::string("nvarchar_4"));
  dtypes.SetValue(1, std::string("numeric"));
  EXPECT_EQ(ValidateValue("abc", "nvarchar_4", dtypes, kCroatian).value, "abc");
}

TEST(ValidateValueTest, BlankWholeNumberColumnsCountAsZero) {
  // Every column here is text, so limits are read from text: a blank length means no limit, and "
  // 2" is read as 2.
  MemTable dtypes("kbmDtypes");
  for (const char* name :
       {"datatype", "dbtype", "dblen", "dbdec", "mininc", "maxinc", "is_percent", "extra"}) {
    dtypes.AddField({name, FieldType::kString, 20});
  }
  dtypes.Open();
  dtypes.Append();
  dtypes.SetValue(0, std::string("Text"));
  dtypes.SetValue(1, std::string("char"));
  dtypes.SetValue(2, std::string(" "));  // no length limit
  dtypes.Append();
  dtypes.SetValue(0, std::string("Number"));
  dtypes.SetValue(1, std::string("numeric"));
  dtypes.SetValue(3, std::string(" 2"));  // a whole number held as text
  EXPECT_TRUE(ValidateValue("a rather long text", "Text", dtypes, kCroatian).ok);
  EXPECT_TRUE(ValidateValue("1,25", "Number", dtypes, kCroatian).ok);
  ValueResult r = ValidateValue("1,255", "Number", dtypes, kCroatian);
  // The message quotes the limit as stored, blank included.
  EXPECT_EQ(r.message, kE + "(decimalni broj - broj decimalnih znamenaka [ 2]):");
}

TEST(ValidateValueTest, FaultsOfTheSettingsTableAreThrown) {
  MemTable dtypes("kbmDtypes");
  dtypes.AddField({"datatype", FieldType::kString, 20});
  dtypes.AddField({"dbtype", FieldType::kString, 20});
  dtypes.AddField({"dblen", FieldType::kString, 20});
  dtypes.Open();
  dtypes.Append();
  dtypes.SetValue(0, std::string("Text"));
  dtypes.SetValue(1, std::string("char"));
  // A missing extra column throws PacketError naming the table and field, instead of returning a
  // result. static_cast<void> only discards the returned result.
  try {
    static_cast<void>(ValidateValue("x", "Text", dtypes, kCroatian));
    FAIL() << "no error";
  } catch (const PacketError& e) {
    EXPECT_STREQ(e.what(), "kbmDtypes: Field 'extra' not found");
  }
  dtypes.AddField({"extra", FieldType::kString, 20});
  // With every column present, a length that is not a whole number throws ConversionError. A bad
  // bound, as in Decimal_bad_bound, is reported in the result instead.
  dtypes.SetValue(2, std::string("x4"));
  EXPECT_THROW(static_cast<void>(ValidateValue("x", "Text", dtypes, kCroatian)), ConversionError);
}

}  // namespace
}  // namespace kalvo
