/*
 * Tests the settings layer: several ini files merged with later ones winning and keys matched
 * without regard to case, the order in which the package key and the settings package are looked
 * up, and the parsing of the comparison limits. The tests set process environment variables
 * (KALVO_PACKAGE_KEY, XDG_DATA_HOME) and unset them again before returning, so later tests see
 * them unset.
 */
#include "common/config.h"
#include "common/errors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace kalvo {
namespace {

// b.ini sets the same key in another case with a CRLF ending, so the expected value shows three
// things: keys match regardless of case, the later file wins, and the trailing carriage return is
// dropped from the value.
TEST(Config, LaterFilesOverrideAndKeysIgnoreCase) {
  auto dir = std::filesystem::temp_directory_path() / ("kalvo_cfg_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "a.ini") << "[Kalvo]\n; comment\nCompanyName = Leasing d.o.o. \n"
                                  "InstitutionCode=111\n";
  std::ofstream(dir / "b.ini") << "companyname=Drugi leasing\r\n";
  Config c;
  c.MergeFile(dir / "a.ini");
  c.MergeFile(dir / "b.ini");
  // A file that does not exist merges as nothing: no exception, and the keys already read stay as
  // they were.
  c.MergeFile(dir / "missing.ini");
  EXPECT_EQ(c.Get("COMPANYNAME"), "Drugi leasing");
  EXPECT_EQ(c.Get("InstitutionCode"), "111");
  EXPECT_EQ(c.Get("Nothing", "x"), "x");
}

// Precedence is the environment variable, then the "PackageKey" setting, then the built-in
// default; the variable is unset first so a value left in the shell cannot decide the first check.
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

// --settings, then SettingsPackage, then the user's copy when there is one, then the shipped one.
TEST(Config, SettingsPackageLookupOrder) {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path() / ("kalvo_pkg_" + std::to_string(getpid()));
  fs::remove_all(base);
  setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
  // UserPackagePath follows XDG_DATA_HOME, so pointing it into the test folder keeps the user's
  // real copy out of the test.
  EXPECT_EQ(UserPackagePath(), base / "data" / "kalvo" / "kalvo.xmb");
  Config config;
  const fs::path shipped = base / "share";
  // With no option, no SettingsPackage setting and no user copy, the shipped folder's kalvo.xmb is
  // chosen even though the shipped folder was never created on disk.
  PackageChoice choice = FindSettingsPackage(std::nullopt, config, shipped);
  EXPECT_EQ(choice.path, shipped / "kalvo.xmb");
  EXPECT_EQ(choice.origin, "paket programa");

  fs::create_directories(UserPackagePath().parent_path());
  std::ofstream(UserPackagePath()) << "x";
  choice = FindSettingsPackage(std::nullopt, config, shipped);
  EXPECT_EQ(choice.path, UserPackagePath());
  EXPECT_EQ(choice.origin, "korisnička kopija");

  config.Set("SettingsPackage", "/srv/postavke.xmb");
  EXPECT_EQ(FindSettingsPackage(std::nullopt, config, shipped).path, "/srv/postavke.xmb");
  // An explicit option beats the SettingsPackage setting, and a relative name comes back exactly
  // as given.
  EXPECT_EQ(FindSettingsPackage(std::string("moj.xmb"), config, shipped).path, "moj.xmb");
  unsetenv("XDG_DATA_HOME");
  fs::remove_all(base);
}

// The comparison's limits: defaults, a decimal comma or point, and a clear refusal of the rest.
TEST(Config, CompareLimits) {
  Config config;
  EXPECT_EQ(CompareThresholdPercent(config), 50);
  EXPECT_EQ(CompareMinAmount(config), 10000);
  // "12,5" with a decimal comma and "2500.75" with a point both parse; every bad value below must
  // throw an Error naming CompareMinAmount: a negative, a word, an exponent, grouped thousands, a
  // trailing or leading separator, and an inner space.
  config.Set("CompareThresholdPercent", "12,5");
  config.Set("CompareMinAmount", "2500.75");
  EXPECT_EQ(CompareThresholdPercent(config), 12.5);
  EXPECT_EQ(CompareMinAmount(config), 2500.75);
  for (const char* bad : {"-5", "pola", "1e5", "10.000,00", "5.", ",5", "1 000"}) {
    config.Set("CompareMinAmount", bad);
    try {
      (void)CompareMinAmount(config);
      ADD_FAILURE() << bad;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("CompareMinAmount"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace kalvo
