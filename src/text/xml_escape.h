// Escaping of text for XML: the report's values and the office profile's settings.
#ifndef KALVO_TEXT_XML_ESCAPE_H_
#define KALVO_TEXT_XML_ESCAPE_H_

#include <string>
#include <string_view>

namespace kalvo {

// Replaces "&" by "&amp;", then "<" by "&lt;", ">" by "&gt;" and the double quote by "&quot;".
// The apostrophe stays as it is.
std::string XmlEscape(std::string_view text);

// The inverse of XmlEscape: "&quot;", "&gt;", "&lt;" and then "&amp;" become their characters.
std::string XmlUnescape(std::string_view text);

}  // namespace kalvo

#endif  // KALVO_TEXT_XML_ESCAPE_H_
