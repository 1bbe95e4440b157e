// kalvo-pack as people use it: the program itself, and dump-then-build giving the same package.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sys/wait.h>
#include <thread>

#include "common/errors.h"
#include "settings/cipher_file.h"
#include "settings/package_loader.h"
#include "settings/package_test_support.h"
#include "text/text_file.h"
#include "tools/package_builder.h"
#include "tools/package_reader.h"
#include "tools/packet_writer.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// exit_code is -1 when popen fails or the program did not exit normally.
struct RunResult {
  int exit_code;
  std::string output;  // stdout and stderr
};

// Wraps text in single quotes for the shell. Each single quote inside becomes '\'' (close, escaped
// quote, reopen), so it's turns into 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// Runs the built kalvo-pack through the shell with every argument quoted. 2>&1 sends error
// messages into the same pipe, and the pipe is read to its end before pclose.
RunResult RunPack(const std::vector<std::string>& args) {
  std::string command = Quoted(std::string(KALVO_BINARY_DIR) + "/bin/kalvo-pack");
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, "popen failed"};
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  int status = pclose(pipe);
  // pclose gives a wait status; a program killed by a signal gives -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Every table of two opened packages is the same: columns (name, type, size) and values.
void ExpectSameTables(SettingsTables& a, SettingsTables& b) {
  // Compares each table's field definitions and then each record's values as text. An ASSERT that
  // fails here returns from the whole function, so later tables go unchecked.
  for (const SettingsTableRow& row : SettingsTableRows()) {
    MemTable& x = a.*row.table;
    MemTable& y = b.*row.table;
    SCOPED_TRACE(row.filename);
    ASSERT_EQ(x.FieldCount(), y.FieldCount());
    ASSERT_EQ(x.RecordCount(), y.RecordCount());
    for (int f = 0; f < x.FieldCount(); ++f) {
      EXPECT_EQ(x.Field(f).name, y.Field(f).name);
      EXPECT_EQ(x.Field(f).type, y.Field(f).type);
      EXPECT_EQ(x.Field(f).size, y.Field(f).size);
    }
    for (int r = 0; r < x.RecordCount(); ++r) {
      // GoTo makes record r current in both tables, so Value reads from it.
      x.GoTo(r);
      y.GoTo(r);
      for (int f = 0; f < x.FieldCount(); ++f) {
        EXPECT_EQ(MemTable::ValueText(x.Value(f), x.Field(f).type),
                  MemTable::ValueText(y.Value(f), y.Field(f).type))
            << "row " << r << " column " << x.Field(f).name;
      }
    }
  }
}

class KalvoPackTest : public ::testing::Test {
 protected:
  // Each test gets a scratch folder named after itself and a package freshly built from the
  // fixture source by the program. A failed build stops the test before its body runs.
  void SetUp() override {
    scratch_ = testing::ScratchFolder(
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    package_ = scratch_ / "kalvo.xmb";
    RunResult built = RunPack({"--key", testing::kTestKey, "build",
                               testing::FixtureSource().string(), package_.string()});
    ASSERT_EQ(built.exit_code, 0) << built.output;
  }

  fs::path scratch_;
  fs::path package_;
};

TEST_F(KalvoPackTest, DumpGivesBackTheSourceAndBuildOfTheDumpTheSameTables) {
  fs::path dumped = scratch_ / "dumped";
  RunResult dump = RunPack({"--key", testing::kTestKey, "dump", package_.string(), dumped.string()});
  ASSERT_EQ(dump.exit_code, 0) << dump.output;

  // The files as they stand, and each table's CSV as the same table.
  for (const char* file : {"T-PELORIN.xml", "G-PELORIN.xml", "t.xsd", "g.xsd", "liste.xsd"}) {
    // The files that are not tables must come back byte for byte.
    EXPECT_EQ(ReadFileBytes(dumped / file), ReadFileBytes(testing::FixtureSource() / file)) << file;
  }
  for (const SettingsTableRow& row : SettingsTableRows()) {
    std::string csv = CsvNameOfRow(row.filename);
    // The dump must hold both the file named by the row and that table's CSV. The CSV is compared
    // as a packet, since equal tables may be written as different text.
    EXPECT_TRUE(fs::exists(dumped / row.filename)) << row.filename;
    EXPECT_EQ(TablePacketFromCsv(ReadFileBytes(dumped / csv), csv, {}),
              TablePacketFromCsv(ReadFileBytes(testing::FixtureSource() / csv), csv, {}))
        << csv;
  }

  fs::path rebuilt = scratch_ / "rebuilt.xmb";
  // Building from the dump must give a package that opens to the same tables and the same files.
  RunResult build = RunPack({"--key", testing::kTestKey, "build", dumped.string(), rebuilt.string()});
  ASSERT_EQ(build.exit_code, 0) << build.output;
  SettingsTables first, second;
  OpenPackage(package_, testing::kTestKey, first);
  OpenPackage(rebuilt, testing::kTestKey, second);
  ExpectSameTables(first, second);
  EXPECT_EQ(first.kbmMemTable1.RecordCount(), second.kbmMemTable1.RecordCount());
  for (const char* file : {"T-PELORIN.xml", "t.xsd"}) {
    EXPECT_EQ(first.Container().FileContent(file), second.Container().FileContent(file));
  }

  // Dumping the rebuilt package gives the same CSV text again.
  fs::path again = scratch_ / "again";
  // Dumping the rebuilt package must reproduce the first dump's CSV text exactly, so the dump's
  // output is stable.
  ASSERT_EQ(RunPack({"--key", testing::kTestKey, "dump", rebuilt.string(), again.string()}).exit_code, 0);
  for (const SettingsTableRow& row : SettingsTableRows()) {
    std::string csv = CsvNameOfRow(row.filename);
    EXPECT_EQ(ReadFileBytes(again / csv), ReadFileBytes(dumped / csv)) << csv;
  }
}

TEST_F(KalvoPackTest, ShowListsRowsAndTables) {
  RunResult show = RunPack({"--key", testing::kTestKey, "show", package_.string()});
  ASSERT_EQ(show.exit_code, 0) << show.output;
  EXPECT_THAT(show.output, HasSubstr("T-PELORIN.xml  "));
  EXPECT_THAT(show.output, HasSubstr("template.mem (kbmTemplate): broj stupaca 9, broj redaka 3"));
  EXPECT_THAT(show.output, HasSubstr("descr=Naziv \"društva\" (čćžšđ ČĆŽŠĐ)"));
  // Line breaks in values are shown as the escapes \r\n, so each record stays on one line.
  EXPECT_THAT(show.output, HasSubstr("xml=<VI_555>\\r\\n  <Opis>"));
}

TEST_F(KalvoPackTest, KeyComesFromTheEnvironmentLikeTheProgramsKey) {
  // With no --key option, the key is taken from KALVO_PACKAGE_KEY. The variable is cleared before
  // the checks so that a failing check cannot leave it set for later tests.
  setenv("KALVO_PACKAGE_KEY", testing::kTestKey, 1);
  RunResult show = RunPack({"show", package_.string()});
  setenv("KALVO_PACKAGE_KEY", "drugi-kljuc", 1);
  RunResult wrong = RunPack({"show", package_.string()});
  unsetenv("KALVO_PACKAGE_KEY");
  EXPECT_EQ(show.exit_code, 0) << show.output;
  EXPECT_EQ(wrong.exit_code, 1) << wrong.output;
}

// SOURCE_DATE_EPOCH makes build give the same bytes from the same folder (the Debian package
// ships the demo package built so); without it every build differs (random chaining start).
TEST_F(KalvoPackTest, FixedBuildTimeGivesTheSamePackageAndNoneGivesADifferentOne) {
  // Sets or clears SOURCE_DATE_EPOCH for one build and clears it afterwards. Only an epoch text
  // starting with 'x' is expected to fail, with exit code 1.
  auto build = [&](const char* epoch, const std::string& name) {
    if (epoch != nullptr) setenv("SOURCE_DATE_EPOCH", epoch, 1);
    else unsetenv("SOURCE_DATE_EPOCH");
    fs::path out = scratch_ / name;
    RunResult result = RunPack({"--key", testing::kTestKey, "build",
                                testing::FixtureSource().string(), out.string()});
    unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(result.exit_code, epoch != nullptr && epoch[0] == 'x' ? 1 : 0) << result.output;
    return result;
  };
  // The second build two seconds later (ZIP times count in steps of two seconds) and in another
  // time zone: neither the clock nor the zone may enter the package.
  setenv("TZ", "UTC", 1);
  build("1765603800", "a.xmb");
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  setenv("TZ", "Asia/Tokyo", 1);
  // a and b share the epoch but differ in clock time and zone, so they must be equal. c is one
  // second later and must differ. d and e have no epoch and must differ from each other.
  build("1765603800", "b.xmb");
  unsetenv("TZ");
  build("1765603801", "c.xmb");
  build(nullptr, "d.xmb");
  build(nullptr, "e.xmb");
  EXPECT_EQ(ReadFileBytes(scratch_ / "a.xmb"), ReadFileBytes(scratch_ / "b.xmb"));
  EXPECT_NE(ReadFileBytes(scratch_ / "a.xmb"), ReadFileBytes(scratch_ / "c.xmb"));
  EXPECT_NE(ReadFileBytes(scratch_ / "d.xmb"), ReadFileBytes(scratch_ / "e.xmb"));
  // A fixed time and a random one change the package bytes, but not the tables inside.
  SettingsTables fixed, random;
  OpenPackage(scratch_ / "a.xmb", testing::kTestKey, fixed);
  OpenPackage(scratch_ / "d.xmb", testing::kTestKey, random);
  ExpectSameTables(fixed, random);

  RunResult bad = build("x1765603800", "f.xmb");
  EXPECT_THAT(bad.output, HasSubstr("SOURCE_DATE_EPOCH nije broj sekundi"));
  // A rejected epoch leaves no output file.
  EXPECT_FALSE(fs::exists(scratch_ / "f.xmb"));
}

TEST_F(KalvoPackTest, ClearErrors) {
  // The format carries no checksum of its own: damage shows where it breaks the packet text or
  // an archive (whose members carry a CRC).
  std::string bytes = ReadFileBytes(package_);
  fs::path damaged_start = scratch_ / "damaged-start.xmb";
  std::string copy = bytes;
  // Flipping a bit near the start of the file breaks it in a way that reads the same as a wrong
  // key.
  copy[2] = static_cast<char>(copy[2] ^ 0x40);
  WriteFileBytes(damaged_start, copy);
  fs::path damaged_archive = scratch_ / "damaged-archive.xmb";
  // The offset is taken from the deciphered text, 120 bytes past the start of the CDATA section,
  // and that byte of the file is flipped. The expected outcome is the archive-damage message, not
  // the wrong-key one.
  size_t archive_data = DecipherFileToMemory(testing::kTestKey, package_).find("<![CDATA[") + 120;
  copy = bytes;
  copy[archive_data] = static_cast<char>(copy[archive_data] ^ 0x40);
  WriteFileBytes(damaged_archive, copy);
  fs::path short_file = scratch_ / "short.xmb";
  WriteFileBytes(short_file, "tiny");

  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  } cases[] = {
      {{"--key", "pogresan", "show", package_.string()}, 1, "pogrešan ključ ili oštećen paket"},
      {{"--key", testing::kTestKey, "show", (scratch_ / "nema.xmb").string()}, 1,
       "Paket ne postoji"},
      {{"--key", testing::kTestKey, "show", damaged_start.string()}, 1,
       "pogrešan ključ ili oštećen paket"},
      {{"--key", testing::kTestKey, "show", damaged_archive.string()}, 1, "kalvo-pack: Ošteć"},
      {{"--key", testing::kTestKey, "dump", short_file.string(), (scratch_ / "d").string()}, 1,
       "kalvo-pack: "},
      {{"--key", testing::kTestKey, "build", (scratch_ / "nema").string(),
        (scratch_ / "x.xmb").string()}, 1, "Izvorna mapa ne postoji"},
      {{"show"}, 2, "pogrešan broj argumenata"},
      {{"pack", "a", "b"}, 2, "nepoznata naredba"},
      {{"show", package_.string(), "--key"}, 2, "--key traži ključ"},
  };
  for (const Case& c : cases) {
    RunResult result = RunPack(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.args.back() << ": " << result.output;
    EXPECT_THAT(result.output, HasSubstr(c.message)) << c.args.back();
  }
  // The failed build from a missing folder must not leave a package behind.
  EXPECT_FALSE(fs::exists(scratch_ / "x.xmb"));
}

// Row file names that could reach outside the output folder, or that are empty, make DumpPackage
// throw PacketError. All names are checked before any file is written.
TEST(DumpPackageTest, RowNamesThatAreNotFileNamesAreRefused) {
  fs::path scratch = testing::ScratchFolder("dump-names");
  for (const char* name : {"../evil", "sub/evil", "..", "", "a\\b"}) {
    // A container with one bad name and one good name, enciphered with the test key.
    std::string container = WritePacket({{"filename", "string", 255}, {"content", "blob", 0}},
                                        {{std::string(name), std::string("x")},
                                         {std::string("ok.txt"), std::string("y")}},
                                        {});
    fs::path package = scratch / "p.xmb";
    WriteFileBytes(package, EncipherBytes(testing::kTestKey, container, 1, 2));
    fs::path out = scratch / "out" / "inner";
    EXPECT_THROW(DumpPackage(package, out, testing::kTestKey), PacketError) << name;
    EXPECT_FALSE(fs::exists(scratch / "out" / "evil")) << name;
    // Even the good row's file is absent, so the refusal comes before any writing.
    EXPECT_FALSE(fs::exists(out / "ok.txt")) << name;  // nothing is written at all
  }
}

}  // namespace
}  // namespace kalvo
