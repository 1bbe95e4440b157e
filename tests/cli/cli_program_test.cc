// kalvo-cli as a program: usage errors, and one run on the faulty demo workbooks with marked
// copies (one office start for the whole program).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/endless_run.h"
#include "cli/golden_support.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

extern "C" char** environ;

struct Result {
  int status = -1;
  std::string out;
};

// Runs kalvo-cli with `args` (a shell-quoted tail), standard error to `err_file`, with the
// configuration file `config` (KALVO_CONFIG) when given, and with HOME `home` (and no
// XDG_DATA_HOME or XDG_CONFIG_HOME) when given.
Result RunCli(const std::string& args, const fs::path& err_file, const fs::path& config = {},
              const fs::path& home = {}) {
  std::string env = config.empty() ? "" : "KALVO_CONFIG='" + config.string() + "' ";
  if (!home.empty()) {
    env = "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME='" + home.string() + "' " + env;
  }
  const std::string cmd = env + "'" + (fs::path(KALVO_BINARY_DIR) / "bin" / "kalvo-cli").string() +
                          "' " + args + " 2>'" + err_file.string() + "'";
  Result r;
  std::FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return r;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

fs::path Root() {
  fs::path root = fs::path(std::getenv("KALVO_TEMP")) / "cli-program";
  fs::create_directories(root);
  return root;
}

TEST(CliProgramTest, UsageErrorsExit64WithTheUsageText) {
  const fs::path err = Root() / "usage.err";
  const std::string cases[] = {"", "run --type T", "run --type T --fin a.xls --dod A.XLS --out o",
                               "run --type X --fin a --dod b --out c"};
  for (const auto& args : cases) {
    Result r = RunCli(args, err);
    EXPECT_EQ(r.status, 64) << args;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(ReadFileBytes(err).find("kalvo-cli run --type T|G"), std::string::npos);
  }
  Result r = RunCli("run --type T --fin a.xls --dod A.XLS --out o", err);
  EXPECT_NE(ReadFileBytes(err).find("Morate odabrati različite datoteke!"), std::string::npos);
}

// A number locale that is no known locale tag stops the program before anything is read.
TEST(CliProgramTest, UnknownNumberLocaleStopsAtStart) {
  const fs::path root = Root() / "locale";
  fs::create_directories(root);
  WriteFileBytes(root / "kalvo.ini", "NumberLocale=croatian\n");
  Result r = RunCli("run --type T --fin a.xls --dod b.xls --out o", root / "run.err",
                    root / "kalvo.ini");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  const std::string err = ReadFileBytes(root / "run.err");
  EXPECT_NE(err.find("NumberLocale: \"croatian\""), std::string::npos) << err;
  EXPECT_NE(err.find("NumberLocale=hr-HR"), std::string::npos) << err;
}

TEST(CliProgramTest, FaultyWorkbooksExit1WithTheRunLogAndMarkedCopies) {
  const fs::path root = Root() / "faulty";
  fs::remove_all(root);
  fs::create_directories(root / "out");
  const fs::path fin = root / "PELORIN-FIN-greske.xls";
  const fs::path dod = root / "PELORIN-DOD-greske.xls";
  fs::copy_file(testing::DemoWorkbook("PELORIN-FIN-greske"), fin);
  fs::copy_file(testing::DemoWorkbook("PELORIN-DOD-greske"), dod);
  const std::string fin_bytes = ReadFileBytes(fin);
  const std::string dod_bytes = ReadFileBytes(dod);
  // The demo workbooks show their numbers the Croatian way.
  WriteFileBytes(root / "kalvo.ini", "NumberLocale=hr-HR\n");

  Result r = RunCli("run --type T --period 4 --year 2025 --institution 12345 --fin '" +
                        fin.string() + "' --dod '" + dod.string() + "' --out '" +
                        (root / "out" / "T-PELORIN").string() + "' --settings '" +
                        testing::DemoPackage().string() + "' --marked-copies '" +
                        (root / "copies").string() + "'",
                    root / "run.err", root / "kalvo.ini");
  EXPECT_EQ(r.status, 1) << ReadFileBytes(root / "run.err");
  // Standard output is the run log, plain (not a terminal), one line per log line.
  const std::string expected = testing::StripColors(
      ReadFileBytes(testing::GoldenFolder("faulty_T") / "log.txt"));
  EXPECT_EQ(testing::Mask(r.out, root), expected);
  EXPECT_EQ(ReadFileBytes(root / "run.err"), "");
  EXPECT_TRUE(fs::exists(root / "out" / "T-PELORIN.xml"));  // ".xml" appended
  EXPECT_TRUE(fs::exists(root / "copies" / "PELORIN-FIN-greske.xls"));
  EXPECT_TRUE(fs::exists(root / "copies" / "PELORIN-DOD-greske.xls"));
  EXPECT_NE(ReadFileBytes(root / "copies" / "PELORIN-FIN-greske.xls"), fin_bytes);
  EXPECT_EQ(ReadFileBytes(fin), fin_bytes);  // the originals are never changed
  EXPECT_EQ(ReadFileBytes(dod), dod_bytes);
}

// Ctrl+C while a check query runs (one that would run for hours, with no time limit): the run
// ends at once as failed, its report removed, exit status 2, and no office is left running.
TEST(CliProgramTest, InterruptEndsTheRunWithoutAReportAndWithoutAnOffice) {
  const fs::path root = Root() / "interrupt";
  fs::remove_all(root);
  fs::create_directories(root / "out");
  ASSERT_FALSE(testing::BuildEndlessCheckPackage(root).empty());
  // Without a time limit only the interrupt can end the endless check (an old build would have
  // run on past it).
  WriteFileBytes(root / "kalvo.ini", "NumberLocale=hr-HR\nCheckTimeoutSeconds=600\n");
  setenv("KALVO_CONFIG", (root / "kalvo.ini").c_str(), 1);

  const std::string cli = (fs::path(KALVO_BINARY_DIR) / "bin" / "kalvo-cli").string();
  const fs::path out_file = root / "run.out";
  std::vector<std::string> args = {cli, "run", "--type", "T", "--period", "4", "--year", "2025",
                                   "--institution", "12345",
                                   "--fin", testing::DemoWorkbook("PELORIN-FIN").string(),
                                   "--dod", testing::DemoWorkbook("PELORIN-DOD").string(),
                                   "--out", (root / "out" / "T-PELORIN.xml").string(),
                                   "--settings", (root / "kalvo.xmb").string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (root / "run.err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  unsetenv("KALVO_CONFIG");

  // Wait until the report is saved and the checks begin (the endless one is the last); the
  // view writes a line once the next one starts.
  bool in_checks = false;
  for (int i = 0; i < 1200 && !in_checks; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    in_checks = ReadFileBytes(out_file).find("Izvještaj spremljen u datoteku:") !=
                std::string::npos;
  }
  EXPECT_TRUE(in_checks) << ReadFileBytes(out_file);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(pid, SIGINT);
  int raw = 0;
  waitpid(pid, &raw, 0);
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  const std::string out = ReadFileBytes(out_file);
  EXPECT_NE(out.find("GREŠKA: InterruptError:izvođenje je prekinuto signalom SIGINT (Ctrl+C)\n"
                     "Izvođenje je prekinuto, izvještaj nije dovršen.\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("Izvještaj je ispravan!"), std::string::npos);
  EXPECT_FALSE(fs::exists(root / "out" / "T-PELORIN.xml"));
  EXPECT_FALSE(testing::OfficeRunningWith(std::getenv("KALVO_TEMP")));
}

// Whether a kalvo-cli run's own database file is left in the private temp folder.
bool RunDatabaseLeft() {
  for (const auto& entry : fs::directory_iterator(std::getenv("KALVO_TEMP"))) {
    if (entry.path().filename().string().rfind("kalvo-run-", 0) == 0) return true;
  }
  return false;
}

// Runs of one user at the same time each work in a database of their own and all finish with
// their own report (once all but one stopped at "Greška - brisanje stare baze.").
TEST(CliProgramTest, ParallelRunsAllFinishCorrectly) {
  const fs::path root = Root() / "parallel";
  fs::remove_all(root);
  fs::create_directories(root);
  WriteFileBytes(root / "kalvo.ini", "NumberLocale=hr-HR\n");
  constexpr int kRuns = 3;
  std::vector<std::thread> threads;
  std::vector<Result> results(kRuns);
  for (int i = 0; i < kRuns; ++i) {
    const fs::path out = root / ("run" + std::to_string(i));
    fs::create_directories(out);
    threads.emplace_back([&results, i, out, &root] {
      results[i] = RunCli("run --type T --period 4 --year 2025 --institution 12345 --fin '" +
                              testing::DemoWorkbook("PELORIN-FIN").string() + "' --dod '" +
                              testing::DemoWorkbook("PELORIN-DOD").string() + "' --out '" +
                              (out / "T-PELORIN.xml").string() + "' --settings '" +
                              testing::DemoPackage().string() + "'",
                          out / "run.err", root / "kalvo.ini");
    });
  }
  for (auto& thread : threads) thread.join();
  std::string first_report;
  for (int i = 0; i < kRuns; ++i) {
    const fs::path out = root / ("run" + std::to_string(i));
    EXPECT_EQ(results[i].status, 0) << results[i].out << ReadFileBytes(out / "run.err");
    EXPECT_NE(results[i].out.find("Izvještaj je ispravan!"), std::string::npos) << i;
    EXPECT_EQ(results[i].out.find("brisanje stare baze"), std::string::npos) << i;
    ASSERT_TRUE(fs::exists(out / "T-PELORIN.xml")) << i;
    const std::string report = ReadFileBytes(out / "T-PELORIN.xml");
    if (i == 0) first_report = report;
    EXPECT_EQ(report, first_report) << i;
  }
  EXPECT_FALSE(RunDatabaseLeft());
}

// A private temp folder without room ends the run with a clear message and exit status 2,
// before the engine could fail inside its files (it once died with SIGBUS). The folder is a
// tiny tmpfs in a mount namespace of the test's own.
TEST(CliProgramTest, ATempFolderWithoutRoomEndsTheRunWithAClearMessage) {
  const fs::path root = Root() / "full";
  fs::remove_all(root);
  fs::create_directories(root / "tmpfs");
  fs::create_directories(root / "out");
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no mount namespace for a tmpfs here";
  }
  const std::string cli = (fs::path(KALVO_BINARY_DIR) / "bin" / "kalvo-cli").string();
  const std::string command =
      "unshare -rm sh -c 'mount -t tmpfs -o size=8m tmpfs \"$0\" && mkdir -m 700 \"$0/t\" && "
      "KALVO_TEMP=\"$0/t\" exec \"$@\"' '" + (root / "tmpfs").string() + "' '" + cli +
      "' run --type T --period 4 --year 2025 --institution 12345 --fin '" +
      testing::DemoWorkbook("PELORIN-FIN").string() + "' --dod '" +
      testing::DemoWorkbook("PELORIN-DOD").string() + "' --out '" +
      (root / "out" / "T-PELORIN.xml").string() + "' --settings '" +
      testing::DemoPackage().string() + "' > '" + (root / "run.out").string() + "' 2> '" +
      (root / "run.err").string() + "'";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2) << ReadFileBytes(root / "run.err");
  const std::string out = ReadFileBytes(root / "run.out");
  EXPECT_NE(out.find("Greška kod kreiranja privremene baze podataka!\n"
                     "Nema dovoljno mjesta na disku za privremenu bazu podataka u mapi "),
            std::string::npos)
      << out << ReadFileBytes(root / "run.err");
  EXPECT_NE(out.find("potrebno najmanje 32 MiB."), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(root / "out" / "T-PELORIN.xml"));
}

TEST(CliProgramTest, HelpAndVersionOnStandardOutput) {
  const fs::path err = Root() / "help.err";
  Result help = RunCli("--help", err);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("kalvo-cli run --type T|G"), std::string::npos);
  EXPECT_NE(help.out.find("kalvo-cli demo [MAPA]"), std::string::npos);
  Result version = RunCli("--version", err);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("kalvo-cli ", 0), 0u) << version.out;
  EXPECT_EQ(ReadFileBytes(err), "");
}

// The settings commands with a home of their own: a broken package is refused and leaves no
// user copy; the demo package is taken in, and from then on it is the package runs use.
TEST(CliProgramTest, SettingsInstallAndShow) {
  const fs::path root = Root() / "settings";
  fs::remove_all(root);
  fs::create_directories(root / "home");
  WriteFileBytes(root / "broken.xmb", std::string(3000, 'q'));
  const fs::path home = root / "home";
  const fs::path user_copy = home / ".local" / "share" / "kalvo" / "kalvo.xmb";
  auto run = [&](const std::string& args, const fs::path& err) {
    return RunCli(args, err, {}, home);
  };
  Result shown = run("settings show", root / "show.err");
  EXPECT_EQ(shown.status, 0) << ReadFileBytes(root / "show.err");
  EXPECT_NE(shown.out.find("kalvo.xmb (paket programa)"), std::string::npos) << shown.out;

  Result refused = run("settings install '" + (root / "broken.xmb").string() + "'", root / "bad.err");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(ReadFileBytes(root / "bad.err").find("kalvo-cli: "), std::string::npos);
  EXPECT_FALSE(fs::exists(user_copy));

  Result taken = run("settings install '" + testing::DemoPackage().string() + "'", root / "ok.err");
  EXPECT_EQ(taken.status, 0) << ReadFileBytes(root / "ok.err");
  EXPECT_EQ(ReadFileBytes(user_copy), ReadFileBytes(testing::DemoPackage()));
  shown = run("settings show", root / "show.err");
  EXPECT_NE(shown.out.find(user_copy.string() + " (korisnička kopija)\n  Predlošci radnih knjiga"),
            std::string::npos)
      << shown.out;
}

// The demo from the build folder: its three reports end as scripts/demo.sh expects.
TEST(CliProgramTest, DemoRunsTheThreeDemoReports) {
  const fs::path root = Root() / "demo";
  fs::remove_all(root);
  fs::create_directories(root / "home");
  Result r = RunCli("demo '" + (root / "out").string() + "'", root / "demo.err", {}, root / "home");
  EXPECT_EQ(r.status, 0) << ReadFileBytes(root / "demo.err");
  for (const char* line : {"=== T-cisti: izlazni status 0 (očekivano 0)\n",
                           "=== G-cisti: izlazni status 0 (očekivano 0)\n",
                           "=== T-greske: izlazni status 1 (očekivano 1)\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
  EXPECT_TRUE(fs::exists(root / "out" / "T-cisti" / "T-PELORIN.xml"));
  EXPECT_TRUE(fs::exists(root / "out" / "G-cisti" / "G-PELORIN.xml"));
  EXPECT_TRUE(fs::exists(root / "out" / "T-greske" / "oznaceno" / "PELORIN-FIN-greske.xls"));
}

}  // namespace
}  // namespace kalvo
