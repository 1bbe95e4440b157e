// Files written into shared folders: planted links are replaced, never followed; a write cut short
// leaves the old file and nothing new; the new files of killed processes are swept.
#include "text/new_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/errors.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

fs::path Folder(const std::string& name) {
  const fs::path dir = fs::path(std::getenv("KALVO_TEMP")) / "new_file" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The names in `folder`, sorted.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A process id that is certainly gone: a child that ended and was reaped.
pid_t GonePid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(NewFile, PlantedLinkIsReplacedNotFollowed) {
  const fs::path dir = Folder("link");
  WriteFileBytes(dir / "victim", "keep");
  // A link to an existing file and one to a file yet to be made (a dangling link).
  fs::create_symlink(dir / "victim", dir / "report.xml");
  fs::create_symlink(dir / "made-by-link", dir / "log.txt");
  WriteFileBytes(dir / "report.xml", "report");
  WriteWin1250Lines(dir / "log.txt", {"dnevnik"});
  EXPECT_EQ(ReadFileBytes(dir / "victim"), "keep");
  EXPECT_FALSE(fs::exists(dir / "made-by-link"));
  EXPECT_FALSE(fs::is_symlink(dir / "report.xml"));
  EXPECT_EQ(ReadFileBytes(dir / "report.xml"), "report");
  EXPECT_EQ(ReadFileBytes(dir / "log.txt"), "dnevnik\r\n");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"log.txt", "report.xml", "victim"}));
}

// A file size limit stands in for a full disk: the write fails part way.
TEST(NewFile, WriteCutShortKeepsTheOldFileAndLeavesNothingNew) {
  const fs::path dir = Folder("full");
  WriteFileBytes(dir / "schema.xsd", "old");
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_THROW(WriteFileBytes(dir / "schema.xsd", std::string(100000, 'x')), IoError);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(ReadFileBytes(dir / "schema.xsd"), "old");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"schema.xsd"}));
}

TEST(NewFile, NewFilesAreExclusiveAndOnlyThoseOfGoneProcessesAreSwept) {
  const fs::path dir = Folder("sweep");
  const fs::path mine = CreateNewFile(dir, ".xml");
  EXPECT_EQ(mine.extension(), ".xml");
  EXPECT_NE(CreateNewFile(dir), mine);
  const std::string own = mine.filename().string();
  // The same name with the process id of a process that is gone, and of one on another host.
  const std::string pid = std::to_string(getpid());
  std::string dead = own;
  dead.replace(dead.find("-" + pid + "-"), pid.size() + 2, "-" + std::to_string(GonePid()) + "-");
  WriteFileBytes(dir / dead, "x");
  WriteFileBytes(dir / ".kalvo-otherhost-1-0000.tmp", "x");
  WriteFileBytes(dir / "report.xml", "x");
  RemoveDeadNewFiles(dir);
  EXPECT_FALSE(fs::exists(dir / dead));
  EXPECT_TRUE(fs::exists(mine));
  EXPECT_TRUE(fs::exists(dir / ".kalvo-otherhost-1-0000.tmp"));
  EXPECT_TRUE(fs::exists(dir / "report.xml"));
}

}  // namespace
}  // namespace kalvo
