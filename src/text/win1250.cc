/*
 * Converts between Windows-1250 bytes and UTF-8 through kHigh, which gives the code point of each
 * byte from 0x80 up, while bytes below 0x80 stand for themselves. Decoding reads kHigh directly,
 * and encoding looks code points up in a reverse map built once from it. DecodeUtf8 is the one
 * UTF-8 reader, shared by the conversion, the character counter and the prefix cutter. All three
 * therefore agree on where a character ends and count a malformed byte as one character.
 */
#include "text/win1250.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace kalvo {
namespace {

constexpr std::array<std::uint16_t, 128> kHigh = {
#include "text/win1250_table.inc"
};

// Built on the first call and kept for the rest of the run.
const std::unordered_map<std::uint32_t, char>& ReverseTable() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::uint32_t, char>();
    for (int i = 0; i < 128; ++i) (*t)[kHigh[i]] = static_cast<char>(0x80 + i);
    return t;
  }();
  return *table;
}

// Every kHigh value fits in 16 bits, so three bytes always suffice; U+010D, for example, becomes
// 0xC4 0x8D.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 character at `i`; returns its length (1 for a malformed byte, with
// `ok` false).
std::size_t DecodeUtf8(std::string_view s, std::size_t i, std::uint32_t& cp, bool& ok) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  ok = true;
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  // Leads 0x80 to 0xC1 get length 0 and are malformed; leads 0xF8 and above land in the 3-byte
  // branch and are rejected on the next line.
  std::size_t len = (c >= 0xF0 && c < 0xF8) ? 4 : (c >= 0xE0) ? 3 : (c >= 0xC2 && c < 0xE0) ? 2 : 0;
  // A sequence cut off by the end of the text also counts as one malformed byte.
  if (len == 0 || i + len > s.size() || (c >= 0xF8)) {
    ok = false;
    return 1;
  }
  // The lead keeps its low 7-len bits: for C4 8D, len is 2, 0xC4 & 0x1F is 0x04, and (0x04 << 6) |
  // 0x0D gives 0x10D.
  cp = c & (0xFF >> (len + 1));
  for (std::size_t k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ok = false;
      return 1;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  return len;
}

}  // namespace

std::string Win1250ToUtf8(std::string_view win1250) {
  std::string out;
  out.reserve(win1250.size() + win1250.size() / 8);
  for (char ch : win1250) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      AppendUtf8(out, kHigh[c - 0x80]);
    }
  }
  return out;
}

std::string Utf8ToWin1250(std::string_view utf8, std::size_t* lost) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t replaced = 0;
  const auto& reverse = ReverseTable();
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp = 0;
    bool ok = true;
    i += DecodeUtf8(utf8, i, cp, ok);
    if (ok && cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    // cp is valid only when ok; a malformed byte, or a code point missing from the table (every
    // four-byte one included), becomes "?" and is counted.
    auto it = ok ? reverse.find(cp) : reverse.end();
    if (it == reverse.end()) {
      out += '?';
      ++replaced;
    } else {
      out += it->second;
    }
  }
  if (lost) *lost = replaced;
  return out;
}

bool FitsWin1250(std::string_view utf8) {
  std::size_t lost = 0;
  Utf8ToWin1250(utf8, &lost);
  return lost == 0;
}

std::size_t Utf8Length(std::string_view utf8) {
  std::size_t n = 0;
  // n grows once per DecodeUtf8 step, so each malformed byte adds one.
  for (std::size_t i = 0; i < utf8.size(); ++n) {
    std::uint32_t cp = 0;
    bool ok = true;
    i += DecodeUtf8(utf8, i, cp, ok);
  }
  return n;
}

std::string_view Utf8Prefix(std::string_view utf8, std::size_t max_chars) {
  std::size_t i = 0;
  // The loop advances by whole characters, so it never splits a well-formed sequence; max_chars 0
  // gives an empty view.
  for (std::size_t n = 0; n < max_chars && i < utf8.size(); ++n) {
    std::uint32_t cp = 0;
    bool ok = true;
    i += DecodeUtf8(utf8, i, cp, ok);
  }
  return utf8.substr(0, i);
}

}  // namespace kalvo
