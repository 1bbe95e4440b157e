/*
 * Tests the fixed build time. SOURCE_DATE_EPOCH text is read strictly as whole non-negative
 * seconds, up to the last second of year 9999. Seconds turn into a UTC stamp. StartFromContents
 * depends on its whole input.
 */
#include "tools/fixed_build_time.h"

#include <gtest/gtest.h>

#include "common/errors.h"

namespace kalvo {
namespace {

TEST(FixedBuildTimeTest, SourceDateEpochText) {
  // Null and empty mean unset and give nullopt, not an error.
  EXPECT_EQ(ParseSourceDateEpoch(nullptr), std::nullopt);
  EXPECT_EQ(ParseSourceDateEpoch(""), std::nullopt);
  EXPECT_EQ(ParseSourceDateEpoch("0"), 0);
  EXPECT_EQ(ParseSourceDateEpoch("1765603800"), 1765603800);
  EXPECT_EQ(ParseSourceDateEpoch("253402300799"), 253402300799);
  // Signs, blanks, fractions, trailing letters, hex and anything past 253402300799 all throw
  // IoError; the last value is also too large for 64 bits.
  for (const char* bad : {"-1", " 1", "1 ", "1.5", "12a", "0x10", "253402300800",
                          "99999999999999999999999"}) {
    EXPECT_THROW(ParseSourceDateEpoch(bad), IoError) << bad;
  }
}

TEST(FixedBuildTimeTest, StampIsTheTimeInUtc) {
  struct Case {
    std::int64_t seconds;
    PacketStamp stamp;
  } cases[] = {
      {0, {1970, 1, 1, 0, 0, 0, 0}},
      {1765603800, {2025, 12, 13, 5, 30, 0, 0}},
      {951782400, {2000, 2, 29, 0, 0, 0, 0}},
      {253402300799, {9999, 12, 31, 23, 59, 59, 0}},
  };
  for (const Case& c : cases) {
    PacketStamp s = StampOfEpoch(c.seconds);
    EXPECT_EQ((std::vector<int>{s.year, s.month, s.day, s.hour, s.minute, s.second, s.msec}),
              (std::vector<int>{c.stamp.year, c.stamp.month, c.stamp.day, c.stamp.hour,
                                c.stamp.minute, c.stamp.second, c.stamp.msec}))
        << c.seconds;
  }
}

TEST(FixedBuildTimeTest, StartFollowsTheContents) {
  EXPECT_EQ(StartFromContents("paket"), StartFromContents("paket"));
  EXPECT_NE(StartFromContents("paket"), StartFromContents("paket "));
  // An empty string and a single NUL byte must differ, so a NUL byte is not dropped.
  EXPECT_NE(StartFromContents(""), StartFromContents(std::string(1, '\0')));
}

}  // namespace
}  // namespace kalvo
