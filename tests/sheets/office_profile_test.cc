/*
 * Tests the office profile helpers. Locale tags in their several spellings become office tags.
 * File paths become percent-encoded file URLs. A written profile carries the locale and a
 * UseLocking entry in its registry file.
 */
#include "sheets/office_profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/folders.h"

namespace kalvo {
namespace {

TEST(OfficeProfile, LocaleTags) {
  // An underscore becomes a hyphen, and a codeset after a dot or a modifier after @ is dropped. A
  // bare language gets its region, as in hr to hr-HR, while "C" and the empty tag give en-US.
  const std::pair<const char*, const char*> cases[] = {
      {"hr-HR", "hr-HR"}, {"hr_HR.UTF-8", "hr-HR"}, {"hr", "hr-HR"},
      {"en-US", "en-US"}, {"C", "en-US"},           {"", "en-US"},
      {"de_AT@euro", "de-AT"}};
  for (const auto& [tag, office] : cases) {
    NumberFormat f;
    f.locale = tag;
    EXPECT_EQ(OfficeLocale(f), office) << tag;
  }
}

TEST(OfficeProfile, FileUrlsAreEncoded) {
  EXPECT_EQ(FileUrl("/tmp/a b/Zaštićen #1.xls"),
            "file:///tmp/a%20b/Za%C5%A1ti%C4%87en%20%231.xls");
}

TEST(OfficeProfile, ProfileCarriesTheLocale) {
  auto dir = TempFolder() / "profile-test";
  // The folder is removed first so the checks see only what this run wrote.
  std::filesystem::remove_all(dir);
  WriteOfficeProfile(dir, "hr-HR", "/usr/lib/libreoffice");
  std::ifstream in(dir / "user" / "registrymodifications.xcu");
  std::string xcu((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(xcu.find("<prop oor:name=\"ooSetupSystemLocale\" oor:op=\"fuse\"><value>hr-HR"),
            std::string::npos);
  EXPECT_NE(xcu.find("UseLocking"), std::string::npos);
}

}  // namespace
}  // namespace kalvo
