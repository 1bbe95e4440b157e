// Starting an office that ended unasked again on its own profile, so that it offers the user the
// recovery of the work it held (the office's own document recovery).
#ifndef KALVO_APP_OFFICE_KEEPER_OFFICE_RESTART_H_
#define KALVO_APP_OFFICE_KEEPER_OFFICE_RESTART_H_

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kalvo {

// How a running office was started: its program, arguments and environment.
struct OfficeCommand {
  std::string program;
  std::vector<std::string> args;  // argv[0] included
  std::vector<std::string> env;   // "NAME=value"
};

// Reads the command of the running process `office` from /proc; nullopt when it cannot be read
// (the process has ended).
std::optional<OfficeCommand> ReadOfficeCommand(pid_t office);

// Whether the office profile `profile` (the folder with user/) holds recovery data the office has
// not offered yet: documents in its recovery list, or the mark of a crash.
bool RecoveryPending(const std::filesystem::path& profile);

// Whether the desktop session the office of `command` showed its windows in is still there (its
// X display or Wayland socket is listened on): after a logout nothing is started again.
bool SessionStillThere(const OfficeCommand& command);

// An office started again: its process id and a pidfd of it (-1 when it could not be started).
struct RestartedOffice {
  pid_t pid = -1;
  int pidfd = -1;
};

// Starts `command` again in a session of its own, without "--norestore" (so that it offers the
// recovery), its input /dev/null and its output appended to `log`. The office is this process's
// child.
RestartedOffice RestartOffice(const OfficeCommand& command, const std::filesystem::path& log);

}  // namespace kalvo

#endif  // KALVO_APP_OFFICE_KEEPER_OFFICE_RESTART_H_
