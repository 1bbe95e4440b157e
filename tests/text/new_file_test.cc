// Files written into shared folders: planted links are replaced, never followed; a write cut short
// leaves the old file and nothing new; the new files of killed runs are swept, decided by their
// locks and exact names, never by a process id.
#include "text/new_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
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

TEST(NewFile, NewFilesAreExclusiveAndOnlyUnlockedOnesWithExactlyOurNamesAreSwept) {
  const fs::path dir = Folder("sweep");
  const fs::path mine = CreateNewFile(dir, ".xml");
  EXPECT_EQ(mine.extension(), ".xml");
  EXPECT_NE(CreateNewFile(dir), mine);
  const std::string own = mine.filename().string();
  const std::string pid = std::to_string(getpid());
  const std::string host = own.substr(7, own.find("-" + pid + "-") - 7);  // ".kalvo-<host>-"
  const std::string random = "0123456789abcdef";
  // A killed run's file: swept.
  const std::string dead = ".kalvo-" + host + "-" + std::to_string(GonePid()) + "-" + random + ".xls";
  WriteFileBytes(dir / dead, "x");
  // A file a run in another process namespace still writes (its process id means nothing here):
  // its writer holds the lock.
  const std::string held = ".kalvo-" + host + "-" + std::to_string(GonePid()) + "-" + random + ".tmp";
  WriteFileBytes(dir / held, "x");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    const int fd = open((dir / held).c_str(), O_RDONLY);
    flock(fd, LOCK_EX);
    (void)!write(ready[1], "1", 1);
    pause();
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  // Look-alikes: another host whose name begins with ours, a user's own notes, names whose
  // random part or suffix is not ours, another host, and entries that are not regular files.
  const std::vector<std::string> look_alikes = {
      ".kalvo-" + host + "-4000-" + std::to_string(GonePid()) + "-" + random + ".tmp",
      ".kalvo-" + host + "-4002-x-moje-biljeske.txt",
      ".kalvo-" + host + "-1-0123456789abcde.tmp",
      ".kalvo-" + host + "-1-0123456789ABCDEF.tmp",
      ".kalvo-" + host + "-1-" + random + ".tmp.bak",
      ".kalvo-" + host + "-1-" + random + "-kopija",
      ".kalvo-otherhost-1-" + random + ".tmp",
      "report.xml"};
  for (const std::string& name : look_alikes) WriteFileBytes(dir / name, "x");
  const std::string folder_name = ".kalvo-" + host + "-1-" + random;
  fs::create_directory(dir / folder_name);
  const std::string link_name = ".kalvo-" + host + "-2-" + random + ".xml";
  fs::create_symlink(dir / "report.xml", dir / link_name);

  RemoveDeadNewFiles(dir);
  EXPECT_FALSE(fs::exists(dir / dead));
  EXPECT_TRUE(fs::exists(mine));
  EXPECT_TRUE(fs::exists(dir / held));
  for (const std::string& name : look_alikes) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(fs::is_directory(dir / folder_name));
  EXPECT_TRUE(fs::is_symlink(dir / link_name));

  // Once its writer has ended, its file goes too.
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  RemoveDeadNewFiles(dir);
  EXPECT_FALSE(fs::exists(dir / held));
  EXPECT_TRUE(fs::exists(mine));
}

}  // namespace
}  // namespace kalvo
