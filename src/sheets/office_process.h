// The office's operating-system process: started in a process group of its own with its output
// going to a log file, and always reaped. It is killed with the parent should the parent die,
// unless a keeper watches it: then it leads a session of its own and may be left running for the
// user (Release).
#ifndef KALVO_SHEETS_OFFICE_PROCESS_H_
#define KALVO_SHEETS_OFFICE_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kalvo {

// The keeper of an office that may outlive the program (the kalvo-office-keeper program): it kills
// the office when the program ends without releasing it, ends a released office once the user has
// closed its last window, and removes `folder` and the pipe once the office has ended.
struct OfficeKeeper {
  std::filesystem::path program;
  std::filesystem::path folder;  // the office's private folder; locked while the keeper lives
  std::string pipe;              // the name of the pipe the office listens on
};

// The lock file in an office folder that its keeper holds.
inline constexpr char kOfficeKeeperLock[] = "keeper.lock";

class OfficeProcess {
 public:
  // Starts `program` with `args` (argv[1...]) and the environment of this process changed by
  // `env` ("NAME=value" entries replace or add). stdin is /dev/null, stdout and stderr go to
  // `log_file`. With a `keeper` the process is started with its keeper beside it. Throws
  // SpreadsheetError when the process (or its keeper) cannot be started.
  OfficeProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                const std::vector<std::string>& env, const std::filesystem::path& log_file,
                const OfficeKeeper* keeper = nullptr);
  // Kills the process group if it still runs and reaps the process, unless it was released.
  ~OfficeProcess();
  OfficeProcess(const OfficeProcess&) = delete;
  OfficeProcess& operator=(const OfficeProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Whether the process has not exited yet (reaps it when it has).
  bool Running();
  // Waits up to `timeout` for the process to exit; returns whether it did.
  bool WaitExit(std::chrono::milliseconds timeout);
  // Sends SIGKILL to the process group and reaps the process.
  void Kill();
  // The exit code once the process has exited normally; -1 otherwise.
  int ExitCode() const;
  // How the process ended ("izlazni kod 1", "signal 9"), "" while it runs.
  std::string ExitDescription() const;
  // The last `max_bytes` of the log file, for error messages.
  std::string LogTail(size_t max_bytes = 600) const;
  // Whether a keeper watches the process (it may then be released).
  bool kept() const { return life_line_ >= 0; }
  // Leaves the running process to the user: its keeper lets it run after this program has
  // ended and cleans up after it. False (nothing changes) without a keeper.
  bool Release();

 private:
  void StartKeeper(const OfficeKeeper& keeper);
  // Ends the life line and reaps the keeper (which has then ended the office).
  void EndKeeper();

  pid_t pid_ = -1;
  bool exited_ = false;
  bool released_ = false;
  int status_ = 0;
  std::filesystem::path log_file_;
  int life_line_ = -1;  // write end of the keeper's life line
  pid_t keeper_pid_ = -1;
};

}  // namespace kalvo

#endif  // KALVO_SHEETS_OFFICE_PROCESS_H_
