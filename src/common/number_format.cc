#include "common/number_format.h"

#include <cstdlib>
#include <set>

#include "common/config.h"

namespace kalvo {

NumberFormat NumberFormatForLocale(const std::string& tag) {
  std::string t = tag.substr(0, tag.find('.'));  // drop ".UTF-8"
  t = t.substr(0, t.find('@'));
  for (char& c : t) {
    if (c == '_') c = '-';
  }
  std::string lang = t.substr(0, t.find('-'));
  for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::set<std::string> kDecimalComma = {
      "hr", "bs", "sr", "sl", "de", "it", "es", "fr", "pt", "nl", "pl", "cs", "sk", "hu",
      "ro", "bg", "ru", "uk", "da", "sv", "nb", "nn", "fi", "tr", "el"};
  NumberFormat f;
  if (lang.empty() || lang == "c" || lang == "posix") {
    f.locale = "en-US";
  } else {
    f.locale = t;
  }
  if (kDecimalComma.count(lang)) {
    f.decimal_separator = ',';
    f.thousands_separator = '.';
  } else {
    f.decimal_separator = '.';
    f.thousands_separator = ',';
  }
  return f;
}

NumberFormat NumberFormatFromConfig(const Config& config) {
  if (auto tag = config.Find("NumberLocale"); tag && !tag->empty()) {
    return NumberFormatForLocale(*tag);
  }
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    if (const char* v = std::getenv(var); v && *v) return NumberFormatForLocale(v);
  }
  return NumberFormatForLocale("hr-HR");
}

}  // namespace kalvo
