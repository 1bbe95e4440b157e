// The office's operating-system process: started in a process group of its own with its output
// going to a log file, killed with the parent should the parent die, and always reaped.
#ifndef KALVO_SHEETS_OFFICE_PROCESS_H_
#define KALVO_SHEETS_OFFICE_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kalvo {

class OfficeProcess {
 public:
  // Starts `program` with `args` (argv[1...]) and the environment of this process changed by
  // `env` ("NAME=value" entries replace or add). stdin is /dev/null, stdout and stderr go to
  // `log_file`. Throws SpreadsheetError when the process cannot be started.
  OfficeProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                const std::vector<std::string>& env, const std::filesystem::path& log_file);
  // Kills the process group if it still runs and reaps the process.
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

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
  std::filesystem::path log_file_;
};

}  // namespace kalvo

#endif  // KALVO_SHEETS_OFFICE_PROCESS_H_
