// Vetting a package's checks on a scratch database: the engine prepares every check's SQL
// without running it, and the ones it refuses come back with their description.
#include "run/check_preparation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/folders.h"
#include "run/mini_settings.h"
#include "settings/settings_tables.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

// The entries of TempFolder() whose name starts with "provjera-paketa-".
int ScratchFolders() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(TempFolder())) {
    if (entry.path().filename().string().rfind("provjera-paketa-", 0) == 0) ++count;
  }
  return count;
}

TEST(CheckPreparationTest, RefusedChecksComeBackWithTheirDescriptionInTableOrder) {
  SettingsTables settings;
  testing::FillMiniSettings(settings);
  const int before = ScratchFolders();
  // The mini checks prepare; the one of an unknown type is never run, so it is not vetted.
  EXPECT_TRUE(PrepareCheckQueries(settings, {}).empty());

  const struct {
    const char* sql;
    const char* description;
    const char* formula;
    const char* expected_name;
  } broken[] = {
      {"select from where", "K-90 prazan upit", "x", "K-90 prazan upit"},
      {"select nema from nigdje", "", "Iznos > 0", "Iznos > 0"},  // no description: the formula
      {"delete from vars", "K-92 briše", "x", "K-92 briše"},       // returns no rows
      {"select 1 from rdb$database; drop table vars", "K-93 dvije naredbe", "x",
       "K-93 dvije naredbe"},
  };
  for (const auto& b : broken) {
    testing::AddCheck(settings, {"", "", b.sql, "Iznos", b.formula, b.description});
  }
  // A line check that does prepare, after them.
  testing::AddCheck(settings, {"", "LINE1", "select excelr from vars where 1 = 0", "Iznos", "x",
                               "K-94 ispravna"});
  // Nor is one of a report type no run has.
  testing::AddCheck(settings, {"X", "", "select from where", "Iznos", "x", "K-95 nikad"});
  const std::vector<UnpreparedCheck> unprepared = PrepareCheckQueries(settings, {});
  ASSERT_EQ(unprepared.size(), std::size(broken));
  for (std::size_t i = 0; i < unprepared.size(); ++i) {
    SCOPED_TRACE(broken[i].sql);
    EXPECT_EQ(unprepared[i].description, broken[i].expected_name);
    EXPECT_EQ(unprepared[i].message.rfind("Query failed:DatabaseError : ", 0), 0u)
        << unprepared[i].message;
    EXPECT_EQ(unprepared[i].message.find('\n'), std::string::npos);
  }
  EXPECT_NE(unprepared[2].message.find("Naredba ne vraća redove."), std::string::npos);
  EXPECT_EQ(DescribeUnpreparedChecks({{"K-1 a", "Query failed:X"}, {"K-2 b", "Y"}}),
            "  K-1 a: Query failed:X\n  K-2 b: Y\n");
  EXPECT_EQ(ScratchFolders(), before);  // the scratch database went with its folder
}

}  // namespace
}  // namespace kalvo
