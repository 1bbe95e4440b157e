// Checking a settings package and taking one in as the user's copy.
#include "settings/package_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
  EXPECT_FALSE(fs::exists(PreviousPackagePath(target)));  // nothing was replaced
  // Taking in a second package replaces the first, which is kept as the previous one; no scratch
  // file is left beside them.
  const fs::path other = BuildFixture(testing::FixtureSource(), scratch / "other.xmb",
                                      testing::kTestKey);
  InstallSettingsPackage(other, testing::kTestKey, target);
  EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(other));
  EXPECT_EQ(ReadFileBytes(PreviousPackagePath(target)), ReadFileBytes(package));
  EXPECT_EQ(PreviousPackagePath(target).filename(), "kalvo-prethodni.xmb");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(target.parent_path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2);

  // Restoring swaps the two: a second restore undoes the first.
  EXPECT_EQ(RestorePreviousPackage(testing::kTestKey, target).check_ver, "P-7");
  EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(package));
  EXPECT_EQ(ReadFileBytes(PreviousPackagePath(target)), ReadFileBytes(other));
  RestorePreviousPackage(testing::kTestKey, target);
  EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(other));
}

// The vetting sees the loaded tables of exactly the bytes taken in; when it refuses, the user's
// copy and the previous one stay as they were and nothing is left beside them.
TEST(PackageStoreTest, RefusedVettingChangesNothing) {
  const fs::path scratch = testing::ScratchFolder("store-vet");
  const fs::path target = scratch / "user" / "kalvo.xmb";
  const fs::path first = BuildFixture(testing::FixtureSource(), scratch / "a.xmb",
                                      testing::kTestKey);
  const fs::path second = BuildFixture(testing::FixtureSource(), scratch / "b.xmb",
                                       testing::kTestKey);
  InstallSettingsPackage(first, testing::kTestKey, target);
  InstallSettingsPackage(second, testing::kTestKey, target);
  int vetted_checks = -1;
  EXPECT_THROW(InstallSettingsPackage(first, testing::kTestKey, target,
                                      [&](SettingsTables& tables) {
                                        vetted_checks = tables.Checks().RecordCount();
                                        throw PacketError("odbijeno");
                                      }),
               PacketError);
  EXPECT_GT(vetted_checks, 0);
  EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(second));
  EXPECT_EQ(ReadFileBytes(PreviousPackagePath(target)), ReadFileBytes(first));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(target.parent_path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2);
}

// What is no package file is refused before anything is read: a FIFO (opening it never waits),
// a folder, a file over the limit (sparse: nothing of it is read), a missing file. Errors are in
// Croatian.
TEST(PackageStoreTest, ReadPackageFileRefusesWhatIsNoPackageFile) {
  const fs::path scratch = testing::ScratchFolder("store-read");
  ASSERT_EQ(::mkfifo((scratch / "fifo.xmb").c_str(), 0600), 0);
  fs::create_directories(scratch / "folder.xmb");
  WriteFileBytes(scratch / "huge.xmb", "");
  fs::resize_file(scratch / "huge.xmb", kMaxPackageBytes + 1);
  WriteFileBytes(scratch / "limit.xmb", "");
  fs::resize_file(scratch / "limit.xmb", kMaxPackageBytes);
  const struct {
    const char* name;
    const char* message_part;
  } cases[] = {
      {"fifo.xmb", "nije obična datoteka"},
      {"folder.xmb", "nije obična datoteka"},
      {"huge.xmb", "je prevelik (64 MiB, najviše 64 MiB)"},
      {"missing.xmb", "ne može otvoriti"},
  };
  for (const auto& c : cases) {
    try {
      (void)ReadPackageFile(scratch / c.name);
      ADD_FAILURE() << "read: " << c.name;
    } catch (const IoError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(ReadPackageFile(scratch / "limit.xmb").size(), kMaxPackageBytes);
}

TEST(PackageStoreTest, RestoreWithoutAPreviousPackageIsRefused) {
  const fs::path scratch = testing::ScratchFolder("store-restore-none");
  const fs::path target = scratch / "kalvo.xmb";
  BuildFixture(testing::FixtureSource(), target, testing::kTestKey);
  EXPECT_THROW(RestorePreviousPackage(testing::kTestKey, target), IoError);
  // A previous package that does not load stays where it is and changes nothing.
  WriteFileBytes(PreviousPackagePath(target), std::string(4096, 'x'));
  const std::string working = ReadFileBytes(target);
  EXPECT_THROW(RestorePreviousPackage(testing::kTestKey, target), Error);
  EXPECT_EQ(ReadFileBytes(target), working);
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
