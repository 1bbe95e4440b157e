#include "common/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace kalvo {
namespace {

TEST(Config, LaterFilesOverrideAndKeysIgnoreCase) {
  auto dir = std::filesystem::temp_directory_path() / ("kalvo_cfg_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "a.ini") << "[Kalvo]\n; comment\nCompanyName = Leasing d.o.o. \n"
                                  "InstitutionCode=111\n";
  std::ofstream(dir / "b.ini") << "companyname=Drugi leasing\r\n";
  Config c;
  c.MergeFile(dir / "a.ini");
  c.MergeFile(dir / "b.ini");
  c.MergeFile(dir / "missing.ini");
  EXPECT_EQ(c.Get("COMPANYNAME"), "Drugi leasing");
  EXPECT_EQ(c.Get("InstitutionCode"), "111");
  EXPECT_EQ(c.Get("Nothing", "x"), "x");
}

TEST(Config, PackageKeyFromEnvironmentThenFileThenDefault) {
  Config c;
  unsetenv("KALVO_PACKAGE_KEY");
  EXPECT_EQ(PackageKey(c), "Kv7pQ2xZ9");
  c.Set("PackageKey", "FromFile1");
  EXPECT_EQ(PackageKey(c), "FromFile1");
  setenv("KALVO_PACKAGE_KEY", "FromEnv12", 1);
  EXPECT_EQ(PackageKey(c), "FromEnv12");
  unsetenv("KALVO_PACKAGE_KEY");
}

}  // namespace
}  // namespace kalvo
