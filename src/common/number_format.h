// The user's number format: the one explicit locale setting shared by the spreadsheet office (how
// it displays numbers) and by value typing (how displayed numbers are read back).
#ifndef KALVO_COMMON_NUMBER_FORMAT_H_
#define KALVO_COMMON_NUMBER_FORMAT_H_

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

// The setting `NumberLocale` from the configuration when present; otherwise the numeric locale of
// the environment (LC_ALL, LC_NUMERIC, LANG, in that order), captured once at start-up by the
// caller; "hr-HR" when none is set.
NumberFormat NumberFormatFromConfig(const Config& config);

}  // namespace kalvo

#endif  // KALVO_COMMON_NUMBER_FORMAT_H_
