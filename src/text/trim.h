// Trimming as the settings, cells and file names are trimmed: every character with a code up to
// the space (blanks, tabs, line breaks, other control characters) goes from both ends. The
// space-only trims are for padded fixed-width texts, where a tab or line break is data.
#ifndef KALVO_TEXT_TRIM_H_
#define KALVO_TEXT_TRIM_H_

#include <string>
#include <string_view>

namespace kalvo {

// `text` without the characters up to the space at both ends.
inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// TrimBlanks as a string of its own.
inline std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text)); }

// TrimBlanks at the end only.
inline std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// Spaces only, from the end: the padding of a fixed-width text; tabs and line breaks are data.
inline std::string_view TrimTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Spaces only, from both ends (a number's padding); tabs and line breaks are kept.
inline std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return TrimTrailingSpaces(text);
}

}  // namespace kalvo

#endif  // KALVO_TEXT_TRIM_H_
