// The office keeper's protocol, with a stand-in for the office (a sleeping process): a program
// that ends without leaving the office to the user takes it along; a released office runs on,
// unreachable or not, is started again when it ends unasked with recovery data in its profile,
// and its folder goes once it has ended for good; an office that ends while its program runs is left to the
// program; a keeper that cannot be started stops the office's start.
#include "sheets/office_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/errors.h"
#include "sheets/office_leftovers.h"
#include "wait_for.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;
using testing::WaitFor;

const fs::path kKeeper = fs::path(KALVO_BINARY_DIR) / "bin" / "kalvo-office-keeper";

class OfficeKeeperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kKeeper)) GTEST_SKIP() << "the keeper is built with the window";
    folder_ = fs::path(std::getenv("KALVO_TEMP")) / "keeper" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // A socket's path has room for about 100 bytes, fewer than a build folder's may take.
    char session[] = "/tmp/kalvo-keeper-test-XXXXXX";
    ASSERT_NE(::mkdtemp(session), nullptr);
    session_folder_ = session;
  }

  void TearDown() override {
    std::error_code ec;
    if (!session_folder_.empty()) fs::remove_all(session_folder_, ec);
  }

  // A stand-in office that sleeps (`seconds`, which also tells it among other processes),
  // watched by the real keeper.
  std::unique_ptr<OfficeProcess> StartOffice(const fs::path& keeper_program = kKeeper,
                                             const std::string& seconds = "300") {
    const OfficeKeeper keeper{keeper_program, folder_, "kalvo_keeper_test"};
    return std::make_unique<OfficeProcess>(
        "/bin/sleep", std::vector<std::string>{seconds},
        std::vector<std::string>{"WAYLAND_DISPLAY=" + Session().string()}, folder_ / "office.log",
        &keeper);
  }

  // The desktop session the stand-in shows its windows in: a socket its tests listen on.
  fs::path Session() const { return session_folder_ / "session"; }

  // Starts listening on the session's socket; the returned descriptor ends the session.
  int StartSession() {
    fs::remove(Session());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, Session().c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd, 4), 0);
    return fd;
  }

  // The stand-in's profile settings, with a document in the recovery list or none.
  void WriteProfile(bool recovery_pending) {
    fs::create_directories(folder_ / "profile" / "user");
    std::ofstream(folder_ / "profile" / "user" / "registrymodifications.xcu")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items>\n"
        << (recovery_pending
                ? "<item oor:path=\"/org.openoffice.Office.Recovery/RecoveryList\"><node "
                  "oor:name=\"recovery_item_1\" oor:op=\"replace\"><prop oor:name=\"TempURL\" "
                  "oor:op=\"fuse\"><value>file:///x/backup/FIN_0.xls</value></prop></node></item>\n"
                : "")
        << "</oor:items>\n";
  }

  // The stand-in offices sleeping `seconds` that run now.
  static std::vector<pid_t> SleepingFor(const std::string& seconds) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::ifstream in(entry.path() / "cmdline", std::ios::binary);
      std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (cmdline == std::string("/bin/sleep\0", 11) + seconds + std::string(1, '\0')) {
        found.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
      }
    }
    return found;
  }

  static bool Alive(pid_t pid) { return ::kill(pid, 0) == 0; }

  fs::path folder_;
  fs::path session_folder_;
};

TEST_F(OfficeKeeperTest, AProgramThatDiesTakesItsOfficeAlong) {
  // The program is a child that starts the office and ends without a word (as when killed).
  const fs::path pid_file = folder_.parent_path() / "office.pid";
  const pid_t program = ::fork();
  if (program == 0) {
    auto office = StartOffice();
    std::ofstream(pid_file) << office->pid();
    ::_exit(0);
  }
  ::waitpid(program, nullptr, 0);
  pid_t office = 0;
  std::ifstream(pid_file) >> office;
  ASSERT_GT(office, 0);
  EXPECT_TRUE(WaitFor(10, [&] { return !Alive(office); }));
  EXPECT_TRUE(WaitFor(10, [&] { return !fs::exists(folder_); }));
}

TEST_F(OfficeKeeperTest, AReleasedOfficeRunsOnAndItsFolderGoesWhenItEnds) {
  auto process = StartOffice();
  const pid_t office = process->pid();
  EXPECT_TRUE(OfficeFolderKept(folder_));
  ASSERT_TRUE(process->Release());
  process.reset();  // the program lets go of it
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(Alive(office));
  EXPECT_TRUE(fs::exists(folder_));
  ::kill(office, SIGTERM);  // the user closes the office
  EXPECT_TRUE(WaitFor(10, [&] { return !fs::exists(folder_); }));
  ::waitpid(office, nullptr, 0);
}

TEST_F(OfficeKeeperTest, AReleasedOfficeItCannotReachIsNeverKilled) {
  // Nothing listens on the stand-in's pipe, as when a sweep has removed a live office's pipe: the
  // office may still hold the user's work, so it is left to end by itself, however long that is
  // (a keeper used to kill it after 20 s).
  auto process = StartOffice();
  const pid_t office = process->pid();
  ASSERT_TRUE(process->Release());
  process.reset();
  std::this_thread::sleep_for(std::chrono::seconds(30));
  EXPECT_TRUE(Alive(office));
  EXPECT_TRUE(OfficeFolderKept(folder_));
  ::kill(office, SIGTERM);
  EXPECT_TRUE(WaitFor(10, [&] { return !fs::exists(folder_); }));
  ::waitpid(office, nullptr, 0);
}

TEST_F(OfficeKeeperTest, AReleasedOfficeThatEndsUnaskedIsStartedAgainToOfferItsRecovery) {
  const std::string seconds = "300." + std::to_string(::getpid());
  WriteProfile(/*recovery_pending=*/true);
  const int session = StartSession();
  auto process = StartOffice(kKeeper, seconds);
  const pid_t office = process->pid();
  ASSERT_TRUE(process->Release());
  process.reset();
  // The keeper notes how the office was started when it is left to the user.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ::kill(office, SIGKILL);  // it crashes, or someone kills it
  ::waitpid(office, nullptr, 0);
  // The same command on the same profile, keeping the folder with its recovery data.
  ASSERT_TRUE(WaitFor(10, [&] { return SleepingFor(seconds).size() == 1; }));
  const pid_t again = SleepingFor(seconds)[0];
  EXPECT_NE(again, office);
  EXPECT_TRUE(OfficeFolderKept(folder_));
  EXPECT_TRUE(fs::exists(folder_ / "profile" / "user" / "registrymodifications.xcu"));

  // Once it has offered the recovery (the list is empty) and ends, nothing is started again.
  WriteProfile(/*recovery_pending=*/false);
  ::kill(again, SIGTERM);
  EXPECT_TRUE(WaitFor(10, [&] { return !fs::exists(folder_); }));
  EXPECT_TRUE(SleepingFor(seconds).empty());
  ::close(session);
}

TEST_F(OfficeKeeperTest, AnOfficeWhoseSessionHasEndedIsNotStartedAgain) {
  // The user has logged out and the office lost its display: one started again would show its
  // recovery to no one.
  const std::string seconds = "302." + std::to_string(::getpid());
  WriteProfile(/*recovery_pending=*/true);
  const int session = StartSession();
  auto process = StartOffice(kKeeper, seconds);
  const pid_t office = process->pid();
  ASSERT_TRUE(process->Release());
  process.reset();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ::close(session);
  ::kill(office, SIGKILL);
  ::waitpid(office, nullptr, 0);
  EXPECT_TRUE(WaitFor(10, [&] { return !fs::exists(folder_); }));
  EXPECT_TRUE(SleepingFor(seconds).empty());
}

TEST_F(OfficeKeeperTest, AReleasedOfficeThatEndsWithoutRecoveryDataIsNotStartedAgain) {
  const std::string seconds = "301." + std::to_string(::getpid());
  WriteProfile(/*recovery_pending=*/false);
  auto process = StartOffice(kKeeper, seconds);
  const pid_t office = process->pid();
  ASSERT_TRUE(process->Release());
  process.reset();
  ::kill(office, SIGKILL);
  ::waitpid(office, nullptr, 0);
  EXPECT_TRUE(WaitFor(10, [&] { return !fs::exists(folder_); }));
  EXPECT_TRUE(SleepingFor(seconds).empty());
}

TEST_F(OfficeKeeperTest, AnOfficeThatEndsWhileItsProgramRunsIsTheProgramsToCleanUp) {
  auto process = StartOffice();
  ::kill(process->pid(), SIGKILL);
  EXPECT_TRUE(process->WaitExit(std::chrono::seconds(10)));
  EXPECT_FALSE(process->Release());  // nothing left to release
  process.reset();  // reaps the keeper, which has ended
  EXPECT_TRUE(fs::exists(folder_));
  EXPECT_FALSE(OfficeFolderKept(folder_));
}

TEST_F(OfficeKeeperTest, AKeeperThatCannotStartStopsTheOfficesStart) {
  try {
    StartOffice(folder_ / "no-such-keeper");
    ADD_FAILURE() << "started without its keeper";
  } catch (const SpreadsheetError& e) {
    EXPECT_NE(std::string(e.what()).find("čuvara"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("no-such-keeper"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace kalvo
