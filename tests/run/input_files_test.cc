/*
 * Tests the input-path helpers. SameWorkbook ignores letter case, including non-ASCII letters, but
 * keeps different letters such as š and s apart. WithXmlExtension adds ".xml" only when the path
 * does not already end in it.
 */
#include "run/input_files.h"

#include <gtest/gtest.h>

namespace kalvo {
namespace {

TEST(InputFilesTest, SameWorkbookIgnoresLetterCase) {
  EXPECT_TRUE(SameWorkbook("C:\\A.XLS", "c:\\a.xls"));
  EXPECT_TRUE(SameWorkbook("/d/čić.xls", "/D/ČIĆ.XLS"));
  EXPECT_FALSE(SameWorkbook("/d/a.xls", "/d/b.xls"));
  EXPECT_FALSE(SameWorkbook("/d/ša.xls", "/d/sa.xls"));
}

TEST(InputFilesTest, XmlExtensionIsAppendedWhenMissing) {
  // Each pair is input and expected result: a path ending in "X.Xml" is kept as it is, ".txt"
  // still gets ".xml" after it, and a dot in a folder name does not count as an extension.
  const std::pair<const char*, const char*> cases[] = {
      {"/o/X", "/o/X.xml"},         {"/o/X.XML", "/o/X.XML"}, {"/o/X.Xml", "/o/X.Xml"},
      {"/o/X.txt", "/o/X.txt.xml"}, {"/o.d/X", "/o.d/X.xml"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(WithXmlExtension(in), out) << in;
  EXPECT_EQ(DefaultReportFileName("G"), "G-PELORIN.xml");
}

}  // namespace
}  // namespace kalvo
