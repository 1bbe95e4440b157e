/*
 * Tests reading number texts. ReadNumber turns a text with a given decimal separator into a double
 * or std::nullopt, optionally shifting the decimal point. ParseDecimal keeps every digit in a
 * decimal form. TrimBlanks and RemoveChar are the text helpers beside them.
 */
#include "values/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace kalvo {
namespace {

struct ReadCase {
  std::string text;
  char separator;
  std::optional<double> expected;
};

TEST(NumberTextTest, ReadsTheNumberTextForm) {
  // Accepted: surrounding spaces, one optional sign, digits on at least one side of the separator,
  // and an exponent with at least one digit placed directly after the number. Rejected: tabs,
  // grouping, percent signs, hex, and any value that overflows a double or underflows it while
  // non-zero. A zero with a huge exponent still reads as 0.
  const ReadCase cases[] = {
      {"5", ',', 5},
      {"  5  ", ',', 5},
      {"+5", ',', 5},
      {"-5", ',', -5},
      {",5", ',', 0.5},
      {"5,", ',', 5},
      {"1234,56", ',', 1234.56},
      {"1234.56", '.', 1234.56},
      {"1,5e3", ',', 1500},
      {"1,5E-3", ',', 0.0015},
      {"1e+2", ',', 100},
      {"007", ',', 7},
      {"0e999999999999", ',', 0},
      // Not number texts.
      {"", ',', std::nullopt},
      {"   ", ',', std::nullopt},
      {"-", ',', std::nullopt},
      {",", ',', std::nullopt},
      {"1,2,3", ',', std::nullopt},
      {"1 2", ',', std::nullopt},
      {"1e", ',', std::nullopt},
      {"1e+", ',', std::nullopt},
      {"e5", ',', std::nullopt},
      {"1,5 e3", ',', std::nullopt},
      {"5%", ',', std::nullopt},
      {"1.5", ',', std::nullopt},   // the other locale's separator
      {"1,5", '.', std::nullopt},
      {"--5", ',', std::nullopt},
      {"+-5", ',', std::nullopt},
      {"0x10", ',', std::nullopt},
      {"\t5", ',', std::nullopt},
      {"1e400", ',', std::nullopt},   // beyond a double
      {"1e-400", ',', std::nullopt},  // non-zero, but below every double
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(ReadNumber(c.text, c.separator), c.expected) << "[" << c.text << "]";
  }
}

TEST(NumberTextTest, NegativeZeroKeepsItsSign) {
  std::optional<double> zero = ReadNumber("-0,000", ',');
  ASSERT_TRUE(zero);
  EXPECT_EQ(*zero, 0.0);
  EXPECT_TRUE(std::signbit(*zero));
}

TEST(NumberTextTest, DividingBy100MovesTheDecimalPointExactly) {
  // 0.7 / 100 in floating point is not the double nearest to 0.007; the shift is.
  EXPECT_EQ(ReadNumber("0,7", ',', 2), ReadNumber("0,007", ','));
  EXPECT_EQ(ReadNumber("12,5", ',', 2), 0.125);
  EXPECT_EQ(ReadNumber("1e2", ',', 2), 1.0);
}

TEST(NumberTextTest, DecimalKeepsEveryDigit) {
  // Leading and trailing zeros are dropped from the digits, so 1200.05 becomes 120005 with
  // exponent -2.
  std::optional<DecimalNumber> n = ParseDecimal("-001200,0500", ',');
  ASSERT_TRUE(n);
  EXPECT_TRUE(n->negative);
  EXPECT_EQ(n->digits, "120005");
  EXPECT_EQ(n->exponent, -2);
  EXPECT_FALSE(n->IsWhole());

  // A fraction far beyond a double's precision is still a fraction.
  n = ParseDecimal("1,00000000000000000001", ',');
  ASSERT_TRUE(n);
  EXPECT_FALSE(n->IsWhole());
  n = ParseDecimal("12,000", ',');
  ASSERT_TRUE(n);
  EXPECT_TRUE(n->IsWhole());
  EXPECT_EQ(n->digits, "12");
}

TEST(NumberTextTest, TrimAndRemove) {
  // TrimBlanks strips spaces, tabs, CR and LF at both ends only. RemoveChar removes every copy of
  // the character.
  EXPECT_EQ(TrimBlanks(" \t a b \r\n"), "a b");
  EXPECT_EQ(TrimBlanks("  "), "");
  EXPECT_EQ(RemoveChar("1.234.567,5", '.'), "1234567,5");
}

}  // namespace
}  // namespace kalvo
