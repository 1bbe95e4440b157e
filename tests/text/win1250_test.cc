/*
 * Tests conversion between UTF-8 and Windows-1250. Croatian letters and typographic marks
 * round-trip at one byte per character. Characters outside the code page and malformed UTF-8
 * become '?' and are counted. The UTF-8 length and prefix helpers count characters, not bytes.
 */
#include "text/win1250.h"

#include <gtest/gtest.h>

namespace kalvo {
namespace {

TEST(Win1250, CroatianLettersRoundTrip) {
  const std::string utf8 = "ČĆŽŠĐ čćžšđ € „navodnici“ – 1";
  // lost starts at 99 so the check shows that the conversion sets it, not just leaves it.
  std::size_t lost = 99;
  std::string bytes = Utf8ToWin1250(utf8, &lost);
  EXPECT_EQ(lost, 0u);
  EXPECT_EQ(bytes.size(), Utf8Length(utf8));
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xC8);  // Č
  EXPECT_EQ(Win1250ToUtf8(bytes), utf8);
}

TEST(Win1250, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // Each of the 256 bytes must map to UTF-8 and back to itself.
  EXPECT_EQ(Utf8ToWin1250(Win1250ToUtf8(all)), all);
}

TEST(Win1250, UnrepresentableBecomesQuestionMarkAndIsCounted) {
  struct Case {
    std::string in, out;
    std::size_t lost;
  } cases[] = {
      {"日本", "??", 2},
      {"a😀b", "a?b", 1},
      {std::string("x\xC3") , "x?", 1},   // cut sequence
      {std::string("\xFF"), "?", 1},      // invalid lead byte
      {"plain", "plain", 0},
  };
  for (const auto& c : cases) {
    std::size_t lost = 0;
    EXPECT_EQ(Utf8ToWin1250(c.in, &lost), c.out) << c.in;
    EXPECT_EQ(lost, c.lost) << c.in;
    EXPECT_EQ(FitsWin1250(c.in), c.lost == 0);
  }
}

TEST(Utf8, LengthAndPrefixNeverCutACharacter) {
  EXPECT_EQ(Utf8Length("čaša"), 4u);
  EXPECT_EQ(Utf8Prefix("čaša", 2), "ča");
  EXPECT_EQ(Utf8Prefix("čaša", 10), "čaša");
  EXPECT_EQ(Utf8Prefix("", 3), "");
}

}  // namespace
}  // namespace kalvo
