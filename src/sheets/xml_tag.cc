/*
 * Finds an attribute by plain text search: each occurrence of the name is tried in turn, and the
 * first that follows white space and is followed by an equals sign decides the result.
 */
#include "sheets/xml_tag.h"

namespace kalvo {

std::optional<std::string> TagAttribute(std::string_view tag, std::string_view name) {
  for (size_t a = tag.find(name); a != std::string_view::npos; a = tag.find(name, a + 1)) {
    // Requiring a blank before the name skips the element name at position 0 and longer names
    // ending in `name`: in "<x xcalcId=\"1\"", "calcId" is passed over.
    const bool starts = a > 0 && (tag[a - 1] == ' ' || tag[a - 1] == '\t' ||
                                  tag[a - 1] == '\n' || tag[a - 1] == '\r');
    size_t eq = tag.find_first_not_of(" \t\r\n", a + name.size());
    if (!starts || eq == std::string_view::npos || tag[eq] != '=') continue;
    size_t quote = tag.find_first_not_of(" \t\r\n", eq + 1);
    // An unquoted or unclosed value ends the search instead of trying later occurrences.
    if (quote == std::string_view::npos || (tag[quote] != '"' && tag[quote] != '\'')) break;
    size_t close = tag.find(tag[quote], quote + 1);
    if (close == std::string_view::npos) break;
    return std::string(tag.substr(quote + 1, close - quote - 1));
  }
  return std::nullopt;
}

}  // namespace kalvo
