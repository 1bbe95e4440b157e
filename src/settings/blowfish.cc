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

inline std::uint32_t F(const BlowfishState& s, std::uint32_t x) {
  return ((s.S[0][x >> 24] + s.S[1][(x >> 16) & 0xFF]) ^ s.S[2][(x >> 8) & 0xFF]) +
         s.S[3][x & 0xFF];
}

}  // namespace

void BlowfishEncryptBlock(const BlowfishState& s, std::uint32_t& w0, std::uint32_t& w1) {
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
  for (int i = 16; i > 0; i -= 2) {
    l ^= s.P[i] ^ F(s, r);
    r ^= s.P[i - 1] ^ F(s, l);
  }
  w0 = l ^ s.P[0];
  w1 = r;
}

namespace blowfish_internal {

const BlowfishState& InitialTables() {
  static const BlowfishState tables = MakeInitialTables();
  return tables;
}

void SetKeyFrom(BlowfishState& state, const BlowfishState& initial, std::string_view key,
                std::uint32_t start, bool exchange_halves) {
  if (key.size() > kBlowfishMaxKeyBytes) key = key.substr(0, kBlowfishMaxKeyBytes);
  state = initial;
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
