#include "sheets/excel_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kalvo {
namespace {

// Expected texts: what Excel's General format shows in a wide enough column (at most 11
// characters, the decimal separator counting, the minus sign not; from 10^-4 down, the fixed form
// only where it holds the value to 12 decimals, else 6 significant digits in E-notation), except
// whole numbers of 12 to 15 digits and fractions with 11 or more integer digits, which are kept
// whole on purpose (Excel: 1,23457E+11).
TEST(ExcelText, GeneralNumbers) {
  const struct {
    double value;
    const char* text;  // with ',' as the decimal separator
  } cases[] = {
      {1234.56 - 1234, "0,56"},
      {109124.68 - 100000, "9124,68"},
      {1234567.891, "1234567,891"},
      {-(1234.56 - 1234), "-0,56"},
      {3.5, "3,5"},
      {0.5, "0,5"},
      // 9, 10, 11 and 12 characters, with and without a fraction, negative.
      {1234567.5, "1234567,5"},            // 9
      {12345678.5, "12345678,5"},          // 10
      {12345678.125, "12345678,13"},       // 11: rounded half away from zero
      {-12345678.125, "-12345678,13"},     // the minus sign is not counted
      {123456789.123, "123456789,1"},      // 13 in full: rounded to 11
      {-123456789.123, "-123456789,1"},
      {1234567890.12, "1234567890"},       // ten integer digits leave no room
      {999999999.96, "1000000000"},        // the carry lengthens the integer part
      {123456789, "123456789"},            // 9 without a fraction
      {12345678901, "12345678901"},        // 11
      {123456789012, "123456789012"},      // 12: whole numbers keep every digit
      {-123456789012345, "-123456789012345"},
      {123456789010.5, "123456789011"},    // past 11 integer digits: whole
      {99999999999.5, "100000000000"},
      // Below 1: nine decimals; below 10^-4 fixed only when exact, else E-notation.
      {2.0 / 3, "0,666666667"},
      {-2.0 / 3, "-0,666666667"},
      {0.99999999999, "1"},
      {0.0001234567, "0,000123457"},
      {0.00001, "0,00001"},
      {0.000012345, "0,000012345"},
      {0.0000123456, "1,23456E-05"},
      {0.000001, "0,000001"},
      {0.0000099999996, "0,00001"},        // exact to 12 decimals once rounded
      {9.999996e-11, "1E-10"},             // the carry of the mantissa moves the exponent
      {1e-10, "1E-10"},
      {0.1 + 0.2 - 0.3, "5,55112E-17"},    // a residue shows as Excel shows it
      {-0.00000000000001, "-1E-14"},
      {0, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExcelGeneralText(c.value, ','), c.text) << c.value;
  }
  EXPECT_EQ(ExcelGeneralText(1234.56 - 1234, '.'), "0.56");
  EXPECT_EQ(ExcelGeneralText(1e15, ','), std::nullopt);
  EXPECT_EQ(ExcelGeneralText(NAN, ','), std::nullopt);
  EXPECT_EQ(ExcelGeneralText(INFINITY, ','), std::nullopt);
}

TEST(ExcelText, GeneralNumberTexts) {
  const struct {
    const char* text;
    char separator;
    bool is_number;
    int width;  // digits and separator, without the sign
  } cases[] = {
      {"0,559999999999945", ',', true, 17}, {"-12", ',', true, 2},
      {"1,5E-07", ',', true, 3},            {"1E+16", ',', true, 1},
      {"1.5", ',', false, 0},               {"1.234,5", ',', false, 0},
      {"12,34%", ',', false, 0},            {"", ',', false, 0},
      {"-", ',', false, 0},                 {"1,", ',', false, 0},
      {"1.5", '.', true, 3},                {"31.03.2024", '.', false, 0},
      {"1E", ',', false, 0},                {" 1", ',', false, 0},
  };
  for (const auto& c : cases) {
    int width = 0;
    EXPECT_EQ(IsGeneralNumberText(c.text, c.separator, &width), c.is_number) << c.text;
    if (c.is_number) {
      EXPECT_EQ(width, c.width) << c.text;
    }
  }
}

// The office's "Err:5xx" codes under the names Excel shows for the same faults.
TEST(ExcelText, ErrorNames) {
  const struct {
    const char* office;
    const char* excel;  // nullptr: not an office error code, kept as it is
  } cases[] = {
      {"Err:502", "#NUM!"},   {"Err:503", "#NUM!"},    {"Err:504", "#VALUE!"},
      {"Err:519", "#VALUE!"}, {"Err:523", "#NUM!"},    {"Err:524", "#REF!"},
      {"Err:525", "#NAME?"},  {"Err:532", "#DIV/0!"},  {"Err:522", "#KRUŽNO"},
      {"Err:508", "#GREŠKA"}, {"Err:511", "#GREŠKA"},  {"Err:5021", nullptr},
      {"Err:5x2", nullptr},   {"Err:402", nullptr},    {"#DIV/0!", nullptr},
      {"err:502", nullptr},
  };
  for (const auto& c : cases) {
    std::optional<std::string> name = ExcelErrorText(c.office);
    if (c.excel == nullptr) {
      EXPECT_EQ(name, std::nullopt) << c.office;
    } else {
      EXPECT_EQ(name, c.excel) << c.office;
    }
  }
  SheetGrid grid({{"Err:502", "Err:5021"}, {"", "Err:532", "tekst Err:502"}});
  UseExcelErrorNames(grid);
  EXPECT_EQ(grid.rows(), (std::vector<std::vector<std::string>>{
                             {"#NUM!", "Err:5021"}, {"", "#DIV/0!", "tekst Err:502"}}));
}

// The functions of newer Excel a formula calls, as Excel's and ODF's files mark them.
TEST(ExcelText, NewerExcelFunctions) {
  const struct {
    const char* formula;
    std::vector<std::string> functions;
  } cases[] = {
      {"_xlfn.XLOOKUP(2,B1:B2,C1:C2)", {"XLOOKUP"}},
      {"SUM(A1:A3)+_xlfn.LET(_xlpm.x,2,_xlpm.x*_xlfn.XMATCH(3,B:B))", {"LET", "XMATCH"}},
      {"_xlfn._xlws.FILTER(A1:A9,B1:B9>0)", {"FILTER"}},
      {"_xlws.SORT(A1:A9)+_xlfn.XLOOKUP(1,A:A,B:B)+_xlfn.XLOOKUP(2,A:A,B:B)",
       {"SORT", "XLOOKUP"}},
      {"=COM.MICROSOFT.XLOOKUP(2;[.B1:.B2];[.C1:.C2])", {"XLOOKUP"}},
      {"_xlfn.CEILING.MATH(A1)", {"CEILING.MATH"}},
      {"NEPOZNATO_IME*2", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NewerExcelFunctions(c.formula), c.functions) << c.formula;
  }
  EXPECT_EQ(UnsupportedFunctionText("XLOOKUP"),
            "funkcija XLOOKUP nije podržana u uredskom paketu ovog računala; spremite radnu "
            "knjigu u Excelu ili zamijenite formulu vrijednošću");
}

// The office's one invalid-argument error under the name Excel gives the same fault.
TEST(ExcelText, InvalidArgumentErrors) {
  const struct {
    const char* formula;
    const char* excel;
  } cases[] = {
      {"=SQRT(-1)", "#NUM!"},
      {"=LN(0)+1", "#NUM!"},
      {"=DATE(-1;1;1)", "#NUM!"},
      {"=VALUE(\"abc\")", "#VALUE!"},
      {"=SUM(DATEVALUE(A1);2)", "#VALUE!"},        // SUM only passes the error on
      {"=MID(\"abc\";0;1)&REPT(\"a\";-1)", "#VALUE!"},
      {"=IF(A1>0;ROMAN(-1);0)", "#VALUE!"},
      {"=INDEX(B1:B2;5)", "#REF!"},
      {"=SQRT(VALUE(A1))", "#NUM!"},               // either may have raised it
      {"=\"SQRT(\"&VALUE(A1)", "#VALUE!"},          // a function's name inside a text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExcelInvalidArgumentError(c.formula), c.excel) << c.formula;
  }
}

TEST(ExcelText, Booleans) {
  EXPECT_EQ(ExcelBooleanText(true, "hr-HR"), "TOČNO");
  EXPECT_EQ(ExcelBooleanText(false, "hr-HR"), "NETOČNO");
  EXPECT_EQ(ExcelBooleanText(true, "en-US"), "TRUE");
  EXPECT_EQ(ExcelBooleanText(false, "de-DE"), "FALSE");
}

}  // namespace
}  // namespace kalvo
