// Trimming as the settings, cells and file names are trimmed: every character with a code up to
// the space (blanks, tabs, line breaks, other control characters) goes from both ends.
#ifndef KALVO_TEXT_TRIM_H_
#define KALVO_TEXT_TRIM_H_

#include <string>
#include <string_view>

namespace kalvo {

inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// TrimBlanks as a string of its own.
inline std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text)); }

}  // namespace kalvo

#endif  // KALVO_TEXT_TRIM_H_
