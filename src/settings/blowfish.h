// The block cipher of the settings package: Blowfish (18 subkeys, four 256-word boxes, 16 Feistel
// rounds) with the package format's own conventions:
//  - the initial tables are the usual digits of pi with the four bytes of every word reversed
//    (P[0] starts as 0x886A3F24);
//  - the key expansion starts from kKeyExpansionStart in both halves instead of zero;
//  - an encrypted block keeps W0 first (no final exchange of the halves);
//  - data words are little-endian (W0 from bytes 0..3 of a block, W1 from bytes 4..7).
#ifndef KALVO_SETTINGS_BLOWFISH_H_
#define KALVO_SETTINGS_BLOWFISH_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kalvo {

// Start value of both halves in the key expansion; part of the package format.
// The data words of a block are little-endian: W0 from bytes 0..3, W1 from bytes 4..7.
inline std::uint32_t LoadWordLe(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void StoreWordLe(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

inline constexpr std::uint32_t kKeyExpansionStart = 0x9E3779B9u;

// Longest key in bytes; a longer key is cut to this length.
inline constexpr std::size_t kBlowfishMaxKeyBytes = 56;

// The cipher state: built once per key by BlowfishSetKey, then only read.
struct BlowfishState {
  std::uint32_t P[18];
  std::uint32_t S[4][256];
};

// Builds the state for `key` (1 to 56 bytes; a longer key is cut to 56 bytes) from the format's
// initial tables; `start` is the value both halves of the key expansion begin with.
void BlowfishSetKey(BlowfishState& state, std::string_view key,
                    std::uint32_t start = kKeyExpansionStart);

// Encrypts one block (w0, w1) in place; the result keeps w0 first.
void BlowfishEncryptBlock(const BlowfishState& state, std::uint32_t& w0, std::uint32_t& w1);

// Decrypts one block in place; the inverse of BlowfishEncryptBlock.
void BlowfishDecryptBlock(const BlowfishState& state, std::uint32_t& w0, std::uint32_t& w1);

// Deciphers `blocks` 8-byte blocks of `data` in place in CBC mode (little-endian words),
// carrying the chaining value in (c0, c1) from call to call.
void BlowfishDecipherCbc(const BlowfishState& state, unsigned char* data, std::size_t blocks,
                         std::uint32_t& c0, std::uint32_t& c1);

namespace blowfish_internal {

// The format's initial tables (pi digits with every word's bytes reversed); S is unused in P.
const BlowfishState& InitialTables();

// The key schedule over any initial tables. With `exchange_halves` every block encryption of the
// expansion returns its halves exchanged, as the textbook cipher does; together with the textbook
// byte order of the tables and a zero `start` this is textbook Blowfish (used by the tests to
// check the core against the published test vectors).
void SetKeyFrom(BlowfishState& state, const BlowfishState& initial, std::string_view key,
                std::uint32_t start, bool exchange_halves);

}  // namespace blowfish_internal

}  // namespace kalvo

#endif  // KALVO_SETTINGS_BLOWFISH_H_
