/*
 * Tests how the number format (a locale tag plus decimal and thousands separators) is chosen:
 * first the tag parser alone, then the lookup that takes the NumberLocale setting, then LC_ALL,
 * LC_NUMERIC and LANG in that order, and falls back to hr-HR. A rejected value must raise an Error
 * whose message names NumberLocale and suggests NumberLocale=hr-HR.
 */
#include "common/number_format.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/config.h"
#include "common/errors.h"

namespace kalvo {
namespace {

// Tags are accepted with a hyphen or an underscore, and an encoding suffix (.UTF-8) or modifier
// (@euro) is dropped; here "C" maps to en-US separators, whereas in the environment lookup below C
// yields hr-HR.
TEST(NumberFormat, LocaleTags) {
  struct Case {
    const char* tag;
    const char* locale;
    char dec, thou;
  } cases[] = {
      {"hr-HR", "hr-HR", ',', '.'}, {"hr_HR.UTF-8", "hr-HR", ',', '.'},
      {"en-US", "en-US", '.', ','}, {"en_GB.UTF-8", "en-GB", '.', ','},
      {"C", "en-US", '.', ','},     {"C.UTF-8", "en-US", '.', ','},
      {"de_DE@euro", "de-DE", ',', '.'},
  };
  for (const auto& c : cases) {
    NumberFormat f = NumberFormatForLocale(c.tag);
    EXPECT_EQ(f.locale, c.locale) << c.tag;
    EXPECT_EQ(f.decimal_separator, c.dec) << c.tag;
    EXPECT_EQ(f.thousands_separator, c.thou) << c.tag;
  }
}

// Sets the three locale variables for one test and clears them afterwards.
class LocaleEnvironment {
 public:
  // A null argument unsets the variable, so each case sees exactly the three values it lists and
  // nothing inherited from the shell.
  LocaleEnvironment(const char* lc_all, const char* lc_numeric, const char* lang) {
    Set("LC_ALL", lc_all);
    Set("LC_NUMERIC", lc_numeric);
    Set("LANG", lang);
  }
  // All three are unset at scope end, whatever they held before the object was made.
  ~LocaleEnvironment() {
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) ::unsetenv(var);
  }

 private:
  static void Set(const char* var, const char* value) {
    if (value) {
      ::setenv(var, value, 1);
    } else {
      ::unsetenv(var);
    }
  }
};

// "C" is refused as a setting, but in LC_ALL it stops the search and falls back to hr-HR; an
// unknown locale in LC_ALL is refused rather than passed over for LC_NUMERIC or LANG.
TEST(NumberFormat, FromSettingOrEnvironment) {
  const struct {
    const char* setting;  // NumberLocale, nullptr when not set
    const char* lc_all;
    const char* lc_numeric;
    const char* lang;
    const char* locale;  // the result's locale; nullptr: an error naming NumberLocale
  } cases[] = {
      {"hr-HR", "en_US.UTF-8", nullptr, nullptr, "hr-HR"},  // the setting wins
      {"en_US.UTF-8", nullptr, nullptr, nullptr, "en-US"},
      {nullptr, "en_US.UTF-8", nullptr, nullptr, "en-US"},
      {nullptr, nullptr, "de_DE.UTF-8", "en_US.UTF-8", "de-DE"},
      {nullptr, nullptr, nullptr, "sl_SI.UTF-8", "sl-SI"},
      {nullptr, nullptr, nullptr, nullptr, "hr-HR"},         // nothing set: the report's country
      {nullptr, "C", nullptr, "en_US.UTF-8", "hr-HR"},       // C decides, and means no locale
      {nullptr, "C.UTF-8", nullptr, nullptr, "hr-HR"},
      {nullptr, nullptr, nullptr, "POSIX", "hr-HR"},
      {"croatian", nullptr, nullptr, nullptr, nullptr},
      {"hr-", nullptr, nullptr, nullptr, nullptr},
      {"xx-XX", nullptr, nullptr, nullptr, nullptr},
      {"C", nullptr, nullptr, nullptr, nullptr},
      {nullptr, "xx_XX.UTF-8", nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "-") << " "
                                    << (c.lc_all ? c.lc_all : "-") << " "
                                    << (c.lc_numeric ? c.lc_numeric : "-") << " "
                                    << (c.lang ? c.lang : "-"));
    // Declared inside the loop, so each case's destructor clears the variables before the next
    // case sets its own.
    LocaleEnvironment env(c.lc_all, c.lc_numeric, c.lang);
    Config config;
    if (c.setting) config.Set("NumberLocale", c.setting);
    if (c.locale) {
      EXPECT_EQ(NumberFormatFromConfig(config).locale, c.locale);
    } else {
      try {
        NumberFormatFromConfig(config);
        ADD_FAILURE() << "accepted";
      } catch (const Error& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("NumberLocale"), std::string::npos) << message;
        EXPECT_NE(message.find("NumberLocale=hr-HR"), std::string::npos) << message;
      }
    }
  }
}

}  // namespace
}  // namespace kalvo
