// Reading one start tag of an Office Open XML part as text, without an XML parser: what the
// workbook's own files are looked into for before the office opens them.
#ifndef KALVO_SHEETS_XML_TAG_H_
#define KALVO_SHEETS_XML_TAG_H_

#include <optional>
#include <string>
#include <string_view>

namespace kalvo {

// The value of attribute `name` in the start tag `tag` (the text between "<" and ">"), quoted
// with ' or "; the name must stand after white space. std::nullopt when the tag has none.
std::optional<std::string> TagAttribute(std::string_view tag, std::string_view name);

}  // namespace kalvo

#endif  // KALVO_SHEETS_XML_TAG_H_
