/*
 * Tests the settings cipher by enciphering bytes with EncipherBytes, writing them to files, and
 * reading them back through DecipherFile (to a plain file) and DecipherFileToMemory. The
 * enciphered form is the data blocks padded to a multiple of 8, followed by a 16-byte trailer of
 * the two 32-bit IV words, a four-byte field and the 32-bit plain length L. That gives the size
 * check (size + 7) / 8 * 8 + 16. One test rebuilds the chained block deciphering by hand with the
 * Blowfish functions to check the chunked reader. The others pin down the IoError messages, which
 * name the failure and the path.
 */
#include "settings/cipher_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/errors.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

constexpr char kKey[] = "Kv7pQ2xZ9";

// KALVO_TEMP, when set, replaces the system temp folder. The folder is created but never emptied,
// so every test writes its files under fixed names and overwrites what an earlier run left.
fs::path TempDir() {
  const char* env = std::getenv("KALVO_TEMP");
  fs::path dir = fs::path(env ? env : fs::temp_directory_path().string()) / "cipher_file_test";
  fs::create_directories(dir);
  return dir;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // trunc matters because files are reused between cases: without it, the tail of a longer earlier
  // file would survive after a shorter write.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string RandomBytes(std::size_t n, unsigned seed) {
  // A fixed seed makes the bytes repeat from run to run, so a failing size can be reproduced. Each
  // char keeps only the low 8 bits of a 32-bit draw.
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

// Lower-case, high nibble first, two digits per byte, so byte 0xD0 becomes "d0".
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

TEST(CipherFileTest, EncipheredLayoutMatchesIndependentImplementation) {
  // The 24-byte plain text fills exactly three 8-byte blocks, so there is no padding and the
  // result is 24 + 16 = 40 bytes. Each IV word and L appear with their lowest byte first:
  // 0x01020304 becomes 04030201, and L = 0x18 becomes 18000000.
  std::string enc = EncipherBytes(kKey, "Kalvo: paket postavki.\r\n", 0x01020304, 0xA0B0C0D0);
  EXPECT_EQ(Hex(enc),
            "1b79ce8a8fbb5c2a92bfc69e4f27f9723990b43f6206362a"  // three enciphered blocks
            "04030201d0c0b0a0"                                  // IV0, IV1
            "00786d6c"                                          // 0, "xml"
            "18000000");                                        // L = 24
}

// Round trips through the file and the memory forms at the sizes around the block and chunk
// boundaries. Sizes 32752 and 65520 make the enciphered file an exact multiple of 32768 (the
// procedure then ends with an empty chunk).
TEST(CipherFileTest, RoundTripAtEverySizeThatMatters) {
  const fs::path dir = TempDir();
  for (std::size_t size : {0u, 1u, 7u, 8u, 9u, 32752u, 32767u, 32768u, 32769u, 65520u, 100000u}) {
    SCOPED_TRACE(size);
    // Seeding with the size gives every size different data.
    const std::string plain = RandomBytes(size, static_cast<unsigned>(size));
    const std::string enc = EncipherBytes(kKey, plain, 0xDEADBEEF, 0x12345678);
    // For example, size 9 gives 16 data bytes + 16 = 32, and size 0 gives the bare 16-byte
    // trailer.
    EXPECT_EQ(enc.size(), (size + 7) / 8 * 8 + 16);
    const fs::path enc_path = dir / "rt.xmb";
    const fs::path plain_path = dir / "rt.xml";
    WriteBytes(enc_path, enc);
    // The plain file is pre-filled with longer content, so a DecipherFile that wrote in place
    // without truncating would leave a stale tail and fail the comparison.
    WriteBytes(plain_path, "old content that must go away, longer than some of the outputs");
    DecipherFile(kKey, enc_path, plain_path);
    EXPECT_EQ(ReadBytes(plain_path), plain);
    EXPECT_EQ(DecipherFileToMemory(kKey, enc_path), plain);
  }
}

TEST(CipherFileTest, ChunkedResultEqualsOnePieceDeciphering) {
  // A file longer than one chunk and shorter than two: the chaining value must cross the
  // chunk boundary. Decipher the whole data in one piece with the block function and compare.
  const std::string plain = RandomBytes(50000, 7);
  const std::string enc = EncipherBytes("another key", plain, 1, 2);
  BlowfishState state;
  BlowfishSetKey(state, "another key");
  // Dropping the 16-byte trailer leaves only the enciphered blocks.
  std::string one_piece = enc.substr(0, enc.size() - 16);
  // The chaining values start as the IV words passed to EncipherBytes above.
  std::uint32_t c0 = 1, c1 = 2;
  for (std::size_t i = 0; i < one_piece.size(); i += 8) {
    std::uint32_t x0, x1;
    std::memcpy(&x0, &one_piece[i], 4);
    std::memcpy(&x1, &one_piece[i + 4], 4);
    // The block is deciphered in copies because BlowfishDecryptBlock works in place, while x0 and
    // x1 must stay the cipher text that chains into the next block.
    std::uint32_t w0 = x0, w1 = x1;
    BlowfishDecryptBlock(state, w0, w1);
    w0 ^= c0;
    w1 ^= c1;
    std::memcpy(&one_piece[i], &w0, 4);
    std::memcpy(&one_piece[i + 4], &w1, 4);
    c0 = x0;
    c1 = x1;
  }
  // This trims padding beyond the plain length. Here it is a no-op, because 50000 is a multiple of
  // 8.
  one_piece.resize(plain.size());
  const fs::path path = TempDir() / "chunks.xmb";
  WriteBytes(path, enc);
  EXPECT_EQ(DecipherFileToMemory("another key", path), one_piece);
  EXPECT_EQ(one_piece, plain);
}

// The length sits in the trailer outside the enciphered blocks, so a wrong key still yields
// exactly L = 21 bytes, only different ones, and raises no error.
TEST(CipherFileTest, WrongKeyGivesOtherBytesWithoutError) {
  const fs::path path = TempDir() / "wrongkey.xmb";
  WriteBytes(path, EncipherBytes(kKey, "<?xml version=\"1.0\"?>", 5, 6));
  std::string out = DecipherFileToMemory("not the key", path);
  EXPECT_EQ(out.size(), 21u);
  EXPECT_NE(out, "<?xml version=\"1.0\"?>");
}

TEST(CipherFileTest, BadFilesRaiseIoErrorsNamingTheFailure) {
  const fs::path dir = TempDir();
  std::string good = EncipherBytes(kKey, "abcdefghij", 3, 4);
  std::string long_l = good;
  // The last four bytes hold L, lowest byte first. Setting that byte to 17 on a 10-byte plain
  // text, which gives N = 16 enciphered bytes, makes L claim more than there is.
  long_l[long_l.size() - 4] = 17;  // L = 17 > N = 16
  std::string negative_l = good;
  // Setting the top byte to 0x80 makes L negative when read as a signed 32-bit value. The expected
  // message stops at "(-", so the exact value is not pinned.
  negative_l[negative_l.size() - 1] = static_cast<char>(0x80);
  struct Case {
    const char* name;
    bool create;  // false: the file is not made
    std::string content;
    const char* message_part;
  };
  const Case cases[] = {
      {"missing.xmb", false, "", "ne postoji"},
      {"short.xmb", true, std::string(15, 'x'), "prekratka"},
      {"empty.xmb", true, "", "prekratka"},
      {"long_l.xmb", true, long_l, "Neispravna duljina podataka (17)"},
      {"negative_l.xmb", true, negative_l, "Neispravna duljina podataka (-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / c.name;
    // Removing first makes the missing case really missing, whatever an earlier run left behind.
    fs::remove(path);
    if (c.create) WriteBytes(path, c.content);
    // Both the file form and the memory form must fail the same way.
    for (int form = 0; form < 2; ++form) {
      try {
        if (form == 0) {
          DecipherFile(kKey, path, dir / "out.xml");
        } else {
          DecipherFileToMemory(kKey, path);
        }
        ADD_FAILURE() << "no error";
      } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
      }
    }
  }
}

TEST(CipherFileTest, SixteenByteFileGivesEmptyPlainFile) {
  const fs::path dir = TempDir();
  // An empty plain text enciphers to the trailer alone.
  const std::string enc = EncipherBytes(kKey, "", 9, 9);
  ASSERT_EQ(enc.size(), 16u);
  WriteBytes(dir / "empty_plain.xmb", enc);
  WriteBytes(dir / "empty_plain.xml", "stale");
  // DecipherFile must still create or truncate the target, replacing "stale" with zero bytes.
  DecipherFile(kKey, dir / "empty_plain.xmb", dir / "empty_plain.xml");
  EXPECT_TRUE(fs::exists(dir / "empty_plain.xml"));
  EXPECT_EQ(fs::file_size(dir / "empty_plain.xml"), 0u);
}

TEST(CipherFileTest, UnwritablePlainFileRaisesIoError) {
  const fs::path dir = TempDir();
  WriteBytes(dir / "ok.xmb", EncipherBytes(kKey, "data", 1, 1));
  // The parent folder does not exist. The expected error shows that DecipherFile does not create
  // it.
  const fs::path target = dir / "no_such_folder" / "plain.xml";
  try {
    DecipherFile(kKey, dir / "ok.xmb", target);
    ADD_FAILURE() << "no error";
  } catch (const IoError& e) {
    EXPECT_NE(std::string(e.what()).find("nije moguće zapisati"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos);
  }
}

}  // namespace
}  // namespace kalvo
