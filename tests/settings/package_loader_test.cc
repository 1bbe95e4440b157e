/*
 * Tests LoadSettingsPackage, ExtractArchive, WipeFile and TimeStampName. A package is an
 * enciphered container packet with filename and content rows. Each content is a zip archive
 * holding kArchiveMember, and that member's bytes are a table packet. Packages are built from the
 * fixture source with BuildPackage, or by hand with WritePackage, then loaded into the fixture's
 * SettingsTables while a RecordingObserver logs each status, log and enable call. Failures before
 * any table, such as a missing file, a wrong key, a bad container or an oversized file, come back
 * as a result with ok false. An error inside a table instead escapes as PacketError and leaves the
 * tables unloaded.
 */
#include "settings/package_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "common/errors.h"
#include "common/folders.h"
#include "settings/cipher_file.h"
#include "settings/package_test_support.h"
#include "text/text_file.h"
#include "tools/package_builder.h"
#include "tools/packet_writer.h"
#include "tools/zip_writer.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using testing::kTestKey;
using testing::RecordingObserver;

// A package whose container holds exactly these rows.
void WritePackage(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& rows) {
  // Each (name, bytes) pair becomes one container row, in the given order.
  std::vector<PacketRow> packet_rows;
  for (const auto& [name, bytes] : rows) packet_rows.push_back({name, bytes});
  // The container's columns are a string filename of width 255 and a blob content, with no extra
  // parameters.
  std::string container =
      WritePacket({{"filename", "string", 255}, {"content", "blob", 0}}, packet_rows, {});
  // Fixed IV words keep the package bytes the same from run to run.
  WriteFileBytes(path, EncipherBytes(kTestKey, container, 0x12345678, 0x9abcdef0));
}

std::string TablePacket(const std::string& csv) {
  // As used here, the first CSV line names the fields as "name:type", and every later CRLF-ended
  // line is one record.
  return TablePacketFromCsv(csv, "test.csv", {});
}

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  // Paths are made relative to dir, so listings taken before and after a load can be compared
  // directly.
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    names.push_back(entry.path().lexically_relative(dir).string());
  }
  return names;
}

class PackageLoaderTest : public ::testing::Test {
 protected:
  fs::path Build(const fs::path& source) {
    // ScratchFolder empties the folder first, so each test starts from a freshly built package.
    fs::path package = testing::ScratchFolder(Name() + "-out") / "kalvo.xmb";
    BuildPackage(source, package, kTestKey, nullptr);
    return package;
  }
  std::string Name() const {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  // gtest makes a new fixture object for every TEST_F, so each test starts with unloaded tables
  // and an empty event log.
  SettingsTables tables_;
  RecordingObserver observer_;
};

TEST_F(PackageLoaderTest, LoadsEveryTableWithStatusTextsInOrder) {
  fs::path package = Build(testing::FixtureSource());
  PackageLoadResult result = LoadSettingsPackage(kTestKey, package, tables_, observer_);

  ASSERT_TRUE(result.ok) << result.message;
  // Every status comes before its table is loaded. The first one is followed by "append:0:." once
  // the package has been read, and a final "append:0:OK" marks success. There is no "Postavke 6"
  // status.
  EXPECT_THAT(observer_.events,
              ElementsAre("status:Postavke 1", "append:0:.", "status:Postavke 2",
                          "status:Postavke 3", "status:Postavke 4", "status:Postavke 5",
                          "status:Postavke 7", "status:Postavke 8", "status:Postavke 9",
                          "append:0:OK"));
  EXPECT_TRUE(tables_.loaded());
  EXPECT_GT(observer_.process_messages, 0);

  TemplateTable tmpl = tables_.Template();
  EXPECT_EQ(tmpl.RecordCount(), 3);
  ASSERT_TRUE(tmpl.Locate("A102"));
  EXPECT_EQ(tmpl.descr(), "Naziv \"društva\" (čćžšđ ČĆŽŠĐ)");
  EXPECT_EQ(tmpl.excelr(), 7);
  EXPECT_EQ(tmpl.excelc(), 2);
  EXPECT_EQ(tmpl.excelsheet(), "2. Podaci");
  EXPECT_FALSE(tmpl.IsFinWorkbook());
  ASSERT_TRUE(tmpl.Locate("A101"));
  EXPECT_EQ(tmpl.descr(), "Dugotrajna imovina, ukupno");
  EXPECT_TRUE(tmpl.IsFinWorkbook());
  EXPECT_TRUE(tmpl.ServesReport('T'));
  EXPECT_FALSE(tmpl.ServesReport('G'));

  DtypesTable dtypes = tables_.Dtypes();
  ASSERT_TRUE(dtypes.Locate("nvarchar_100"));
  EXPECT_EQ(dtypes.dbtype(), "char");
  EXPECT_EQ(dtypes.dblen(), 100);
  ASSERT_TRUE(dtypes.Locate("Decimal_TD18_FD2"));
  EXPECT_EQ(dtypes.dbdec(), 2);
  EXPECT_EQ(dtypes.mininc(), "0");
  // A null dblen reads as 0.
  EXPECT_EQ(dtypes.dblen(), 0);  // null

  EXPECT_EQ(tables_.kbmAvars.RecordCount(), 1);

  ChecksTable checks = tables_.Checks();
  checks.First();
  EXPECT_EQ(checks.sql_text(),
            "select case when get_val('A101') >= 0\r\nthen 1 else 0 end from rdb$database");
  checks.Next();
  EXPECT_EQ(checks.check_type(), "LINE1");
  EXPECT_EQ(checks.var_list(), "VI_OPIS, \"A101\"");
  EXPECT_EQ(checks.formula(), "VI_OPIS >= 0 & A101 > 0");
  EXPECT_EQ(checks.descr(), "H-G-0002 Stavke; čćžšđ");

  MetaTable meta = tables_.Meta();
  EXPECT_EQ(meta.xls_ver(), "2025.1");
  EXPECT_EQ(meta.Xsd('T'), "t.xsd");
  EXPECT_EQ(meta.Liste('G'), "liste.xsd");
  EXPECT_EQ(meta.check_ver(), "P-7");

  LineItemTable lineitem = tables_.LineItem();
  ASSERT_TRUE(lineitem.Locate("VI_555"));
  EXPECT_EQ(lineitem.vars(), "{VI_OPIS},{DUMMY}");
  EXPECT_EQ(lineitem.xml(), "<VI_555>\r\n  <Opis>{VI_OPIS}</Opis>\r\n</VI_555>");

  RemoveTable remove = tables_.Remove();
  remove.First();
  EXPECT_EQ(remove.tag(), "<Prazno/>");
  remove.Next();
  EXPECT_EQ(remove.tag(), "<Opis></Opis>");

  ContainerTable container = tables_.Container();
  EXPECT_EQ(container.FileContent("T-PELORIN.xml"),
            ReadFileBytes(testing::FixtureSource() / "T-PELORIN.xml"));
  EXPECT_EQ(container.FileContent("t.xsd"), ReadFileBytes(testing::FixtureSource() / "t.xsd"));
  // A name that is not in the container gives nullopt, not an empty string.
  EXPECT_EQ(container.FileContent("nema.xml"), std::nullopt);
}

TEST_F(PackageLoaderTest, SecondCallDoesNothing) {
  fs::path package = Build(testing::FixtureSource());
  ASSERT_TRUE(LoadSettingsPackage(kTestKey, package, tables_, observer_).ok);
  observer_.events.clear();
  // Removing the package proves that a second call after a successful load does not read the file
  // at all.
  fs::remove(package);  // not even looked at again
  EXPECT_TRUE(LoadSettingsPackage(kTestKey, package, tables_, observer_).ok);
  EXPECT_TRUE(observer_.events.empty());
  EXPECT_EQ(tables_.Template().RecordCount(), 3);
}

TEST_F(PackageLoaderTest, MissingPackageReportsErrorWithoutDot) {
  fs::path package = testing::ScratchFolder(Name()) / "nema.xmb";
  PackageLoadResult result = LoadSettingsPackage(kTestKey, package, tables_, observer_);

  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.message.empty());
  // The missing file fails before the "append:0:." step, so only three events appear.
  ASSERT_EQ(observer_.events.size(), 3u);
  EXPECT_EQ(observer_.events[0], "status:Postavke 1");
  // Errors are logged with colour 128 as "Greška" followed directly by the message, and then the
  // controls are enabled again.
  EXPECT_EQ(observer_.events[1], "append:128:Greška" + result.message);
  EXPECT_EQ(observer_.events[2], "enable:1");
  EXPECT_FALSE(tables_.loaded());
}

TEST_F(PackageLoaderTest, WrongKeyFailsAndALaterCallTriesAgain) {
  fs::path package = Build(testing::FixtureSource());
  PackageLoadResult result = LoadSettingsPackage("pogresan", package, tables_, observer_);

  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message,
            "Invalid Stream (paket postavki nije dešifriran: pogrešan ključ PackageKey ili "
            "oštećen paket)");
  EXPECT_THAT(observer_.events, ElementsAre("status:Postavke 1", "append:0:.",
                                            "append:128:Greška" + result.message, "enable:1"));
  // A failed load leaves loaded() false, which is why the next call below tries again and
  // succeeds.
  EXPECT_FALSE(tables_.loaded());

  observer_.events.clear();
  ASSERT_TRUE(LoadSettingsPackage(kTestKey, package, tables_, observer_).ok);
  EXPECT_EQ(observer_.events.back(), "append:0:OK");
}

TEST_F(PackageLoaderTest, ContainerThatIsNoValidPacketFailsAndStaysUnloaded) {
  fs::path package = testing::ScratchFolder(Name()) / "kalvo.xmb";
  std::string good = WritePacket({{"filename", "string", 255}, {"content", "blob", 0}},
                                 {{std::string("a"), std::string("x")}}, {});
  std::string miscounted = good;
  // Searching for the text together with the following "<row>" hits the packet's row count. The 9
  // replaced characters are exactly count="1", which becomes count="5".
  miscounted.replace(miscounted.find("count=\"1\">\r\n<row>"), 9, "count=\"5\"");
  struct Case {
    std::string plain;
    std::string message;
  } cases[] = {
      {"<?xml version=\"1.0\"?>\r\n<nothing/>\r\n", "Datapacket not found"},
      {"", "Invalid Stream (paket postavki nije dešifriran"},
      // The loader opens the container before it finds the wrong count.
      {miscounted, "Incorrect Record Count Received"},
  };
  // The same package path and tables are reused, which works only because each failure leaves the
  // tables unloaded.
  for (const Case& c : cases) {
    WriteFileBytes(package, EncipherBytes(kTestKey, c.plain, 7, 8));
    observer_.events.clear();
    PackageLoadResult result = LoadSettingsPackage(kTestKey, package, tables_, observer_);
    EXPECT_FALSE(result.ok) << c.message;
    EXPECT_THAT(result.message, StartsWith(c.message));
    EXPECT_THAT(observer_.events, ElementsAre("status:Postavke 1", "append:0:.",
                                              "append:128:Greška" + result.message, "enable:1"));
    EXPECT_FALSE(tables_.loaded()) << c.message;
  }
}

TEST_F(PackageLoaderTest, ContainerWithoutRemoveTableLoadsTheOthers) {
  fs::path source = testing::CopyOfFixtureSource(Name());
  // Without remove.csv, the status "Postavke 9" is absent, the remove table stays with no fields,
  // and reading its tag throws PacketError.
  fs::remove(source / "remove.csv");
  fs::path package = Build(source);
  ASSERT_TRUE(LoadSettingsPackage(kTestKey, package, tables_, observer_).ok);

  EXPECT_THAT(observer_.events,
              ElementsAre("status:Postavke 1", "append:0:.", "status:Postavke 2",
                          "status:Postavke 3", "status:Postavke 4", "status:Postavke 5",
                          "status:Postavke 7", "status:Postavke 8", "append:0:OK"));
  EXPECT_EQ(tables_.kbmRemove.FieldCount(), 0);
  EXPECT_EQ(tables_.Template().RecordCount(), 3);
  tables_.Remove().First();
  EXPECT_THROW(tables_.Remove().tag(), PacketError);
}

TEST_F(PackageLoaderTest, LeavesNothingInTheTempFolder) {
  // The program's temp folder is listed recursively before and after, so any file the load leaves
  // behind would show up in the comparison.
  fs::path temp = TempFolder();
  std::vector<std::string> before = FilesIn(temp);
  fs::path package = Build(testing::FixtureSource());
  ASSERT_TRUE(LoadSettingsPackage(kTestKey, package, tables_, observer_).ok);
  EXPECT_EQ(FilesIn(temp), before);
  EXPECT_FALSE(fs::exists(temp / "kalvo.xml"));
  EXPECT_FALSE(fs::exists(temp / "kalvo" / kArchiveMember));
}

TEST_F(PackageLoaderTest, DamagedTableEscapesAndLeavesNothingLoaded) {
  fs::path package = testing::ScratchFolder(Name()) / "kalvo.xmb";
  // The template table is valid and dtypes is not an archive, so the load fails on the second
  // table.
  WritePackage(package, {{"template.mem", MakeZip({{kArchiveMember, TablePacket("a:string\r\nx\r\n")}})},
                         {"dtypes.mem", "not an archive"}});

  // The cast discards the returned result. The PacketError must escape rather than come back as a
  // failed result.
  EXPECT_THROW(static_cast<void>(LoadSettingsPackage(kTestKey, package, tables_, observer_)),
               PacketError);
  EXPECT_FALSE(tables_.loaded());
  // Even the template table, which did load, is cleared afterwards, so no partial load remains.
  EXPECT_EQ(tables_.kbmTemplate.FieldCount(), 0);
  // The error is not logged as an event. Only "enable:1" follows the failing table's status.
  EXPECT_THAT(observer_.events, ElementsAre("status:Postavke 1", "append:0:.",
                                            "status:Postavke 2", "enable:1"));
}

TEST_F(PackageLoaderTest, ArchiveMemberNamesNeverBecomePaths) {
  fs::path scratch = testing::ScratchFolder(Name());
  fs::path package = scratch / "kalvo.xmb";
  // Names that climb out with ".." or point to an absolute path sit beside the real member. The
  // load must read only the member and create none of them.
  std::string archive = MakeZip({{"../x", "escaped"},
                                 {"../../kalvo-escaped", "escaped"},
                                 {"/tmp/kalvo-escaped-abs", "escaped"},
                                 {kArchiveMember, TablePacket("tag:string\r\n<A/>\r\n")}});
  WritePackage(package, {{"remove.mem", archive}});
  fs::path temp = TempFolder();
  std::vector<std::string> before = FilesIn(temp);

  ASSERT_TRUE(LoadSettingsPackage(kTestKey, package, tables_, observer_).ok);
  tables_.Remove().First();
  EXPECT_EQ(tables_.Remove().tag(), "<A/>");
  EXPECT_EQ(FilesIn(temp), before);
  EXPECT_FALSE(fs::exists(temp.parent_path() / "x"));
  EXPECT_FALSE(fs::exists(temp.parent_path().parent_path() / "kalvo-escaped"));
  EXPECT_FALSE(fs::exists("/tmp/kalvo-escaped-abs"));
  EXPECT_FALSE(fs::exists(fs::current_path().parent_path() / "x"));
}

TEST(ExtractArchiveTest, ReadsOnlyTheMemberFileXxx) {
  // Other entries are ignored, an empty member gives an empty string, and a 200000-byte member
  // comes back whole.
  EXPECT_EQ(ExtractArchive(MakeZip({{"a.txt", "a"}, {kArchiveMember, "packet"}})), "packet");
  EXPECT_EQ(ExtractArchive(MakeZip({{kArchiveMember, ""}})), "");
  std::string big(200000, 'z');
  EXPECT_EQ(ExtractArchive(MakeZip({{kArchiveMember, big}})), big);
}

TEST(ExtractArchiveTest, RejectsWhatIsNotTheMember) {
  struct Case {
    std::string archive;
    std::string message;
  } cases[] = {
      {MakeZip({{"../file.xxx", "x"}}), "nema datoteku \"file.xxx\""},
      {MakeZip({{"sub/file.xxx", "x"}}), "nema datoteku \"file.xxx\""},
      {MakeZip({{"FILE.XXX", "x"}}), "nema datoteku \"file.xxx\""},
      {"PK\x03\x04 broken", "nije ispravna"},
      {"", "nema datoteku \"file.xxx\""},  // no bytes: an empty archive
  };
  for (const Case& c : cases) {
    try {
      ExtractArchive(c.archive);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const PacketError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(ExtractArchiveTest, DamagedMemberDataFails) {
  std::string archive = MakeZip({{kArchiveMember, std::string(5000, 'q') + "tail"}});
  // Flip a byte of the deflated data (after the 30-byte local header and the 8-byte name).
  archive[40] = static_cast<char>(archive[40] ^ 0x5A);
  EXPECT_THROW(ExtractArchive(archive), PacketError);
}

// A small archive whose member inflates past the limit: 257 MiB of zeros deflate to a few hundred
// KiB. With `lying`, both of its headers claim the member is 100 bytes long.
std::string InflatingArchive(bool lying) {
  // It is static so that the large archive is built only once for every call, including the later
  // TEST_F.
  static const std::string archive =
      MakeZip({{kArchiveMember, std::string(kMaxPacketBytes + (1 << 20), '\0')}});
  if (!lying) return archive;
  std::string patched = archive;
  auto set_size = [&patched](std::size_t at) {
    const unsigned char claimed[4] = {100, 0, 0, 0};
    patched.replace(at, 4, reinterpret_cast<const char*>(claimed), 4);
  };
  // In the zip local file header, the uncompressed size is at offset 22.
  set_size(22);                                            // local header: uncompressed size
  // In a central directory entry, the uncompressed size is at offset 24. With one member, the last
  // "PK\x01\x02" entry is that member's.
  set_size(patched.rfind(std::string("PK\x01\x02", 4)) + 24);  // central directory
  return patched;
}

TEST(ExtractArchiveTest, AMemberThatInflatesPastTheLimitIsRefused) {
  EXPECT_LT(InflatingArchive(false).size(), std::size_t{1} << 20);
  // Both must fail with exactly kPackageTooLarge, so the limit is checked on the inflated bytes
  // and not on the size the headers claim.
  for (bool lying : {false, true}) {
    try {
      ExtractArchive(InflatingArchive(lying));
      ADD_FAILURE() << "no error, lying=" << lying;
    } catch (const PacketError& e) {
      EXPECT_STREQ(e.what(), kPackageTooLarge) << "lying=" << lying;
    }
  }
}

TEST_F(PackageLoaderTest, AnInflatingPackageIsRefusedAndLeavesNothingLoaded) {
  fs::path package = testing::ScratchFolder(Name()) / "kalvo.xmb";
  WritePackage(package, {{"template.mem", InflatingArchive(false)}});
  EXPECT_LT(fs::file_size(package), std::uintmax_t{1} << 20);
  // An error inside a table propagates: no failed result stands for it.
  EXPECT_THAT([&] { return LoadSettingsPackage(kTestKey, package, tables_, observer_); },
              ThrowsMessage<PacketError>(StrEq(kPackageTooLarge)));
  EXPECT_FALSE(tables_.loaded());

  // A package file larger than any container is refused before it is read.
  fs::resize_file(package, kMaxPacketBytes + (1 << 20));
  PackageLoadResult result = LoadSettingsPackage(kTestKey, package, tables_, observer_);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, kPackageTooLarge);
}

TEST(WipeFileTest, OverwritesWithTheFillerPattern) {
  fs::path file = testing::ScratchFolder("wipe") / "plain.xml";
  WriteFileBytes(file, "secret settings");
  // The 15-byte file grows to a fixed 3000000 bytes of the repeated "abcdefghij", whatever its
  // original size.
  WipeFile(file);
  std::string bytes = ReadFileBytes(file);
  ASSERT_EQ(bytes.size(), 3000000u);
  for (size_t i = 0; i < bytes.size(); i += 10) {
    ASSERT_EQ(bytes.compare(i, 10, "abcdefghij"), 0) << "at " << i;
  }
  // A path whose folder does not exist raises IoError.
  EXPECT_THROW(WipeFile(file.parent_path() / "nema" / "x"), IoError);
}

TEST(TimeStampNameTest, HexadecimalPiecesOfTheTime) {
  struct Case {
    int day, hour, minute, second, ms;
    const char* name;
  } cases[] = {
      {5, 14, 7, 9, 250, "14080A0FB"},
      {1, 0, 0, 0, 0, "020101001"},
      {31, 23, 59, 59, 999, "373C3C3E8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeStampName(c.day, c.hour, c.minute, c.second, c.ms), c.name);
  }
  // With no arguments the current time is used, so only the length can be checked.
  EXPECT_EQ(TimeStampName().size(), 9u);
}

}  // namespace
}  // namespace kalvo
