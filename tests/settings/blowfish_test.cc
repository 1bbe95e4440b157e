#include "settings/blowfish.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kalvo {
namespace {

std::uint32_t ByteSwap(std::uint32_t w) {
  return (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
}

// The textbook tables: the format's tables with every word's bytes put back in order.
BlowfishState TextbookTables() {
  BlowfishState s = blowfish_internal::InitialTables();
  for (auto& w : s.P) w = ByteSwap(w);
  for (auto& box : s.S) {
    for (auto& w : box) w = ByteSwap(w);
  }
  return s;
}

std::string HexBytes(const char* hex) {
  std::string out;
  for (const char* p = hex; p[0] && p[1]; p += 2) {
    out.push_back(static_cast<char>(std::stoul(std::string(p, 2), nullptr, 16)));
  }
  return out;
}

TEST(BlowfishTest, FormatTablesAreTheDigitsOfPiWithBytesReversed) {
  const BlowfishState& s = blowfish_internal::InitialTables();
  EXPECT_EQ(s.P[0], 0x886A3F24u);
  EXPECT_EQ(s.P[17], 0x1BFB7989u);      // 8979FB1B
  EXPECT_EQ(s.S[0][0], 0xA60B31D1u);    // D1310BA6
  EXPECT_EQ(s.S[3][255], 0xE672C33Au);  // 3AC372E6
}

// With the textbook tables, a zero start value and exchanged halves the core is textbook
// Blowfish; the published vectors (key, plain, cipher; L then R, big-endian) must come out.
TEST(BlowfishTest, CoreMatchesPublishedVectors) {
  struct Vector {
    const char* key;
    std::uint32_t pl, pr, cl, cr;
  };
  const Vector vectors[] = {
      {"0000000000000000", 0x00000000, 0x00000000, 0x4EF99745, 0x6198DD78},
      {"FFFFFFFFFFFFFFFF", 0xFFFFFFFF, 0xFFFFFFFF, 0x51866FD5, 0xB85ECB8A},
      {"3000000000000000", 0x10000000, 0x00000001, 0x7D856F9A, 0x613063F2},
      {"1111111111111111", 0x11111111, 0x11111111, 0x2466DD87, 0x8B963C9D},
      {"0123456789ABCDEF", 0x11111111, 0x11111111, 0x61F9C380, 0x2281B096},
      {"1111111111111111", 0x01234567, 0x89ABCDEF, 0x7D0CC630, 0xAFDA1EC7},
      {"FEDCBA9876543210", 0x01234567, 0x89ABCDEF, 0x0ACEAB0F, 0xC6A0A28D},
      {"7CA110454A1A6E57", 0x01A1D6D0, 0x39776742, 0x59C68245, 0xEB05282B},
      {"0131D9619DC1376E", 0x5CD54CA8, 0x3DEF57DA, 0xB1B8CC0B, 0x250F09A0},
  };
  const BlowfishState textbook = TextbookTables();
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.key);
    BlowfishState s;
    blowfish_internal::SetKeyFrom(s, textbook, HexBytes(v.key), 0, true);
    std::uint32_t w0 = v.pl, w1 = v.pr;
    BlowfishEncryptBlock(s, w0, w1);
    // The textbook cipher hands the halves back exchanged.
    EXPECT_EQ(w1, v.cl);
    EXPECT_EQ(w0, v.cr);
    BlowfishDecryptBlock(s, w0, w1);
    EXPECT_EQ(w0, v.pl);
    EXPECT_EQ(w1, v.pr);
  }
  // A text key longer than a block (Schneier's "BLOWFISH" vector).
  BlowfishState s;
  blowfish_internal::SetKeyFrom(s, textbook, "abcdefghijklmnopqrstuvwxyz", 0, true);
  std::uint32_t w0 = 0x424C4F57, w1 = 0x46495348;  // "BLOWFISH"
  BlowfishEncryptBlock(s, w0, w1);
  EXPECT_EQ(w1, 0x324ED0FEu);
  EXPECT_EQ(w0, 0xF413A203u);
}

// Known answers of the package format (tables with reversed bytes, start 0x9E3779B9, no
// exchange of halves), computed with an independent implementation of the format.
TEST(BlowfishTest, FormatKnownAnswers) {
  struct Vector {
    const char* key;
    std::uint32_t p0, p1, c0, c1;
  };
  const Vector vectors[] = {
      {"Kv7pQ2xZ9", 0x00000000, 0x00000000, 0x524A50ED, 0xDCC32D14},
      {"x", 0x01234567, 0x89ABCDEF, 0x9770180B, 0xF2700618},
      {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzABCDEFGH", 0xFFFFFFFF, 0x00000001,
       0x8045FE9D, 0x0FE95137},
  };
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.key);
    BlowfishState s;
    BlowfishSetKey(s, v.key);
    std::uint32_t w0 = v.p0, w1 = v.p1;
    BlowfishEncryptBlock(s, w0, w1);
    EXPECT_EQ(w0, v.c0);
    EXPECT_EQ(w1, v.c1);
    BlowfishDecryptBlock(s, w0, w1);
    EXPECT_EQ(w0, v.p0);
    EXPECT_EQ(w1, v.p1);
  }
}

TEST(BlowfishTest, KeyIsCutTo56Bytes) {
  std::string key56;
  for (int i = 0; i < 56; ++i) key56.push_back(static_cast<char>('A' + i % 26));
  BlowfishState a, b, c;
  BlowfishSetKey(a, key56);
  BlowfishSetKey(b, key56 + "tail that is ignored");
  BlowfishSetKey(c, key56.substr(0, 55));
  std::uint32_t a0 = 1, a1 = 2, b0 = 1, b1 = 2, c0 = 1, c1 = 2;
  BlowfishEncryptBlock(a, a0, a1);
  BlowfishEncryptBlock(b, b0, b1);
  BlowfishEncryptBlock(c, c0, c1);
  EXPECT_EQ(a0, b0);
  EXPECT_EQ(a1, b1);
  EXPECT_NE(a0, c0);
}

TEST(BlowfishTest, StartValueChangesTheState) {
  BlowfishState a, b;
  BlowfishSetKey(a, "Kv7pQ2xZ9");
  BlowfishSetKey(b, "Kv7pQ2xZ9", 0);
  EXPECT_NE(a.P[0], b.P[0]);
}

}  // namespace
}  // namespace kalvo
