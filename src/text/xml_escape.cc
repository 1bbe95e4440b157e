#include "text/xml_escape.h"

#include "text/replace_all.h"

namespace kalvo {

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass gives the same result as replacing "&" first and then the other three.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string XmlUnescape(std::string_view text) {
  std::string out(text);
  ReplaceAllIn(out, "&quot;", "\"");
  ReplaceAllIn(out, "&gt;", ">");
  ReplaceAllIn(out, "&lt;", "<");
  ReplaceAllIn(out, "&amp;", "&");
  return out;
}

}  // namespace kalvo
