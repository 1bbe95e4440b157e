// Checking a settings package and taking one in as the user's copy.
#include "settings/package_store.h"

#include <gtest/gtest.h>

#include "common/errors.h"
#include "settings/package_test_support.h"
#include "text/text_file.h"
#include "tools/package_builder.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

fs::path BuildFixture(const fs::path& source, const fs::path& out, const char* key) {
  BuildPackage(source, out, key, nullptr);
  return out;
}

TEST(PackageStoreTest, CheckGivesTheVersionsOfMeta) {
  const fs::path scratch = testing::ScratchFolder("store-check");
  const fs::path package =
      BuildFixture(testing::FixtureSource(), scratch / "p.xmb", testing::kTestKey);
  PackageVersions v = CheckSettingsPackage(package, testing::kTestKey);
  EXPECT_EQ(v.xls_ver, "2025.1");
  EXPECT_EQ(v.t_xsd, "t.xsd");
  EXPECT_EQ(v.g_xsd, "g.xsd");
  EXPECT_EQ(v.check_ver, "P-7");
  EXPECT_EQ(DescribeVersions(v),
            "  Predlošci radnih knjiga (xls_ver): 2025.1\n"
            "  Shema tromjesečnog izvještaja (t_xsd): t.xsd\n"
            "  Shema godišnjeg izvještaja (g_xsd): g.xsd\n"
            "  Provjere (check_ver): P-7\n");
}

TEST(PackageStoreTest, InstallReplacesTheUserCopyWithTheCheckedPackage) {
  const fs::path scratch = testing::ScratchFolder("store-install");
  const fs::path package =
      BuildFixture(testing::FixtureSource(), scratch / "new.xmb", testing::kTestKey);
  const fs::path target = scratch / "home" / "kalvo" / "kalvo.xmb";  // folders made on the way
  PackageVersions v = InstallSettingsPackage(package, testing::kTestKey, target);
  EXPECT_EQ(v.check_ver, "P-7");
  EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(package));
  // Taking in a second package replaces the first; no scratch file is left beside it.
  const fs::path other = BuildFixture(testing::FixtureSource(), scratch / "other.xmb",
                                      testing::kTestKey);
  InstallSettingsPackage(other, testing::kTestKey, target);
  EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(other));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(target.parent_path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// A package that cannot serve a run never replaces the working one, and leaves nothing behind.
TEST(PackageStoreTest, BrokenOrWrongKeyPackagesNeverReplaceTheWorkingOne) {
  const fs::path scratch = testing::ScratchFolder("store-refuse");
  const fs::path target = scratch / "user" / "kalvo.xmb";
  fs::create_directories(target.parent_path());
  BuildFixture(testing::FixtureSource(), target, testing::kTestKey);
  const std::string working = ReadFileBytes(target);

  const fs::path wrong_key = BuildFixture(testing::FixtureSource(), scratch / "key.xmb", "Drugi1");
  WriteFileBytes(scratch / "garbage.xmb", std::string(4096, 'x'));
  const fs::path no_meta_source = testing::CopyOfFixtureSource("store-refuse-src");
  fs::remove(no_meta_source / "meta.csv");
  const fs::path no_meta = BuildFixture(no_meta_source, scratch / "nometa.xmb", testing::kTestKey);
  std::string truncated = ReadFileBytes(scratch / "key.xmb");
  WriteFileBytes(scratch / "cut.xmb", truncated.substr(0, truncated.size() / 2));

  const struct {
    fs::path package;
    const char* message_part;
  } cases[] = {
      {wrong_key, "pogrešan ključ"},
      {scratch / "garbage.xmb", ""},
      {scratch / "cut.xmb", ""},
      {no_meta, "nema tablicu meta.mem"},
      {scratch / "missing.xmb", "ne postoji"},
  };
  for (const auto& c : cases) {
    try {
      InstallSettingsPackage(c.package, testing::kTestKey, target);
      ADD_FAILURE() << "taken in: " << c.package;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFileBytes(target), working) << c.package;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(target.parent_path())) {
      (void)entry;
      ++files;
    }
    EXPECT_EQ(files, 1) << c.package;
  }
}

}  // namespace
}  // namespace kalvo
