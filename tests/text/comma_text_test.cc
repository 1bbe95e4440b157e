/*
 * Checks SplitCommaText. Commas and blanks both separate, and blanks and line ends around fields
 * are dropped. Empty fields between commas are kept. Quotes group text, with a doubled quote
 * standing for one, and an unclosed quote runs to the end.
 */
#include "text/comma_text.h"

#include <gtest/gtest.h>

namespace kalvo {
namespace {

TEST(CommaTextTest, SplitsLikeTheSettingsWriteLists) {
  using V = std::vector<std::string>;
  const std::pair<const char*, V> cases[] = {
      {"", V{}},
      {"a", V{"a"}},
      {"a,b", V{"a", "b"}},
      {" a , b ", V{"a", "b"}},
      {"a b", V{"a", "b"}},
      {"a,,b", V{"a", "", "b"}},
      {"a,", V{"a", ""}},
      {",a", V{"", "a"}},
      {"\"x y\",z", V{"x y", "z"}},
      {"\"a\"\"b\",c", V{"a\"b", "c"}},
      {"{A},{DUMMY},\t{B}\r\n", V{"{A}", "{DUMMY}", "{B}"}},
      {"\"open", V{"open"}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(SplitCommaText(text), expected) << text;
}

}  // namespace
}  // namespace kalvo
