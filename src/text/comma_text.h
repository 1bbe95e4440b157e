// Splitting a comma-separated list the way the settings write them (column lists of line-item
// blocks, position lists of checks).
#ifndef KALVO_TEXT_COMMA_TEXT_H_
#define KALVO_TEXT_COMMA_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace kalvo {

// Splits `text` into items. Items are separated by commas; blanks and control characters before
// and after an item are skipped and also end an unquoted item (so "a b" is two items); an item
// that begins with a double quote runs to the matching double quote and is taken without the
// quotes, a doubled double quote inside standing for one; an empty item between two commas is
// kept, and a comma at the very end yields one more, empty item.
std::vector<std::string> SplitCommaText(std::string_view text);

}  // namespace kalvo

#endif  // KALVO_TEXT_COMMA_TEXT_H_
