/*
 * Maps a locale tag to decimal and thousands separators, and picks the user's tag from the
 * NumberLocale setting or from the environment. A tag is first normalized: encoding and modifier
 * are cut off and '_' becomes '-'. Its lower-cased language is then looked up in two fixed lists.
 * NumberFormatForLocale accepts any tag and falls back to a decimal point. KnownNumberFormat first
 * checks the tag's shape and that its language is listed, and NumberFormatFromConfig uses only
 * that checked path, throwing rather than guessing.
 */
#include "common/number_format.h"

#include <cctype>
#include <cstdlib>
#include <set>

#include "common/config.h"
#include "common/errors.h"

namespace kalvo {

namespace {

// Languages that write a decimal comma and a thousands point, and those that write a decimal
// point and a thousands comma.
const std::set<std::string>& DecimalCommaLanguages() {
  static const std::set<std::string> kLanguages = {
      "hr", "bs", "sr", "sl", "de", "it", "es", "fr", "pt", "nl", "pl", "cs", "sk", "hu",
      "ro", "bg", "ru", "uk", "da", "sv", "nb", "nn", "fi", "tr", "el", "mk", "sq", "lt",
      "lv", "et", "is", "ca", "gl", "id"};
  return kLanguages;
}
const std::set<std::string>& DecimalPointLanguages() {
  static const std::set<std::string> kLanguages = {"en", "ga", "mt", "ja", "zh", "ko", "th",
                                                   "he", "hi"};
  return kLanguages;
}

// The tag without encoding and modifier, with "-" between language and region.
std::string Normalized(const std::string& tag) {
  // Example: "hr_HR.UTF-8@euro" loses ".UTF-8@euro" at the '.', so nothing is left to cut at '@',
  // and then becomes "hr-HR"; a tag with neither mark stays whole.
  std::string t = tag.substr(0, tag.find('.'));
  t = t.substr(0, t.find('@'));
  for (char& c : t) {
    if (c == '_') c = '-';
  }
  return t;
}

std::string LowerLanguage(const std::string& normalized) {
  std::string lang = normalized.substr(0, normalized.find('-'));
  for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lang;
}

bool AllLetters(const std::string& s) {
  for (unsigned char c : s) {
    if (!std::isalpha(c)) return false;
  }
  return true;
}

bool AllDigits(const std::string& s) {
  for (unsigned char c : s) {
    if (!std::isdigit(c)) return false;
  }
  return true;
}

// True for "C" and "POSIX" and for their forms with an encoding such as "C.UTF-8", and for an
// empty tag.
bool IsCLocale(const std::string& tag) {
  std::string t = Normalized(tag);
  return t.empty() || t == "C" || t == "POSIX";
}

const char kExample[] = "npr. NumberLocale=hr-HR ili NumberLocale=en-US";

}  // namespace

NumberFormat NumberFormatForLocale(const std::string& tag) {
  std::string t = Normalized(tag);
  std::string lang = LowerLanguage(t);
  NumberFormat f;
  // A C, POSIX or empty language is written out as "en-US" for the office; any other tag is kept
  // normalized, with the case of its letters unchanged.
  f.locale = lang.empty() || lang == "c" || lang == "posix" ? "en-US" : t;
  if (DecimalCommaLanguages().count(lang)) {
    f.decimal_separator = ',';
    f.thousands_separator = '.';
  } else {
    f.decimal_separator = '.';
    f.thousands_separator = ',';
  }
  return f;
}

std::optional<NumberFormat> KnownNumberFormat(const std::string& tag) {
  std::string t = Normalized(tag);
  size_t dash = t.find('-');
  std::string lang = t.substr(0, dash);
  // Example: "croatian" fails here with 8 letters, "hr" passes.
  if (lang.size() < 2 || lang.size() > 3 || !AllLetters(lang)) return std::nullopt;
  if (dash != std::string::npos) {
    std::string region = t.substr(dash + 1);
    bool letters = region.size() == 2 && AllLetters(region);
    bool digits = region.size() == 3 && AllDigits(region);
    // The region must be two letters ("HR") or three digits ("419"); "hr-" has an empty region and
    // is refused.
    if (!letters && !digits) return std::nullopt;
  }
  std::string lower = LowerLanguage(t);
  if (!DecimalCommaLanguages().count(lower) && !DecimalPointLanguages().count(lower)) {
    return std::nullopt;
  }
  return NumberFormatForLocale(tag);
}

NumberFormat NumberFormatFromConfig(const Config& config) {
  if (auto tag = config.Find("NumberLocale"); tag && !tag->empty()) {
    if (std::optional<NumberFormat> f = KnownNumberFormat(*tag)) return *f;
    throw Error("Neispravna postavka NumberLocale: \"" + *tag +
                "\" nije oznaka poznatog jezika (" + kExample + ")");
  }
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* v = std::getenv(var);
    // An unset or empty variable passes the choice to the next one.
    if (v == nullptr || *v == '\0') continue;
    // The first one set decides, as for every program.
    if (IsCLocale(v)) break;
    if (std::optional<NumberFormat> f = KnownNumberFormat(v)) return *f;
    throw Error(std::string("Jezik okruženja ") + var + "=" + v +
                " ne određuje kako se pišu brojevi; postavite NumberLocale u kalvo.ini (" +
                kExample + ")");
  }
  return NumberFormatForLocale("hr-HR");
}

}  // namespace kalvo
