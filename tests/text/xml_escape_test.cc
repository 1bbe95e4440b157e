#include "text/xml_escape.h"

#include <gtest/gtest.h>

namespace kalvo {
namespace {

TEST(XmlEscapeTest, EscapesFourCharacters) {
  EXPECT_EQ(XmlEscape("A&B"), "A&amp;B");
  EXPECT_EQ(XmlEscape("<a href=\"x\">'y'</a>"), "&lt;a href=&quot;x&quot;&gt;'y'&lt;/a&gt;");
  EXPECT_EQ(XmlEscape("&amp;"), "&amp;amp;");
  EXPECT_EQ(XmlEscape("Šđčćž"), "Šđčćž");
  EXPECT_EQ(XmlEscape(""), "");
}

TEST(XmlEscapeTest, UnescapeIsTheInverse) {
  for (const char* text : {"A&B", "<a href=\"x\">'y'</a>", "&amp;", "&lt;&gt;&quot;", "plain"}) {
    EXPECT_EQ(XmlUnescape(XmlEscape(text)), text);
  }
  // "&amp;" is replaced last, so an escaped entity stays one entity.
  EXPECT_EQ(XmlUnescape("&amp;lt;"), "&lt;");
  EXPECT_EQ(XmlUnescape("&apos;"), "&apos;");
}

}  // namespace
}  // namespace kalvo
