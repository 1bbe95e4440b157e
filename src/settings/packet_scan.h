// The text-level pieces of the data packet loader: finding tag texts in the raw packet without
// regard to letter case (Boyer-Moore-Horspool), reading an element's attributes with the packet
// format's fixed syntax, and decoding the base64 field data. Everything works on views of the
// packet text; nothing is copied.
#ifndef KALVO_SETTINGS_PACKET_SCAN_H_
#define KALVO_SETTINGS_PACKET_SCAN_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kalvo {

inline constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// One tag text with its table of shift distances; searches compare ASCII letters without regard
// to case.
class TagSearch {
 public:
  // Prepares the search for `tag` (its first 24 characters, kept lower-cased).
  explicit TagSearch(std::string_view tag);

  std::size_t size() const { return size_; }

  // Index of the first occurrence of the tag that lies wholly inside text[from, to), or
  // kNotFound.
  std::size_t Find(std::string_view text, std::size_t from, std::size_t to) const;

 private:
  char tag_[24];  // lower-cased
  std::size_t size_;
  std::array<std::uint8_t, 256> shift_;
};

// A part of the packet: its opening text at `begin`, its end text at `end` (the first occurrence
// at or after `begin`); `after` is the index just past the end text.
struct PacketPart {
  bool found = false;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t after = 0;
};

// Finds the first part opened by `open` in text[from, to) whose end text `close` also lies in
// the range.
PacketPart FindPart(std::string_view text, const TagSearch& open, const TagSearch& close,
                    std::size_t from, std::size_t to);

// The attributes of one element, read from the text between its "<" and its end text: the name
// is followed by one space; then name="value" pairs separated by exactly one space. Reading stops
// at the first pair that lacks its "=" or a quote, and after 256 pairs.
class AttributeList {
 public:
  struct Attribute {
    std::string_view name;
    std::string_view value;
  };
  static constexpr int kMaxAttributes = 256;

  // Reads the attributes (at most kMaxAttributes) of the element text `element`, replacing those
  // held; they point into `element`, which must outlive them.
  void Read(std::string_view element);

  int size() const { return count_; }
  const Attribute& operator[](int i) const { return items_[i]; }
  // The value of the first attribute named exactly `name`, or null.
  const std::string_view* Find(std::string_view name) const;

 private:
  std::array<Attribute, kMaxAttributes> items_;
  int count_ = 0;
};

// Decodes base64 text (standard alphabet, every other character skipped, a tail of 2 or 3
// characters giving 1 or 2 bytes) and appends the bytes to `out`; returns how many were added.
std::size_t AppendBase64Decoded(std::string_view text, std::string& out);

}  // namespace kalvo

#endif  // KALVO_SETTINGS_PACKET_SCAN_H_
