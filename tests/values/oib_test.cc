/*
 * Tests IsValidOib: the text must be exactly 11 ASCII digits whose last digit matches the check
 * digit of the others.
 */
#include "values/oib.h"

#include <gtest/gtest.h>

namespace kalvo {
namespace {

TEST(OibTest, CheckDigit) {
  EXPECT_TRUE(IsValidOib("12345678903"));
  EXPECT_TRUE(IsValidOib("69435151530"));  // 11 - 1 = 10 gives the check digit 0
  EXPECT_TRUE(IsValidOib("00000000001"));
  EXPECT_TRUE(IsValidOib("99999999994"));
  EXPECT_FALSE(IsValidOib("12345678904"));
  EXPECT_FALSE(IsValidOib("69435151531"));
  EXPECT_FALSE(IsValidOib("1234567890"));    // 10 digits
  EXPECT_FALSE(IsValidOib("123456789030"));  // 12 digits
  EXPECT_FALSE(IsValidOib("1234567890A"));
  // A leading blank makes the text invalid; it is not trimmed.
  EXPECT_FALSE(IsValidOib(" 2345678903"));
  EXPECT_FALSE(IsValidOib(""));
}

}  // namespace
}  // namespace kalvo
