// kalvo-cli as a program: usage errors, and one run on the faulty demo workbooks with marked
// copies (one office start for the whole program).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_process.h"
#include "cli/endless_run.h"
#include "cli/golden_support.h"
#include "wait_for.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;
using testing::Result;
using testing::Root;
using testing::RunCli;

extern "C" char** environ;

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

// The arguments of a quarterly run of the faulty demo workbooks copied into `root`, the report
// in root/out, followed by `more`.
std::string FaultyRunArgs(const fs::path& root, const std::string& report,
                          const std::string& more) {
  return "run --type T --period 4 --year 2025 --institution 12345 --fin '" +
         (root / "PELORIN-FIN-greske.xls").string() + "' --dod '" +
         (root / "PELORIN-DOD-greske.xls").string() + "' --out '" +
         (root / "out" / report).string() + "' --settings '" + testing::DemoPackage().string() +
         "' " + more;
}

TEST(CliProgramTest, FaultyWorkbooksExit1WithTheRunLogAndMarkedCopies) {
  const fs::path root = Root() / "faulty";
  const auto [fin, dod] = testing::CopyFaultyDemo(root);
  const std::string fin_bytes = ReadFileBytes(fin);
  const std::string dod_bytes = ReadFileBytes(dod);
  // The demo workbooks show their numbers the Croatian way.
  WriteFileBytes(root / "kalvo.ini", "NumberLocale=hr-HR\n");
  // A link planted under a copy's name is replaced, never followed.
  WriteFileBytes(root / "victim", "keep");
  fs::create_directories(root / "copies");
  fs::create_symlink(root / "victim", root / "copies" / "PELORIN-DOD-greske.xls");

  Result r = RunCli(
      FaultyRunArgs(root, "T-PELORIN", "--marked-copies '" + (root / "copies").string() + "'"),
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
  EXPECT_EQ(ReadFileBytes(root / "victim"), "keep");
  EXPECT_FALSE(fs::is_symlink(root / "copies" / "PELORIN-DOD-greske.xls"));
  EXPECT_EQ(ReadFileBytes(fin), fin_bytes);  // the originals are never changed
  EXPECT_EQ(ReadFileBytes(dod), dod_bytes);
}

// Validates the JSON file `doc` against the result schema in docs/ with Debian's
// python3-jsonschema (draft 2020-12, the schema itself checked first). Returns the validator's
// exit status; its complaint goes to `err_file`.
int ValidateResult(const fs::path& doc, const fs::path& err_file) {
  const fs::path schema = fs::path(KALVO_SOURCE_DIR) / "docs" / "kalvo-result.schema.json";
  const std::string script =
      "import json, sys, jsonschema\n"
      "schema = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "jsonschema.Draft202012Validator.check_schema(schema)\n"
      "jsonschema.Draft202012Validator(schema).validate(json.load(open(sys.argv[2], "
      "encoding='utf-8')))\n";
  const fs::path script_file = err_file.parent_path() / "validate.py";
  WriteFileBytes(script_file, script);
  const std::string cmd = "/usr/bin/python3 '" + script_file.string() + "' '" + schema.string() +
                          "' '" + doc.string() + "' 2>'" + err_file.string() + "'";
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The run's JSON result on standard output (the log then on standard error): it validates
// against the schema and equals the expected file apart from time stamps and paths.
TEST(CliProgramTest, FaultyRunWritesItsJsonResult) {
  const fs::path root = Root() / "json";
  testing::CopyFaultyDemo(root);
  WriteFileBytes(root / "kalvo.ini", "NumberLocale=hr-HR\nCompanyName=Kvarner Leasing d.o.o.\n");

  Result r = RunCli(FaultyRunArgs(root, "T-PELORIN.xml",
                                  "--marked-copies '" + (root / "copies").string() + "' --json -"),
                    root / "run.err", root / "kalvo.ini");
  EXPECT_EQ(r.status, 1);
  // The log on standard error, as it would be on standard output.
  EXPECT_EQ(testing::Mask(ReadFileBytes(root / "run.err"), root),
            testing::StripColors(
                ReadFileBytes(testing::GoldenFolder("faulty_T") / "log.txt")));

  WriteFileBytes(root / "result.json", r.out);
  EXPECT_EQ(ValidateResult(root / "result.json", root / "validate.err"), 0)
      << ReadFileBytes(root / "validate.err");
  std::string masked = testing::Mask(r.out, root);
  masked = std::regex_replace(
      masked, std::regex(R"re("(started|finished)": "[^"]*")re"), "\"$1\": \"<TIME>\"");
  masked = std::regex_replace(masked, std::regex(R"re("settings_package": "[^"]*")re"),
                              "\"settings_package\": \"<PACKAGE>\"");
  masked = std::regex_replace(masked, std::regex(R"re("version": "[^"]*")re"),
                              "\"version\": \"<VERSION>\"");
  testing::ExpectGolden(testing::GoldenFolder("faulty_T"), "result.json", masked);

  // The validator does refuse a result that breaks the schema.
  std::string broken = r.out;
  broken.replace(broken.find("\"kind\": \""), 9, "\"kind\": \"x");
  WriteFileBytes(root / "broken.json", broken);
  EXPECT_NE(ValidateResult(root / "broken.json", root / "validate.err"), 0);

  // --json FILE: the same document in the file, the log back on standard output.
  Result to_file = RunCli(
      FaultyRunArgs(root, "T-PELORIN.xml", "--json '" + (root / "file.json").string() + "'"),
      root / "run2.err", root / "kalvo.ini");
  EXPECT_EQ(to_file.status, 1);
  EXPECT_NE(to_file.out.find("Izvještaj nije ispravan!"), std::string::npos);
  EXPECT_EQ(ValidateResult(root / "file.json", root / "validate.err"), 0)
      << ReadFileBytes(root / "validate.err");
}

// Spawns kalvo-cli with `args` (the program's path first), standard output to `out_fd` (a file
// or a pipe) and standard error to `err_file`, with the configuration file `config`.
pid_t SpawnCli(std::vector<std::string> args, int out_fd, const fs::path& err_file,
               const fs::path& config) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  setenv("KALVO_CONFIG", config.c_str(), 1);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  unsetenv("KALVO_CONFIG");
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// The exit status of `pid`; minus the signal's number when a signal ended it.
int WaitExit(pid_t pid) {
  int raw = 0;
  waitpid(pid, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
}

// Runs of the demo workbooks with the demo settings plus one check that would run for hours (no
// time limit): only an interrupt can end it.
class CliSignalTest : public ::testing::TestWithParam<int> {
 protected:
  static fs::path Folder() { return Root() / "signals"; }

  static void SetUpTestSuite() {
    const fs::path root = Folder();
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_FALSE(testing::BuildEndlessCheckPackage(root).empty());
    WriteFileBytes(root / "kalvo.ini", "NumberLocale=hr-HR\nCheckTimeoutSeconds=600\n");
  }

  // The arguments of a run writing into `out`, with the endless check or the demo settings.
  static std::vector<std::string> Args(const fs::path& out, bool endless) {
    return {(fs::path(KALVO_BINARY_DIR) / "bin" / "kalvo-cli").string(),
            "run", "--type", "T", "--period", "4", "--year", "2025", "--institution", "12345",
            "--fin", testing::DemoWorkbook("PELORIN-FIN").string(),
            "--dod", testing::DemoWorkbook("PELORIN-DOD").string(),
            "--out", (out / "T-PELORIN.xml").string(),
            "--settings",
            endless ? (Folder() / "kalvo.xmb").string() : testing::DemoPackage().string()};
  }
};

// A stop signal while a check query runs: the run ends at once as failed, its report removed, exit
// status 2, and no office is left running.
TEST_P(CliSignalTest, StopSignalEndsTheRunWithoutAReportAndWithoutAnOffice) {
  const int signal_number = GetParam();
  const fs::path root = Folder() / std::to_string(signal_number);
  fs::remove_all(root);
  fs::create_directories(root / "out");
  const fs::path out_file = root / "run.out";
  const int out_fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out_fd, 0);
  const pid_t pid =
      SpawnCli(Args(root / "out", true), out_fd, root / "run.err", Folder() / "kalvo.ini");
  close(out_fd);
  ASSERT_GT(pid, 0);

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
  kill(pid, signal_number);
  EXPECT_EQ(WaitExit(pid), 2);
  const std::string out = ReadFileBytes(out_file);
  const std::string name = signal_number == SIGINT
                               ? std::string("SIGINT (Ctrl+C)")
                               : "SIG" + std::string(sigabbrev_np(signal_number));
  EXPECT_NE(out.find("GREŠKA: InterruptError:izvođenje je prekinuto signalom " + name +
                     "\nIzvođenje je prekinuto, izvještaj nije dovršen.\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("Izvještaj je ispravan!"), std::string::npos);
  EXPECT_FALSE(fs::exists(root / "out" / "T-PELORIN.xml"));
  for (const auto& entry : fs::directory_iterator(root / "out")) {
    // No report under a hidden name either (the complete schema copies stay).
    EXPECT_NE(entry.path().filename().string().rfind(".kalvo-", 0), 0u) << entry.path();
  }
  EXPECT_FALSE(testing::OfficeRunningWith(std::getenv("KALVO_TEMP")));
}

// Whether a kalvo-cli run's own folder (with its database) is left in the private temp folder.
bool RunDatabaseLeft() {
  for (const auto& entry : fs::directory_iterator(std::getenv("KALVO_TEMP"))) {
    if (entry.path().filename().string().rfind("run-", 0) == 0) return true;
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

// Runs of one user in other process namespaces (as on other machines) sharing one temp folder:
// their process ids mean nothing to each other (here both are 1), so neither may decide by them
// what of the other's to remove. Each keeps its own database, schema files and office.
TEST(CliProgramTest, RunsInOtherProcessNamespacesSharingTheTempFolderKeepTheirOwnFiles) {
  if (std::system("unshare --pid --fork --mount-proc true 2>/dev/null") != 0) {
    GTEST_SKIP() << "no process namespaces here";
  }
  const fs::path root = Root() / "namespaces";
  fs::remove_all(root);
  fs::create_directories(root);
  WriteFileBytes(root / "kalvo.ini", "NumberLocale=hr-HR\n");
  constexpr int kRuns = 2;
  std::vector<std::thread> threads;
  std::vector<int> status(kRuns, -1);
  for (int i = 0; i < kRuns; ++i) {
    const fs::path out = root / ("run" + std::to_string(i));
    fs::create_directories(out);
    const std::string command =
        "unshare --pid --fork --mount-proc env KALVO_CONFIG='" + (root / "kalvo.ini").string() +
        "' '" + (fs::path(KALVO_BINARY_DIR) / "bin" / "kalvo-cli").string() +
        "' run --type T --period 4 --year 2025 --institution 12345 --fin '" +
        testing::DemoWorkbook("PELORIN-FIN").string() + "' --dod '" +
        testing::DemoWorkbook("PELORIN-DOD").string() + "' --out '" +
        (out / "T-PELORIN.xml").string() + "' --settings '" + testing::DemoPackage().string() +
        "' >'" + (out / "run.out").string() + "' 2>'" + (out / "run.err").string() + "'";
    threads.emplace_back([&status, i, command] {
      const int raw = std::system(command.c_str());
      status[i] = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    });
  }
  for (auto& thread : threads) thread.join();
  std::string first_report;
  for (int i = 0; i < kRuns; ++i) {
    const fs::path out = root / ("run" + std::to_string(i));
    const std::string log = ReadFileBytes(out / "run.out");
    EXPECT_EQ(status[i], 0) << log << ReadFileBytes(out / "run.err");
    EXPECT_NE(log.find("Izvještaj je ispravan!"), std::string::npos) << i;
    ASSERT_TRUE(fs::exists(out / "T-PELORIN.xml")) << i;
    const std::string report = ReadFileBytes(out / "T-PELORIN.xml");
    if (i == 0) first_report = report;
    EXPECT_EQ(report, first_report) << i;
  }
  EXPECT_FALSE(RunDatabaseLeft());
}

// A run started with its standard output closed (">&-") writes its run log nowhere: no file it
// opens (the engine's lock files) takes the place of standard output.
TEST(CliProgramTest, AClosedStandardOutputTakesNoFilesPlace) {
  const fs::path root = Root() / "closed-output";
  fs::remove_all(root);
  fs::create_directories(root);
  WriteFileBytes(root / "kalvo.ini", "NumberLocale=hr-HR\n");
  Result r = RunCli("run --type T --period 4 --year 2025 --institution 12345 --fin '" +
                        testing::DemoWorkbook("PELORIN-FIN").string() + "' --dod '" +
                        testing::DemoWorkbook("PELORIN-DOD").string() + "' --out '" +
                        (root / "T-PELORIN.xml").string() + "' --settings '" +
                        testing::DemoPackage().string() + "' >&-",
                    root / "run.err", root / "kalvo.ini");
  EXPECT_EQ(r.status, 0) << ReadFileBytes(root / "run.err");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::exists(root / "T-PELORIN.xml"));
  const fs::path engine_locks = fs::path(std::getenv("KALVO_TEMP")) / "firebird-lock";
  ASSERT_TRUE(fs::is_directory(engine_locks));
  for (const auto& entry : fs::recursive_directory_iterator(engine_locks)) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(ReadFileBytes(entry.path()).find("Izvještaj je ispravan!"), std::string::npos)
        << entry.path();
  }
}

// A FIFO, a folder or a device given as a workbook is refused for what it is (it exists), and a
// FIFO is never waited on.
TEST(CliProgramTest, AWorkbookThatIsNoRegularFileIsRefusedForWhatItIs) {
  const fs::path root = Root() / "not-regular";
  fs::remove_all(root);
  fs::create_directories(root / "folder.xls");
  WriteFileBytes(root / "kalvo.ini", "NumberLocale=hr-HR\n");
  ASSERT_EQ(mkfifo((root / "fifo.xls").c_str(), 0600), 0);
  for (const fs::path& workbook : {root / "fifo.xls", root / "folder.xls", fs::path("/dev/null")}) {
    Result r = RunCli("run --type T --period 4 --year 2025 --institution 12345 --fin '" +
                          workbook.string() + "' --dod '" +
                          testing::DemoWorkbook("PELORIN-DOD").string() + "' --out '" +
                          (root / "T-PELORIN.xml").string() + "' --settings '" +
                          testing::DemoPackage().string() + "'",
                      root / "run.err", root / "kalvo.ini");
    EXPECT_EQ(r.status, 2) << workbook;
    EXPECT_NE(r.out.find("Datoteka nije obična datoteka: " + workbook.string()), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("ne postoji"), std::string::npos) << r.out;
  }
}

// A private temp folder without room ends the run with a clear message and exit status 2,
// before the engine could fail inside its files (it once died with SIGBUS). The folder is a
// tiny tmpfs in a mount namespace of the test's own, with room for the engine's private root
// (copies of its plugins, about 11 MiB) but less than the database needs.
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
      "unshare -rm sh -c 'mount -t tmpfs -o size=24m tmpfs \"$0\" && mkdir -m 700 \"$0/t\" && "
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

  // The folder of an earlier demo of the same user is taken again.
  Result again =
      RunCli("demo '" + (root / "out").string() + "'", root / "again.err", {}, root / "home");
  EXPECT_EQ(again.status, 0) << ReadFileBytes(root / "again.err");
  EXPECT_NE(again.out.find("=== T-greske: izlazni status 1 (očekivano 1)\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::string(sigabbrev_np(param.param));
                         });

// Standard output closed by its reader before the run begins (`kalvo-cli ... | head -0`): the run
// goes on to its end, its report and run log complete, and says on standard error where the log is.
// A stop signal while the run waits on something that never answers (here its settings "package"
// is a FIFO no one writes): the program has ended, exit status 2, within seconds.
TEST_F(CliSignalTest, StopSignalEndsARunBlockedInARead) {
  const fs::path root = Folder() / "blocked";
  fs::remove_all(root);
  fs::create_directories(root / "out");
  ASSERT_EQ(mkfifo((root / "package.xmb").c_str(), 0600), 0);
  std::vector<std::string> args = Args(root / "out", false);
  args.back() = (root / "package.xmb").string();
  const int out_fd = open((root / "run.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t pid = SpawnCli(args, out_fd, root / "run.err", Folder() / "kalvo.ini");
  close(out_fd);
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "it did not wait on the FIFO";
  kill(pid, SIGTERM);
  const auto sent = std::chrono::steady_clock::now();
  int raw = 0;
  const bool ended = testing::WaitFor(20, [&] { return waitpid(pid, &raw, WNOHANG) == pid; });
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  ASSERT_TRUE(ended) << "one SIGTERM did not end it";
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(10));
  EXPECT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2) << ReadFileBytes(root / "run.err");
}

TEST_F(CliSignalTest, ClosedStandardOutputNeverEndsTheRun) {
  const fs::path root = Folder() / "closed-output";
  fs::remove_all(root);
  fs::create_directories(root / "out");
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  close(pipe_fds[0]);  // no reader: every write fails (and raises SIGPIPE)
  const pid_t pid =
      SpawnCli(Args(root / "out", false), pipe_fds[1], root / "run.err", Folder() / "kalvo.ini");
  close(pipe_fds[1]);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitExit(pid), 0) << ReadFileBytes(root / "run.err");
  EXPECT_TRUE(fs::is_regular_file(root / "out" / "T-PELORIN.xml"));
  const std::string err = ReadFileBytes(root / "run.err");
  const std::string said = "kalvo-cli: standardni izlaz nije primio dnevnik izvođenja; dnevnik je "
                           "spremljen u mapi ";
  ASSERT_EQ(err.rfind(said, 0), 0u) << err;
  const fs::path log_folder = err.substr(said.size(), err.size() - said.size() - 1);
  const std::string log = ReadFileBytes(log_folder / "T-PELORIN.txt");
  EXPECT_NE(log.find("Izvje\x9ataj je ispravan!"), std::string::npos);
}

}  // namespace
}  // namespace kalvo
