// The user's number format: the one explicit locale setting shared by the spreadsheet office (how
// it displays numbers) and by value typing (how displayed numbers are read back).
#ifndef KALVO_COMMON_NUMBER_FORMAT_H_
#define KALVO_COMMON_NUMBER_FORMAT_H_

#include <optional>
#include <string>

namespace kalvo {

class Config;

struct NumberFormat {
  std::string locale = "hr-HR";   // BCP 47 tag given to the office, e.g. "hr-HR", "en-US"
  char decimal_separator = ',';
  char thousands_separator = '.';
};

// The format of a locale tag ("hr-HR", "hr_HR.UTF-8", "en-US", "C" ...). Languages that write a
// decimal comma (hr, de, sl, sr, bs, it, es, fr ...) get ',' and '.', English and "C"/"POSIX"
// get '.' and ','.
NumberFormat NumberFormatForLocale(const std::string& tag);

// The format of a locale tag whose language is known to write numbers one of those two ways:
// a language of 2 or 3 letters, optionally "-" or "_" and a region, optionally ".encoding" and
// "@modifier". std::nullopt for anything else ("croatian", "hr-", "xx-XX", "C").
std::optional<NumberFormat> KnownNumberFormat(const std::string& tag);

// The setting `NumberLocale` from the configuration when present; otherwise the numeric locale of
// the environment (LC_ALL, else LC_NUMERIC, else LANG), captured once at start-up by the caller;
// "hr-HR" when that is unset, "C" or "POSIX". Throws Error (message in Croatian naming the setting
// and an example value) when the setting, or without it the environment's locale, is not a locale
// tag of a known language: a number locale is never guessed.
NumberFormat NumberFormatFromConfig(const Config& config);

}  // namespace kalvo

#endif  // KALVO_COMMON_NUMBER_FORMAT_H_
