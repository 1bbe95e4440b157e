// Leftovers of offices whose program was killed: swept, while those of live programs stay, and so
// do those of an office left to the user that its keeper still watches, and every pipe something
// listens on, whatever process its name tells.
#include "sheets/office_leftovers.h"
#include "sheets/office_process.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

namespace kalvo {
namespace {

namespace fs = std::filesystem;

pid_t GonePid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// A socket file like the office's named pipe, made a minute ago; nobody listens on it.
void MakeSocket(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  close(fd);
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(1));
}

// A socket file made a minute ago that an office (this test) listens on; closing the returned
// descriptor stops listening.
int ListenOn(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  EXPECT_EQ(listen(fd, 4), 0);
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(1));
  return fd;
}

// The office pipe of the program with process id `pid`.
fs::path Pipe(const fs::path& folder, const std::string& pid) {
  return folder / ("OSL_PIPE_" + std::to_string(getuid()) + "_kalvo-" + pid + "_1_ab");
}

TEST(OfficeLeftovers, NamesTellTheirProcess) {
  EXPECT_EQ(OfficeNameProcess("office-kalvo-123_4_0abc", "office-"), 123);
  EXPECT_EQ(OfficeNameProcess("office-kalvo_123_4_0abc", "office-"), 123);  // an earlier version's
  EXPECT_EQ(OfficeNameProcess("OSL_PIPE_0_kalvo_77_1_ff", "OSL_PIPE_0_"), 77);
  EXPECT_EQ(OfficeNameProcess("office-template-7.4", "office-"), 0);
  EXPECT_EQ(OfficeNameProcess("office-kalvo_x1_2", "office-"), 0);
  EXPECT_EQ(OfficeNameProcess("OSL_PIPE_0_SingleOfficeIPC_1c", "OSL_PIPE_0_"), 0);
}

TEST(OfficeLeftovers, OnlyThoseOfGoneProcessesAreRemoved) {
  const fs::path root = fs::path(std::getenv("KALVO_TEMP")) / "leftovers";
  fs::remove_all(root);
  const fs::path work = root / "work";
  const fs::path pipes = root / "p";
  fs::create_directories(work);
  fs::create_directories(pipes);
  const std::string gone = std::to_string(GonePid());
  const std::string live = std::to_string(getppid());
  for (const std::string& pid : {gone, live}) {
    fs::create_directories(work / ("office-kalvo-" + pid + "_1_ab") / "profile" / "user");
    fs::create_directories(work / ("office-template-new-kalvo-" + pid + "_2_cd"));
    MakeSocket(Pipe(pipes, pid));
  }
  fs::create_directories(work / "office-template-7.4-abc");
  // The office of a gone program that was left to the user: its keeper holds the folder's lock.
  const std::string kept = std::to_string(GonePid());
  const fs::path kept_folder = work / ("office-kalvo-" + kept + "_1_ab");
  fs::create_directories(kept_folder / "profile");
  MakeSocket(Pipe(pipes, kept));
  const int lock = open((kept_folder / kOfficeKeeperLock).c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  EXPECT_TRUE(OfficeFolderKept(kept_folder));

  RemoveDeadOfficeLeftovers(work, pipes);
  EXPECT_TRUE(fs::exists(kept_folder));
  EXPECT_TRUE(fs::exists(fs::symlink_status(Pipe(pipes, kept))));
  // Once the keeper has gone, they are swept like any other.
  close(lock);
  EXPECT_FALSE(OfficeFolderKept(kept_folder));
  RemoveDeadOfficeLeftovers(work, pipes);
  EXPECT_FALSE(fs::exists(kept_folder));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Pipe(pipes, kept))));

  EXPECT_FALSE(fs::exists(work / ("office-kalvo-" + gone + "_1_ab")));
  EXPECT_FALSE(fs::exists(work / ("office-template-new-kalvo-" + gone + "_2_cd")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Pipe(pipes, gone))));
  EXPECT_TRUE(fs::exists(work / ("office-kalvo-" + live + "_1_ab")));
  EXPECT_TRUE(fs::exists(work / ("office-template-new-kalvo-" + live + "_2_cd")));
  EXPECT_TRUE(fs::exists(fs::symlink_status(Pipe(pipes, live))));
  EXPECT_TRUE(fs::exists(work / "office-template-7.4-abc"));
}

TEST(OfficeLeftovers, APipeSomethingListensOnStaysWhateverProcessItsNameTells) {
  // The office of a program that has ended (or lives in another process namespace), whose
  // folder is in another program's temp folder: only its pipe tells that it runs.
  const fs::path root = fs::path(std::getenv("KALVO_TEMP")) / "leftovers-listening";
  fs::remove_all(root);
  const fs::path own_work = root / "own-work";
  const fs::path other_work = root / "other-work";
  const fs::path pipes = root / "p";
  for (const fs::path& folder : {own_work, other_work, pipes}) fs::create_directories(folder);
  const std::string gone = std::to_string(GonePid());
  const fs::path office_folder = other_work / ("office-kalvo-" + gone + "_1_ab");
  fs::create_directories(office_folder / "profile" / "user");
  const int office = ListenOn(Pipe(pipes, gone));
  EXPECT_TRUE(OfficePipeListening(Pipe(pipes, gone)));

  RemoveDeadOfficeLeftovers(own_work, pipes);  // another program's sweep
  EXPECT_TRUE(fs::exists(fs::symlink_status(Pipe(pipes, gone))));
  RemoveDeadOfficeLeftovers(other_work, pipes);  // its own folder's sweep, with no keeper there
  EXPECT_TRUE(fs::exists(office_folder));
  EXPECT_TRUE(fs::exists(fs::symlink_status(Pipe(pipes, gone))));

  close(office);  // the office has ended
  EXPECT_FALSE(OfficePipeListening(Pipe(pipes, gone)));
  RemoveDeadOfficeLeftovers(other_work, pipes);
  EXPECT_FALSE(fs::exists(office_folder));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Pipe(pipes, gone))));
}

TEST(OfficeLeftovers, APipeJustMadeStaysAsItsOfficeMayNotListenYet) {
  const fs::path root = fs::path(std::getenv("KALVO_TEMP")) / "leftovers-new";
  fs::remove_all(root);
  fs::create_directories(root / "work");
  fs::create_directories(root / "p");
  const std::string gone = std::to_string(GonePid());
  MakeSocket(Pipe(root / "p", gone));
  fs::last_write_time(Pipe(root / "p", gone), fs::file_time_type::clock::now());
  RemoveDeadOfficeLeftovers(root / "work", root / "p");
  EXPECT_TRUE(fs::exists(fs::symlink_status(Pipe(root / "p", gone))));
}

}  // namespace
}  // namespace kalvo
