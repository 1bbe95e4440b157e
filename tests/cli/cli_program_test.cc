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
// configuration file `config` (KALVO_CONFIG) when given.
Result RunCli(const std::string& args, const fs::path& err_file, const fs::path& config = {}) {
  const std::string env = config.empty() ? "" : "KALVO_CONFIG='" + config.string() + "' ";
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

}  // namespace
}  // namespace kalvo
