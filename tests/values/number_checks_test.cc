/*
 * Tests the numeric checks of a value against its data type: counting decimals in a text,
 * comparing against optional bounds, and checking that the decimals fit a limit. kCroatian and
 * kEnglish give the locale name, decimal separator and grouping separator.
 */
#include "values/number_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "common/errors.h"

namespace kalvo {
namespace {

const NumberFormat kCroatian{"hr-HR", ',', '.'};
const NumberFormat kEnglish{"en-US", '.', ','};

TEST(NumberChecksTest, CountDecimals) {
  // Counts every character after the first separator, or 0 without one: "12,50%" leaves "50%",
  // which is three.
  EXPECT_EQ(CountDecimals("12", ','), 0);
  EXPECT_EQ(CountDecimals("12,5", ','), 1);
  EXPECT_EQ(CountDecimals("12,50%", ','), 3);   // every character counts
  EXPECT_EQ(CountDecimals("1,2,3", ','), 2);    // later separators do not
  EXPECT_EQ(CountDecimals("1,5E-5", ','), 4);
  EXPECT_EQ(CountDecimals("1,5", '.'), 0);
  EXPECT_EQ(CountDecimals("1,€5", ','), 2);     // characters, not bytes
}

TEST(NumberChecksTest, InRange) {
  // The arguments are the value text, lower bound, percent flag and upper bound. An empty bound
  // means no bound, and with both bounds empty the value is never parsed.
  EXPECT_TRUE(InRange("abc", "", false, "", kCroatian));  // no bounds: nothing is read
  // With the flag set, the value is divided by 100 before comparing. 3 gives 0.03, inside [0, 1],
  // while 300 gives 3, which is outside.
  EXPECT_TRUE(InRange("3", "0", true, "1", kCroatian));   // 0.03
  EXPECT_FALSE(InRange("300", "0", true, "1", kCroatian));
  EXPECT_TRUE(InRange("100", "0", true, "1", kCroatian));  // bounds are inclusive
  EXPECT_TRUE(InRange("0", "0", true, "1", kCroatian));
  EXPECT_FALSE(InRange("-1", "0", false, "", kCroatian));
  EXPECT_TRUE(InRange("-1", "", false, "0", kCroatian));
  EXPECT_FALSE(InRange("1", "", false, "0", kCroatian));
  EXPECT_TRUE(InRange("0,7", "0,007", true, "0,007", kCroatian));  // exact division by 100
  EXPECT_TRUE(InRange("0.7", "0.007", true, "0.007", kEnglish));
  EXPECT_FALSE(InRange("1,5", "", false, "1,25", kCroatian));
  EXPECT_TRUE(InRange("1.5", "", false, "1.5", kEnglish));
}

TEST(NumberChecksTest, InRangeFailsOnTextsThatAreNoNumbers) {
  // Any text that has to be read but is not a number in the locale's form throws ConversionError,
  // and this includes the bounds. Bounds may not contain grouping separators.
  EXPECT_THROW(InRange("abc", "0", false, "", kCroatian), ConversionError);
  EXPECT_THROW(InRange("1", "abc", false, "", kCroatian), ConversionError);
  EXPECT_THROW(InRange("1", "", false, "1.000", kCroatian), ConversionError);  // no grouping
  EXPECT_THROW(InRange("1", "0,5", false, "", kEnglish), ConversionError);
}

TEST(NumberChecksTest, DecimalsFit) {
  // A value fits only if both the decimals counted in its text and those of the number stay within
  // the limit. Grouping separators and surrounding blanks are not counted.
  EXPECT_TRUE(DecimalsFit(2, "2,34", 2.34, kCroatian));
  EXPECT_FALSE(DecimalsFit(2, "2,345", 2.345, kCroatian));
  EXPECT_TRUE(DecimalsFit(2, "2,50", 2.5, kCroatian));
  EXPECT_FALSE(DecimalsFit(2, "2,500", 2.5, kCroatian));   // the text's decimals count
  EXPECT_TRUE(DecimalsFit(2, " 1.234,5 ", 1234.5, kCroatian));
  EXPECT_TRUE(DecimalsFit(0, "1.000", 1000, kCroatian));    // grouping is no decimal
  EXPECT_TRUE(DecimalsFit(0, "", 0, kCroatian));
  EXPECT_TRUE(DecimalsFit(0, "0", 0, kCroatian));
  EXPECT_FALSE(DecimalsFit(2, "12,50%", 0.125, kCroatian));  // 3 counted in the text
  EXPECT_TRUE(DecimalsFit(5, "12,50%", 0.125, kCroatian));
  EXPECT_FALSE(DecimalsFit(2, "0,125", 0.125, kEnglish));    // "0.125": 3 in the number
  EXPECT_TRUE(DecimalsFit(2, "1,234.5", 1234.5, kEnglish));
  EXPECT_FALSE(DecimalsFit(2, "1.234,5", 1.2345, kEnglish));
}

}  // namespace
}  // namespace kalvo
