// What kalvo-cli writes outside a run's own files: the demo folder (planted links and foreign
// entries refused), the --json file (tested at start; a late failure costs only the JSON), and
// the user's settings package (a package whose check does not prepare is refused unless forced;
// the replaced package is kept and taken back by "settings restore").
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/cli_process.h"
#include "cli/golden_support.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;
using testing::Result;
using testing::Root;
using testing::RunCli;

// A fresh folder Root()/`name`.
fs::path Fresh(const std::string& name) {
  const fs::path folder = Root() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// True when `text` holds one of the C library's English error wordings.
bool HasEnglishError(const std::string& text) {
  for (const char* english : {"No such file", "Permission denied", "File exists",
                              "Not a directory", "Is a directory", "filesystem error",
                              "Read-only", "Too many levels"}) {
    if (text.find(english) != std::string::npos) return true;
  }
  return false;
}

// A demo folder that holds anything but an earlier demo of this user is refused before anything
// is written: a planted link is never followed, another user's entry and an unrelated file stay.
TEST(CliFilesTest, DemoRefusesAFolderWithPlantedOrForeignEntries) {
  const fs::path root = Fresh("demo-refused");
  WriteFileBytes(root / "victim.txt", "keep");
  struct Case {
    const char* name;
    void (*plant)(const fs::path& folder, const fs::path& victim);
    const char* message_part;
  };
  const Case cases[] = {
      {"link-as-workbook-folder",
       [](const fs::path& f, const fs::path& v) {
         fs::create_directory_symlink(v.parent_path(), f / "radne-knjige");
       },
       "poveznicu"},
      {"link-as-report",
       [](const fs::path& f, const fs::path& v) {
         fs::create_directories(f / "T-cisti");
         fs::create_symlink(v, f / "T-cisti" / "T-PELORIN.xml");
       },
       "poveznicu"},
      {"dangling-link",
       [](const fs::path& f, const fs::path& v) {
         fs::create_directories(f / "G-cisti");
         fs::create_symlink(v.parent_path() / "nova.txt", f / "G-cisti" / "G-PELORIN.xml");
       },
       "poveznicu"},
      {"other-users-file",
       [](const fs::path& f, const fs::path&) {
         fs::create_directories(f / "T-greske");
         WriteFileBytes(f / "T-greske" / "T-PELORIN.xml", "tuđe");
         if (::chown((f / "T-greske" / "T-PELORIN.xml").c_str(), 65534, 65534) != 0) {
           fs::remove(f / "T-greske" / "T-PELORIN.xml");  // not root: plant a FIFO instead
           ::mkfifo((f / "T-greske" / "T-PELORIN.xml").c_str(), 0600);
         }
       },
       ""},
      {"unrelated-file",
       [](const fs::path& f, const fs::path&) { WriteFileBytes(f / "moje-biljeske.txt", "x"); },
       "nije prazna"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = root / c.name;
    fs::create_directories(folder);
    c.plant(folder, root / "victim.txt");
    const fs::path err = root / (std::string(c.name) + ".err");
    Result r = RunCli("demo '" + folder.string() + "'", err, {}, root / "home");
    const std::string message = ReadFileBytes(err);
    EXPECT_EQ(r.status, 2) << message;
    EXPECT_NE(message.find("kalvo-cli: Mapa " + folder.string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
    EXPECT_FALSE(HasEnglishError(message)) << message;
    EXPECT_EQ(ReadFileBytes(root / "victim.txt"), "keep");
    EXPECT_FALSE(fs::exists(root / "nova.txt"));
    EXPECT_FALSE(fs::exists(folder / "radne-knjige" / "PELORIN-FIN.xls"));
  }

  // The folder itself a link: refused, nothing written where it points.
  fs::create_directories(root / "elsewhere");
  fs::create_directory_symlink(root / "elsewhere", root / "linked");
  Result r = RunCli("demo '" + (root / "linked").string() + "'", root / "linked.err", {},
                    root / "home");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(ReadFileBytes(root / "linked.err").find("poveznica"), std::string::npos)
      << ReadFileBytes(root / "linked.err");
  EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}

// A folder path that cannot be made is reported in Croatian.
TEST(CliFilesTest, DemoFolderErrorsAreCroatian) {
  const fs::path root = Fresh("demo-errors");
  WriteFileBytes(root / "datoteka", "x");
  Result r = RunCli("demo '" + (root / "datoteka" / "prikaz").string() + "'", root / "err", {},
                    root / "home");
  const std::string message = ReadFileBytes(root / "err");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(message.find("se ne može napraviti: dio putanje nije mapa"), std::string::npos)
      << message;
  EXPECT_FALSE(HasEnglishError(message)) << message;
}

// --json names something that can never take the result: a usage error (64) before anything of
// the run is written, in Croatian.
TEST(CliFilesTest, JsonPathThatCannotTakeTheResultIsAUsageError) {
  const fs::path root = Fresh("json-refused");
  testing::CopyFaultyDemo(root);
  fs::create_directories(root / "mapa");
  ASSERT_EQ(::mkfifo((root / "cijev").c_str(), 0600), 0);
  const struct {
    const char* name;
    fs::path json;
    const char* message_part;
  } cases[] = {
      {"folder", root / "mapa", "nije obična datoteka"},
      {"device", "/dev/null", "nije obična datoteka"},
      {"fifo", root / "cijev", "nije obična datoteka"},
      {"missing-folder", root / "nema" / "r.json", "ne postoji"},
      {"file-as-folder", root / "PELORIN-FIN-greske.xls" / "r.json", "nije mapa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path err = root / (std::string(c.name) + ".err");
    Result r = RunCli("run --type T --fin '" + (root / "PELORIN-FIN-greske.xls").string() +
                          "' --dod '" + (root / "PELORIN-DOD-greske.xls").string() +
                          "' --out '" + (root / "out" / "T.xml").string() + "' --json '" +
                          c.json.string() + "'",
                      err);
    const std::string message = ReadFileBytes(err);
    EXPECT_EQ(r.status, 64) << message;
    EXPECT_EQ(message.rfind("kalvo-cli: --json: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
    EXPECT_FALSE(HasEnglishError(message)) << message;
    EXPECT_TRUE(fs::is_empty(root / "out"));  // no log folder, no report
  }
  EXPECT_TRUE(fs::is_empty(root / "mapa"));
}

// A result that can no longer be written at the end (here its name became the run's own log
// folder, "logs", which the start test could not foresee) keeps the run's exit status; standard
// error says that only the JSON is missing, and the report and its run log stand.
TEST(CliFilesTest, JsonThatCannotBeWrittenAtTheEndKeepsTheRunsExitStatus) {
  const fs::path root = Fresh("json-late");
  testing::CopyFaultyDemo(root);
  WriteFileBytes(root / "kalvo.ini", "NumberLocale=hr-HR\n");
  Result r = RunCli("run --type T --period 4 --year 2025 --institution 12345 --fin '" +
                        (root / "PELORIN-FIN-greske.xls").string() + "' --dod '" +
                        (root / "PELORIN-DOD-greske.xls").string() + "' --out '" +
                        (root / "out" / "T-PELORIN.xml").string() + "' --settings '" +
                        testing::DemoPackage().string() + "' --json '" +
                        (root / "out" / "logs").string() + "'",
                    root / "run.err", root / "kalvo.ini");
  const std::string message = ReadFileBytes(root / "run.err");
  EXPECT_EQ(r.status, 1) << message;  // the faulty workbooks' status, not 2
  EXPECT_NE(r.out.find("Izvještaj nije ispravan!"), std::string::npos);
  EXPECT_NE(message.find("kalvo-cli: rezultat (JSON) nije spremljen ("), std::string::npos)
      << message;
  EXPECT_NE(message.find("nedostaje samo rezultat JSON"), std::string::npos) << message;
  EXPECT_FALSE(HasEnglishError(message)) << message;
  EXPECT_TRUE(fs::is_regular_file(root / "out" / "T-PELORIN.xml"));
  EXPECT_TRUE(fs::is_directory(root / "out" / "logs"));
}

// The demo settings package plus one check whose SQL the engine does not accept, as
// `root`/kalvo.xmb.
fs::path BuildBrokenCheckPackage(const fs::path& root) {
  fs::remove_all(root / "settings");
  fs::copy(fs::path(KALVO_SOURCE_DIR) / "data" / "demo" / "settings", root / "settings");
  std::string checks = ReadFileBytes(root / "settings" / "checks.csv");
  checks += ",,\"select from where\",\"UkupnaAktiva\",x,KP-998 Neispravan upit\n";
  WriteFileBytes(root / "settings" / "checks.csv", checks);
  const std::string pack = (fs::path(KALVO_BINARY_DIR) / "bin" / "kalvo-pack").string();
  const std::string command = "'" + pack + "' build '" + (root / "settings").string() + "' '" +
                              (root / "kalvo.xmb").string() + "' >/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  return root / "kalvo.xmb";
}

// A package with a check that does not prepare is refused with the check's description and the
// engine's message, and the working package stays; --force takes it in, the replaced package is
// kept, and "settings restore" takes that one back (a second restore undoes the first).
TEST(CliFilesTest, BrokenCheckPackageIsRefusedUnlessForcedAndRestoreTakesThePreviousBack) {
  const fs::path root = Fresh("settings-broken-check");
  const fs::path home = root / "home";
  fs::create_directories(home);
  const fs::path broken = BuildBrokenCheckPackage(root);
  ASSERT_FALSE(broken.empty());
  const fs::path user_copy = home / ".local" / "share" / "kalvo" / "kalvo.xmb";
  const fs::path previous = user_copy.parent_path() / "kalvo-prethodni.xmb";
  const std::string good = ReadFileBytes(testing::DemoPackage());
  auto run = [&](const std::string& args, const char* err) {
    return RunCli(args, root / err, {}, home);
  };

  ASSERT_EQ(run("settings install '" + testing::DemoPackage().string() + "'", "good.err").status, 0)
      << ReadFileBytes(root / "good.err");
  EXPECT_EQ(ReadFileBytes(user_copy), good);

  Result refused = run("settings install '" + broken.string() + "'", "refused.err");
  const std::string message = ReadFileBytes(root / "refused.err");
  EXPECT_EQ(refused.status, 2) << message;
  EXPECT_NE(message.find("nije preuzet"), std::string::npos) << message;
  EXPECT_NE(message.find("  KP-998 Neispravan upit: Query failed:DatabaseError : "),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("--force"), std::string::npos) << message;
  EXPECT_EQ(message.find("KP-101"), std::string::npos) << message;  // sound checks not listed
  EXPECT_EQ(ReadFileBytes(user_copy), good);
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(user_copy.parent_path())) {
    EXPECT_NE(entry.path().filename().string().rfind(".kalvo-", 0), 0u) << entry.path();
    ++entries;
  }
  EXPECT_LE(entries, 2);  // the user's copy, and the previous one of the first install at most

  Result forced = run("settings install --force '" + broken.string() + "'", "forced.err");
  EXPECT_EQ(forced.status, 0) << ReadFileBytes(root / "forced.err");
  EXPECT_NE(ReadFileBytes(root / "forced.err").find("upozorenje"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(user_copy), ReadFileBytes(broken));
  EXPECT_EQ(ReadFileBytes(previous), good);

  Result restored = run("settings restore", "restore.err");
  EXPECT_EQ(restored.status, 0) << ReadFileBytes(root / "restore.err");
  EXPECT_NE(restored.out.find("Vraćen je prethodni paket postavki"), std::string::npos)
      << restored.out;
  EXPECT_EQ(ReadFileBytes(user_copy), good);
  EXPECT_EQ(ReadFileBytes(previous), ReadFileBytes(broken));
  ASSERT_EQ(run("settings restore", "restore2.err").status, 0);
  EXPECT_EQ(ReadFileBytes(user_copy), ReadFileBytes(broken));
}

// What cannot be a package is refused before it is read: a FIFO nobody writes to (reading it
// would wait for ever), a folder, and a file over 64 MiB (a sparse one: nothing is read).
TEST(CliFilesTest, SettingsInstallRefusesWhatIsNoPackageFileBeforeReadingIt) {
  const fs::path root = Fresh("settings-not-a-file");
  const fs::path home = root / "home";
  fs::create_directories(home);
  ASSERT_EQ(::mkfifo((root / "cijev.xmb").c_str(), 0600), 0);
  fs::create_directories(root / "mapa.xmb");
  {
    WriteFileBytes(root / "golem.xmb", "");
    ASSERT_EQ(::truncate((root / "golem.xmb").c_str(), off_t{3} << 30), 0);  // 3 GiB, sparse
  }
  const struct {
    fs::path package;
    const char* message_part;
  } cases[] = {
      {root / "cijev.xmb", "nije obična datoteka"},
      {root / "mapa.xmb", "nije obična datoteka"},
      {root / "golem.xmb", "prevelik (3072 MiB, najviše 64 MiB)"},
      {root / "nema.xmb", "datoteka ili mapa ne postoji"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package.string());
    Result r = RunCli("settings install '" + c.package.string() + "'", root / "err", {}, home);
    const std::string message = ReadFileBytes(root / "err");
    EXPECT_EQ(r.status, 2) << message;
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
    EXPECT_FALSE(HasEnglishError(message)) << message;
    EXPECT_FALSE(fs::exists(home / ".local" / "share" / "kalvo" / "kalvo.xmb"));
  }
}

// Without a previous package there is nothing to restore: a clear message, status 2.
TEST(CliFilesTest, RestoreWithoutAPreviousPackageSaysSo) {
  const fs::path root = Fresh("settings-no-previous");
  fs::create_directories(root / "home");
  Result r = RunCli("settings restore", root / "err", {}, root / "home");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(ReadFileBytes(root / "err").find("Nema prethodnog paketa postavki"),
            std::string::npos)
      << ReadFileBytes(root / "err");
}

}  // namespace
}  // namespace kalvo
