// LibreOffice backend with the English number display. The environment asks for Croatian, to
// show that the explicit setting decides, not the environment.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/errors.h"
#include "sheets/lo_test_env.h"

namespace kalvo {
namespace {

// Runs during static initialization, before the tests, so the Croatian locale is already in the
// environment when LoTestEnv starts the office with the English format.
testing::Environment* const env = [] {
  ::setenv("LC_ALL", "hr_HR.UTF-8", 1);
  ::setenv("LANG", "hr_HR.UTF-8", 1);
  return testing::AddGlobalTestEnvironment(new LoTestEnv(NumberFormatForLocale("en-US")));
}();

TEST(LibreOfficeEn, DisplayedTextsFollowTheSetting) {
  auto book = OpenLo(LoTestEnv::Workbook("workbook.xls"));
  const std::pair<int, const char*> row1[] = {
      {2, "1,234.50"}, {3, "12.34%"}, {4, "2,469.00"}, {5, "31.03.2024"}, {7, "3.5"}};
  for (const auto& [column, text] : row1) {
    EXPECT_EQ(book->CellText(1, column), text) << column;
    // Both read paths must give the same English text.
    EXPECT_EQ(book->CellTextDirect(1, column), text) << column;
  }
  EXPECT_EQ(book->CellText(2, 4), "-1,234,567.89");
}

TEST(LibreOfficeEn, SeparatorsThatDisagreeWithTheLocaleAreRefused) {
  OfficeOptions options = LoTestEnv::Options();
  // Comma as the decimal separator and dot for thousands, the reverse of en-US. Start must refuse
  // this, with a message that names the locale, and leave no office running.
  options.number_format = NumberFormat{"en-US", ',', '.'};
  LibreOffice office(options);
  try {
    office.Start();
    ADD_FAILURE() << "started";
  } catch (const SpreadsheetError& e) {
    EXPECT_NE(std::string(e.what()).find("en-US"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(office.Running());
}

}  // namespace
}  // namespace kalvo
