// DecimalValue: report numbers and their exact differences.
#include <gtest/gtest.h>

#include "compare/decimal_value.h"

namespace kalvo {
namespace {

// Accepted input is an optional sign, digits and an optional point, with blanks around trimmed.
// ToText drops trailing zeros and a bare point, so "+3." reads as 3. Commas, exponents, inner
// blanks, letters, two points and 31 digits are all refused.
TEST(DecimalValueTest, ParsesReportNumbersOnly) {
  const char* const good[][2] = {{"0", "0"},          {"1284", "1284"},
                                 {"-2469.50", "-2469.5"}, {" 0.0271 ", "0.0271"},
                                 {"+3.", "3"},         {"139414151.17", "139414151.17"}};
  for (const auto& c : good) {
    auto value = DecimalValue::Parse(c[0]);
    ASSERT_TRUE(value) << c[0];
    EXPECT_EQ(value->ToText(), c[1]);
  }
  for (const char* bad : {"", "-", ".", "1,5", "1e5", "12 3", "S11", "1.2.3",
                          "1234567890123456789012345678901"}) {
    EXPECT_FALSE(DecimalValue::Parse(bad)) << bad;
  }
}

// Differences are exact decimals: 0.3 - 0.1 is exactly 0.2, which binary doubles do not give.
// Subtracting -0.01 from 999999999999999999.99 carries into a nineteenth integer digit.
TEST(DecimalValueTest, DifferencesAreExact) {
  const struct {
    const char* a;
    const char* b;
    const char* difference;
  } cases[] = {{"0.3", "0.1", "0.2"},
               {"41236780.5", "41236.78", "41195543.72"},
               {"-100", "100", "-200"},
               {"999999999999999999.99", "-0.01", "1000000000000000000"},
               {"0.0069", "0.0271", "-0.0202"}};
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalValue::Parse(c.a)->Minus(*DecimalValue::Parse(c.b)).ToText(), c.difference)
        << c.a << " - " << c.b;
  }
}

}  // namespace
}  // namespace kalvo
