/*
 * Implements the package's Blowfish variant. Fixed initial tables are copied once. BlowfishSetKey
 * mixes a key into them and then overwrites every subkey and box word with successive encryptions.
 * The resulting state is only read by block encryption, block decryption and CBC deciphering. The
 * CBC routine deciphers four or two blocks at a time through interleaved copies of the decryption
 * rounds, and uses the single-block form for one remaining block.
 */
#include "settings/blowfish.h"

#include <algorithm>
#include <cstring>

namespace kalvo {
namespace {

#include "settings/blowfish_tables.inc"

BlowfishState MakeInitialTables() {
  BlowfishState s;
  std::memcpy(s.P, kInitialP, sizeof s.P);
  std::memcpy(s.S[0], kInitialS0, sizeof s.S[0]);
  std::memcpy(s.S[1], kInitialS1, sizeof s.S[1]);
  std::memcpy(s.S[2], kInitialS2, sizeof s.S[2]);
  std::memcpy(s.S[3], kInitialS3, sizeof s.S[3]);
  return s;
}

// The round function: the four bytes of x, from high to low, index the four boxes, and the results
// are combined as add, xor, add in wrapping 32-bit arithmetic.
inline std::uint32_t F(const BlowfishState& s, std::uint32_t x) {
  return ((s.S[0][x >> 24] + s.S[1][(x >> 16) & 0xFF]) ^ s.S[2][(x >> 8) & 0xFF]) +
         s.S[3][x & 0xFF];
}

// Two blocks deciphered side by side, so that their table lookups overlap.
inline void DecryptTwo(const BlowfishState& s, std::uint32_t& a0, std::uint32_t& a1,
                       std::uint32_t& b0, std::uint32_t& b1) {
  // These are the same steps as BlowfishDecryptBlock, unrolled for two blocks; the macro argument
  // i is the higher of the two subkeys each round pair uses, counting down 16, 14, ..., 2.
  std::uint32_t ar = a1 ^ s.P[17], al = a0;
  std::uint32_t br = b1 ^ s.P[17], bl = b0;
#define KALVO_BF_ROUND2(i)                     \
  al ^= s.P[i] ^ F(s, ar);                     \
  bl ^= s.P[i] ^ F(s, br);                     \
  ar ^= s.P[i - 1] ^ F(s, al);                 \
  br ^= s.P[i - 1] ^ F(s, bl);
  KALVO_BF_ROUND2(16) KALVO_BF_ROUND2(14) KALVO_BF_ROUND2(12) KALVO_BF_ROUND2(10)
  KALVO_BF_ROUND2(8) KALVO_BF_ROUND2(6) KALVO_BF_ROUND2(4) KALVO_BF_ROUND2(2)
#undef KALVO_BF_ROUND2
  a0 = al ^ s.P[0];
  a1 = ar;
  b0 = bl ^ s.P[0];
  b1 = br;
}

// Four blocks side by side.
inline void DecryptFour(const BlowfishState& s, std::uint32_t* w) {
  // As in BlowfishDecryptBlock, each right half starts xored with P[17] and each left half is
  // xored with P[0] at the end.
  std::uint32_t l0 = w[0], r0 = w[1] ^ s.P[17], l1 = w[2], r1 = w[3] ^ s.P[17];
  std::uint32_t l2 = w[4], r2 = w[5] ^ s.P[17], l3 = w[6], r3 = w[7] ^ s.P[17];
  for (int i = 16; i > 0; i -= 2) {
    const std::uint32_t pi = s.P[i], pj = s.P[i - 1];
    l0 ^= pi ^ F(s, r0);
    l1 ^= pi ^ F(s, r1);
    l2 ^= pi ^ F(s, r2);
    l3 ^= pi ^ F(s, r3);
    r0 ^= pj ^ F(s, l0);
    r1 ^= pj ^ F(s, l1);
    r2 ^= pj ^ F(s, l2);
    r3 ^= pj ^ F(s, l3);
  }
  w[0] = l0 ^ s.P[0], w[1] = r0, w[2] = l1 ^ s.P[0], w[3] = r1;
  w[4] = l2 ^ s.P[0], w[5] = r2, w[6] = l3 ^ s.P[0], w[7] = r3;
}

}  // namespace

void BlowfishEncryptBlock(const BlowfishState& s, std::uint32_t& w0, std::uint32_t& w1) {
  // Subkeys run from P[0] to P[17]; with no final exchange, the last left half lands in w0 and
  // P[17] is folded into w1.
  std::uint32_t l = w0 ^ s.P[0];
  std::uint32_t r = w1;
  for (int i = 1; i < 17; i += 2) {
    r ^= s.P[i] ^ F(s, l);
    l ^= s.P[i + 1] ^ F(s, r);
  }
  w0 = l;
  w1 = r ^ s.P[17];
}

void BlowfishDecryptBlock(const BlowfishState& s, std::uint32_t& w0, std::uint32_t& w1) {
  std::uint32_t r = w1 ^ s.P[17];
  std::uint32_t l = w0;
  // Walks the subkeys from P[16] down to P[1] in pairs, undoing the encryption rounds in reverse
  // order.
  for (int i = 16; i > 0; i -= 2) {
    l ^= s.P[i] ^ F(s, r);
    r ^= s.P[i - 1] ^ F(s, l);
  }
  w0 = l ^ s.P[0];
  w1 = r;
}

void BlowfishDecipherCbc(const BlowfishState& state, unsigned char* data, std::size_t blocks,
                         std::uint32_t& c0, std::uint32_t& c1) {
  unsigned char* p = data;
  // Each plain block is its decrypted block xored with the ciphertext block before it, and x keeps
  // the ciphertext because w is overwritten. The first block of a group uses the carried (c0, c1)
  // and the others use x[i - 2]. The group's last ciphertext block becomes the new carry. Example:
  // 7 blocks pass once through this loop, once through the pair loop and once through the single
  // block.
  for (; blocks >= 4; blocks -= 4, p += 32) {
    std::uint32_t x[8], w[8];
    for (int i = 0; i < 8; ++i) w[i] = x[i] = LoadWordLe(p + 4 * i);
    DecryptFour(state, w);
    StoreWordLe(p, w[0] ^ c0);
    StoreWordLe(p + 4, w[1] ^ c1);
    for (int i = 2; i < 8; ++i) StoreWordLe(p + 4 * i, w[i] ^ x[i - 2]);
    c0 = x[6];
    c1 = x[7];
  }
  for (; blocks >= 2; blocks -= 2, p += 16) {
    const std::uint32_t x0 = LoadWordLe(p), x1 = LoadWordLe(p + 4);
    const std::uint32_t y0 = LoadWordLe(p + 8), y1 = LoadWordLe(p + 12);
    std::uint32_t a0 = x0, a1 = x1, b0 = y0, b1 = y1;
    DecryptTwo(state, a0, a1, b0, b1);
    StoreWordLe(p, a0 ^ c0);
    StoreWordLe(p + 4, a1 ^ c1);
    StoreWordLe(p + 8, b0 ^ x0);
    StoreWordLe(p + 12, b1 ^ x1);
    c0 = y0;
    c1 = y1;
  }
  if (blocks == 1) {
    const std::uint32_t x0 = LoadWordLe(p), x1 = LoadWordLe(p + 4);
    std::uint32_t w0 = x0, w1 = x1;
    BlowfishDecryptBlock(state, w0, w1);
    StoreWordLe(p, w0 ^ c0);
    StoreWordLe(p + 4, w1 ^ c1);
    c0 = x0;
    c1 = x1;
  }
}

namespace blowfish_internal {

const BlowfishState& InitialTables() {
  // The tables are built on first call and kept for the life of the program; C++ runs this
  // initialisation only once, even with concurrent callers.
  static const BlowfishState tables = MakeInitialTables();
  return tables;
}

void SetKeyFrom(BlowfishState& state, const BlowfishState& initial, std::string_view key,
                std::uint32_t start, bool exchange_halves) {
  if (key.size() > kBlowfishMaxKeyBytes) key = key.substr(0, kBlowfishMaxKeyBytes);
  state = initial;
  // Key bytes are taken four at a time, high byte first, wrapping to the key's start: a 3-byte key
  // k0 k1 k2 gives k0k1k2k0, then k1k2k0k1, and so on. An empty key leaves P as in the initial
  // tables.
  if (!key.empty()) {
    std::size_t k = 0;
    for (int i = 0; i < 18; ++i) {
      std::uint32_t word = 0;
      for (int b = 0; b < 4; ++b) {
        word = (word << 8) | static_cast<unsigned char>(key[k]);
        if (++k == key.size()) k = 0;
      }
      state.P[i] ^= word;
    }
  }
  // The expansion encrypts a running block with the state as changed so far and stores each result
  // over the next two words: 9 encryptions for P, then 128 for each box, 521 in all. Each step
  // depends on all earlier ones, so the fill order is part of the result.
  std::uint32_t w0 = start, w1 = start;
  auto encrypt = [&] {
    BlowfishEncryptBlock(state, w0, w1);
    if (exchange_halves) std::swap(w0, w1);
  };
  for (int i = 0; i < 18; i += 2) {
    encrypt();
    state.P[i] = w0;
    state.P[i + 1] = w1;
  }
  for (auto& box : state.S) {
    for (int j = 0; j < 256; j += 2) {
      encrypt();
      box[j] = w0;
      box[j + 1] = w1;
    }
  }
}

}  // namespace blowfish_internal

void BlowfishSetKey(BlowfishState& state, std::string_view key, std::uint32_t start) {
  blowfish_internal::SetKeyFrom(state, blowfish_internal::InitialTables(), key, start, false);
}

}  // namespace kalvo
