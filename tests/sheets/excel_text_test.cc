#include "sheets/excel_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kalvo {
namespace {

// Expected texts: what Excel's General format shows in a wide enough column, except whole numbers
// of 12 to 15 digits, which are kept in full on purpose (Excel: 1.23457E+11).
TEST(ExcelText, GeneralNumbers) {
  const struct {
    double value;
    const char* text;  // with ',' as the decimal separator
  } cases[] = {
      {1234.56 - 1234, "0,56"},
      {109124.68 - 100000, "9124,68"},
      {1234567.891, "1234567,891"},
      {-(1234.56 - 1234), "-0,56"},
      {2.0 / 3, "0,6666666667"},
      {3.5, "3,5"},
      {0.5, "0,5"},
      {12345678901, "12345678901"},
      {123456789012345, "123456789012345"},
      {123456789010.5, "123456789011"},   // past 11 digits: whole, half away from zero
      {99999999999.5, "100000000000"},     // the carry lengthens the integer part
      {0.99999999999, "1"},
      {0.1 + 0.2 - 0.3, "0"},              // residue only
      {-0.00000000000001, "0"},            // never "-0"
      {0.00001, "0,00001"},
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
    int digits;
  } cases[] = {
      {"0,559999999999945", ',', true, 16}, {"-12", ',', true, 2},
      {"1,5E-07", ',', true, 2},            {"1E+16", ',', true, 1},
      {"1.5", ',', false, 0},               {"1.234,5", ',', false, 0},
      {"12,34%", ',', false, 0},            {"", ',', false, 0},
      {"-", ',', false, 0},                 {"1,", ',', false, 0},
      {"1.5", '.', true, 2},                {"31.03.2024", '.', false, 0},
      {"1E", ',', false, 0},                {" 1", ',', false, 0},
  };
  for (const auto& c : cases) {
    int digits = 0;
    EXPECT_EQ(IsGeneralNumberText(c.text, c.separator, &digits), c.is_number) << c.text;
    if (c.is_number) {
      EXPECT_EQ(digits, c.digits) << c.text;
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

}  // namespace
}  // namespace kalvo
