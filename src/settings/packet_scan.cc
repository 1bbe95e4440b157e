/*
 * Provides the text-scanning pieces the packet reader uses: a tag search that ignores letter case,
 * the pairing of an opening tag with the next closing tag, a flat attribute reader and a Base64
 * decoder. Case folding and Base64 digits come from two 256-entry tables built at compile time.
 * FindPart calls a TagSearch twice to bound one element. AttributeList keeps views into the text
 * it reads, so they are valid only while that text lives and until the next Read.
 */
#include "settings/packet_scan.h"

#include <algorithm>
#include <cstring>

namespace kalvo {
namespace {

// Only ASCII A–Z are folded; bytes from 0x80 up map to themselves, so Windows-1250 letters are
// compared exactly.
constexpr std::array<unsigned char, 256> MakeLowerTable() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    t[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  return t;
}
constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();

constexpr std::array<std::int8_t, 256> MakeBase64Table() {
  std::array<std::int8_t, 256> t{};
  // -1 marks each byte outside the Base64 alphabet, including "=" padding and whitespace, so the
  // decoder skips it.
  for (auto& v : t) v = -1;
  for (int i = 0; i < 26; ++i) {
    t['A' + i] = static_cast<std::int8_t>(i);
    t['a' + i] = static_cast<std::int8_t>(26 + i);
  }
  for (int i = 0; i < 10; ++i) t['0' + i] = static_cast<std::int8_t>(52 + i);
  t['+'] = 62;
  t['/'] = 63;
  return t;
}
constexpr std::array<std::int8_t, 256> kBase64 = MakeBase64Table();

}  // namespace

// Builds a Horspool skip table: a byte shifts by its distance from the tag's end at its last
// occurrence before the final character, and both letter cases get the same shift. For "<row>" the
// shifts are 4 for "<", 3 for "r", 2 for "o", 1 for "w" and 5 for all other bytes.
TagSearch::TagSearch(std::string_view tag) : size_(std::min(tag.size(), sizeof tag_)) {
  for (std::size_t i = 0; i < size_; ++i) tag_[i] = static_cast<char>(kLower[static_cast<unsigned char>(tag[i])]);
  shift_.fill(static_cast<std::uint8_t>(size_));
  for (std::size_t i = 0; i + 1 < size_; ++i) {
    const auto c = static_cast<unsigned char>(tag_[i]);
    shift_[c] = static_cast<std::uint8_t>(size_ - 1 - i);
    if (c >= 'a' && c <= 'z') shift_[c - 32] = shift_[c];
  }
}

std::size_t TagSearch::Find(std::string_view text, std::size_t from, std::size_t to) const {
  if (to > text.size()) to = text.size();
  if (size_ == 0 || from > to || to - from < size_) return kNotFound;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  if (size_ == 1) {
    const void* hit = std::memchr(s + from, tag_[0], to - from);
    if (tag_[0] >= 'a' && tag_[0] <= 'z') {
      const void* upper = std::memchr(s + from, tag_[0] - 32, to - from);
      // The earlier of the two case hits wins.
      if (!hit || (upper && upper < hit)) hit = upper;
    }
    return hit ? static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - s) : kNotFound;
  }
  const std::size_t last = size_ - 1;
  const auto tail = static_cast<unsigned char>(tag_[last]);
  std::size_t pos = from;
  const std::size_t stop = to - size_;
  while (pos <= stop) {
    const unsigned char c = s[pos + last];
    // The window's last byte is compared first and then the rest backwards; the shift uses that
    // last byte whether or not a match was found.
    if (kLower[c] == tail) {
      std::size_t i = last;
      while (i > 0 && kLower[s[pos + i - 1]] == static_cast<unsigned char>(tag_[i - 1])) --i;
      if (i == 0) return pos;
    }
    pos += shift_[c];
  }
  return kNotFound;
}

PacketPart FindPart(std::string_view text, const TagSearch& open, const TagSearch& close,
                    std::size_t from, std::size_t to) {
  PacketPart part;
  const std::size_t begin = open.Find(text, from, to);
  if (begin == kNotFound) return part;
  // The closing search starts at the opening tag, and after is the index just past the closing
  // tag.
  const std::size_t end = close.Find(text, begin, to);
  if (end == kNotFound) return part;
  part.found = true;
  part.begin = begin;
  part.end = end;
  part.after = end + close.size();
  return part;
}

void AttributeList::Read(std::string_view element) {
  count_ = 0;
  // Names start after the first space, and each item has the form name="value" with no escaping of
  // quotes. Reading stops at the first malformed item or at kMaxAttributes, and only one space is
  // skipped between items, so any extra spaces become part of the next name.
  std::size_t pos = element.find(' ');
  if (pos == std::string_view::npos) return;
  ++pos;
  while (pos < element.size() && count_ < kMaxAttributes) {
    const std::size_t eq = element.find('=', pos);
    if (eq == std::string_view::npos || eq + 1 >= element.size() || element[eq + 1] != '"') {
      return;
    }
    const std::size_t close = element.find('"', eq + 2);
    if (close == std::string_view::npos) return;
    items_[count_++] = {element.substr(pos, eq - pos), element.substr(eq + 2, close - eq - 2)};
    pos = close + 1;
    if (pos < element.size() && element[pos] == ' ') ++pos;
  }
}

const std::string_view* AttributeList::Find(std::string_view name) const {
  for (int i = 0; i < count_; ++i) {
    if (items_[i].name == name) return &items_[i].value;
  }
  return nullptr;
}

std::size_t AppendBase64Decoded(std::string_view text, std::string& out) {
  const std::size_t before = out.size();
  out.reserve(before + text.size() / 4 * 3 + 3);
  std::uint32_t acc = 0;
  int have = 0;
  for (unsigned char c : text) {
    const int v = kBase64[c];
    if (v < 0) continue;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    if (++have == 4) {
      const char bytes[3] = {static_cast<char>(acc >> 16), static_cast<char>(acc >> 8),
                             static_cast<char>(acc)};
      out.append(bytes, 3);
      acc = 0;
      have = 0;
    }
  }
  // Three leftover digits give 18 bits and two bytes ("QUI" gives "AB"), two give 12 bits and one
  // byte, and a single leftover digit is dropped.
  if (have == 3) {
    out.push_back(static_cast<char>(acc >> 10));
    out.push_back(static_cast<char>(acc >> 2));
  } else if (have == 2) {
    out.push_back(static_cast<char>(acc >> 4));
  }
  return out.size() - before;
}

}  // namespace kalvo
