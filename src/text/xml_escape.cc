#include "text/xml_escape.h"

namespace kalvo {
namespace {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, start)) {
    out.append(text, start, pos - start);
    out.append(to);
    start = pos + from.size();
  }
  out.append(text, start, std::string::npos);
  return out;
}

}  // namespace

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
  out = ReplaceAll(std::move(out), "&quot;", "\"");
  out = ReplaceAll(std::move(out), "&gt;", ">");
  out = ReplaceAll(std::move(out), "&lt;", "<");
  out = ReplaceAll(std::move(out), "&amp;", "&");
  return out;
}

}  // namespace kalvo
