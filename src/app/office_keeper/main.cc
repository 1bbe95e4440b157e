// kalvo-office-keeper: watches an office with windows that may outlive the program that started
// it, so that the workbooks a run has shown stay open for the user after the window is closed.
//
//   kalvo-office-keeper OFFICE_PID FOLDER PIPE
//
// Started by that program with three descriptors:
//   3  the read end of its life line: it writes "K" (keep) when it leaves the office to the user,
//      and the line ends when it ends;
//   4  a pidfd of the office process;
//   5  the lock of FOLDER, held for as long as this keeper lives (the start-up sweep of a later
//      program leaves a locked folder alone).
// An office that ends while the program still runs is the program's to clean up after: the keeper
// just ends. When the life line ends without "K" (the program crashed or was killed) the office's
// process group is killed. An office left to the user is watched over PIPE: one that listens on a
// pipe keeps running without a document once the user has closed its last one (showing its Start
// Center, or nothing), so the keeper asks it to end then, as the user's "Exit" would; an office it
// cannot reach is never killed, as it may hold the user's work. One that ends unasked (a crash,
// killed) while its profile holds its documents' recovery data is started again on FOLDER's
// profile, in the same desktop session when that is still there, so that it offers the recovery. Once the office of an ended program has ended for good,
// FOLDER (its private profile) and its pipe, when that is still there, are removed.
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/office_keeper/office_restart.h"
#include "app/office_keeper/office_windows.h"
#include "common/process_environment.h"
#include "sheets/office_leftovers.h"

namespace {

constexpr int kLifeLine = 3;
constexpr int kOffice = 4;

// How often an office left to the user is asked for its documents, how many answers of "none" in
// a row end it, and how long an office that agreed to end (it held no document then) may take
// before it is killed.
constexpr int kLookEveryMs = 1000;
constexpr int kNoDocumentLooks = 3;
constexpr int kEndingLooks = 20;
// How often an office that ended unasked is started again to offer its recovery.
constexpr int kMostRestarts = 3;

namespace fs = std::filesystem;

// Waits up to `ms` for the office to end; returns whether it has.
bool OfficeEnds(int ms) {
  pollfd office{kOffice, POLLIN, 0};
  while (true) {
    const int ready = ::poll(&office, 1, ms);
    if (ready >= 0 || errno != EINTR) return ready > 0;
  }
}

void KillOffice(pid_t office) {
  if (OfficeEnds(0)) return;
  // The office leads a session and process group of its own (its id is the office's).
  ::kill(-office, SIGKILL);
  ::syscall(SYS_pidfd_send_signal, kOffice, SIGKILL, nullptr, 0);
}

enum class Owner { kStillThere, kEnded, kLeftItToTheUser };

// Waits for the office or the program to end. Kills the office when the program ends without
// leaving it to the user.
Owner WatchOwner(pid_t office) {
  bool keep = false;
  pollfd fds[2] = {{kLifeLine, POLLIN, 0}, {kOffice, POLLIN, 0}};
  while (true) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return Owner::kStillThere;
    }
    // What the program said is read before the office's end is taken: an office that ends right
    // after it was left to the user is the keeper's to clean up after.
    if (fds[0].revents != 0) {
      char buffer[64];
      const ssize_t got = ::read(kLifeLine, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got > 0) {
        if (std::memchr(buffer, 'K', static_cast<size_t>(got)) != nullptr) keep = true;
        continue;
      }
      ::close(kLifeLine);
      if (keep) return Owner::kLeftItToTheUser;
      if (OfficeEnds(0)) return Owner::kStillThere;
      KillOffice(office);
      return Owner::kEnded;
    }
    if (fds[1].revents != 0) return keep ? Owner::kLeftItToTheUser : Owner::kStillThere;
  }
}

// Waits until the office holds no document (the user has closed the last one; the Start Center
// may still show) and asks it then to end as its "Exit" would; an office started again to offer
// its recovery is left alone until it has offered it. An office that cannot be reached may still
// hold the user's work: it is left to end by itself. Only one that agreed to end, and so held no
// document, is killed when it does not end in time. Returns whether the office ended when asked.
bool WatchDocuments(pid_t office, const std::string& pipe, const fs::path& profile,
                    bool offering_recovery) {
  kalvo::OfficeWindows windows(pipe);
  int no_document = 0;
  int ending = 0;
  bool ending_agreed = false;
  while (!OfficeEnds(kLookEveryMs)) {
    if (ending_agreed) {
      if (++ending >= kEndingLooks) KillOffice(office);
      continue;
    }
    const std::optional<int> documents = windows.DocumentCount();
    if (!documents || *documents > 0 ||
        (offering_recovery && kalvo::RecoveryPending(profile))) {
      no_document = 0;
      continue;
    }
    if (++no_document >= kNoDocumentLooks) {
      ending_agreed = windows.Terminate();
      no_document = 0;
    }
  }
  return ending_agreed;
}

// Watches an office left to the user until it has ended. One that ends unasked while its profile
// holds recovery data (it crashed, or was killed) is started again on that profile, so that it
// offers the user's work back, at most kMostRestarts times, and only while the desktop session it
// showed its windows in is still there (not after a logout).
void WatchLeftOffice(pid_t office, const fs::path& folder, const std::string& pipe) {
  const std::optional<kalvo::OfficeCommand> command = kalvo::ReadOfficeCommand(office);
  const fs::path profile = folder / "profile";
  for (int restarts = 0;; ++restarts) {
    if (WatchDocuments(office, pipe, profile, restarts > 0)) return;
    if (!command || restarts >= kMostRestarts || !kalvo::RecoveryPending(profile) ||
        !kalvo::SessionStillThere(*command)) {
      return;
    }
    const kalvo::RestartedOffice again = kalvo::RestartOffice(*command, folder / "soffice.log");
    if (again.pidfd < 0) return;
    ::dup2(again.pidfd, kOffice);
    ::close(again.pidfd);
    office = again.pid;
  }
}

}  // namespace

int main(int argc, char** argv) {
  kalvo::OpenClosedStandardDescriptors();  // before anything opens a file
  if (argc != 4) return 2;
  const long office = std::strtol(argv[1], nullptr, 10);
  if (office <= 0) return 2;
  // Neither the terminal nor the session of the program that started us ends us.
  ::setsid();
  ::signal(SIGHUP, SIG_IGN);
  ::signal(SIGINT, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
  const Owner owner = WatchOwner(static_cast<pid_t>(office));
  if (owner == Owner::kStillThere) return 0;
  if (owner == Owner::kLeftItToTheUser) WatchLeftOffice(static_cast<pid_t>(office), argv[2], argv[3]);
  OfficeEnds(-1);
  std::error_code ec;
  std::filesystem::remove_all(argv[2], ec);
  kalvo::RemoveOfficePipe(kalvo::OfficePipePath(argv[3]));
  return 0;
}
