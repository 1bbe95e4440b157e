#include "common/number_format.h"

#include <gtest/gtest.h>

#include "common/config.h"

namespace kalvo {
namespace {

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

TEST(NumberFormat, SettingWinsOverEnvironment) {
  setenv("LC_ALL", "en_US.UTF-8", 1);
  Config c;
  EXPECT_EQ(NumberFormatFromConfig(c).decimal_separator, '.');
  c.Set("NumberLocale", "hr-HR");
  EXPECT_EQ(NumberFormatFromConfig(c).decimal_separator, ',');
  unsetenv("LC_ALL");
}

}  // namespace
}  // namespace kalvo
