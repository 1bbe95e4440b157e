/*
 * Tests XmlNumber, the form in which a double is written into XML, and FormatGeneral, which is the
 * same form with a given decimal separator. Values are rounded to 15 significant digits, and
 * trailing zeros are dropped. The rounded value then decides between fixed and scientific
 * notation.
 */
#include "values/number_form.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kalvo {
namespace {

struct FormCase {
  double value;
  std::string xml;
};

TEST(NumberFormTest, XmlNumberForm) {
  // Each value is rounded once at the 15th significant digit, and zero loses its sign. Scientific
  // notation writes "E" with a minus sign for small values, but no plus sign and no leading zeros
  // in the exponent. Worked: 0.1 + 0.2 is 0.30000000000000004 as a double, and 15 digits leave
  // "0.3"; 1/3 gives fifteen threes after "0.".
  const FormCase cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-1.5, "-1.5"},
      {1234.56, "1234.56"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {-2.0 / 3, "-0.666666666666667"},
      {2.345, "2.345"},
      {100, "100"},
      {1500, "1500"},
      // Fixed down to 0.0001, scientific below.
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {-0.0001, "-0.0001"},
      {0.00005, "5E-5"},
      {-0.00005, "-5E-5"},
      {0.000099999999999999999, "0.0001"},  // rounds up into fixed notation
      {0.0000999999999999, "9.99999999999E-5"},
      {1.5e-7, "1.5E-7"},
      {1e-100, "1E-100"},
      // Fixed up to 15 integer digits, scientific from 10^15.
      {999999999999999, "999999999999999"},
      {-999999999999999, "-999999999999999"},
      {1e15, "1E15"},
      {999999999999999.9, "1E15"},  // rounds up into scientific notation
      {1234567890123456789.0, "1.23456789012346E18"},
      {1.5e20, "1.5E20"},
      {1e308, "1E308"},
      {std::numeric_limits<double>::max(), "1.79769313486232E308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      // Rounding at the 15th significant digit, halves away from zero.
      {123456789012345.67, "123456789012346"},
      {1.23456789012345678, "1.23456789012346"},
      {100000000000000.5, "100000000000001"},
      {-100000000000000.5, "-100000000000001"},
      {1000000000000005, "1.00000000000001E15"},
      {1000000000000004, "1E15"},
      {0.1234567890123449, "0.123456789012345"},
  };
  for (const FormCase& c : cases) {
    // The streamed value labels whichever case fails.
    EXPECT_EQ(XmlNumber(c.value), c.xml) << c.value;
  }
}

TEST(NumberFormTest, LocaleSeparatorInBothNotations) {
  // Both the fixed and the scientific form use the given separator, and 1500 is written without
  // grouping.
  EXPECT_EQ(FormatGeneral(1234.5, ','), "1234,5");
  EXPECT_EQ(FormatGeneral(0.125, ','), "0,125");
  EXPECT_EQ(FormatGeneral(1.5e-5, ','), "1,5E-5");
  EXPECT_EQ(FormatGeneral(1500, ','), "1500");
}

}  // namespace
}  // namespace kalvo
