// Windows-1250 <-> UTF-8. The settings, the run log and the plain-text report files are
// Windows-1250; inside the program all text is UTF-8.
#ifndef KALVO_TEXT_WIN1250_H_
#define KALVO_TEXT_WIN1250_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace kalvo {

// Every byte becomes one character; nothing is lost.
std::string Win1250ToUtf8(std::string_view win1250);

// A character Windows-1250 cannot hold becomes "?"; `lost`, when given, receives how many
// characters were replaced (malformed UTF-8 bytes count as one replaced character each).
std::string Utf8ToWin1250(std::string_view utf8, std::size_t* lost = nullptr);

// True when every character of the UTF-8 text has a Windows-1250 byte.
bool FitsWin1250(std::string_view utf8);

// Number of characters (code points) of a UTF-8 text; malformed bytes count one each.
std::size_t Utf8Length(std::string_view utf8);

// The longest prefix of `utf8` with at most `max_chars` characters, never cutting a character.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t max_chars);

}  // namespace kalvo

#endif  // KALVO_TEXT_WIN1250_H_
