#include "sheets/office_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>

#include "common/errors.h"

extern char** environ;

namespace kalvo {

namespace fs = std::filesystem;

OfficeProcess::OfficeProcess(const fs::path& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& env, const fs::path& log_file,
                             const OfficeKeeper* keeper)
    : log_file_(log_file) {
  // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
  std::vector<std::string> argv_store;
  argv_store.push_back(program.string());
  argv_store.insert(argv_store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_store) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::map<std::string, std::string> vars;
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    vars[entry.substr(0, entry.find('='))] = entry;
  }
  for (const auto& entry : env) vars[entry.substr(0, entry.find('='))] = entry;
  std::vector<std::string> env_store;
  for (auto& [name, entry] : vars) env_store.push_back(entry);
  std::vector<char*> envp;
  for (auto& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);

  int log_fd = ::open(log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (log_fd < 0) {
    throw SpreadsheetError("Ne mogu otvoriti dnevnik LibreOfficea " + log_file.string() + ": " +
                           std::strerror(errno));
  }
  int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t parent = ::getpid();
  const bool kept = keeper != nullptr;

  pid_t pid = ::fork();
  if (pid < 0) {
    int err = errno;
    ::close(log_fd);
    if (null_fd >= 0) ::close(null_fd);
    throw SpreadsheetError(std::string("Ne mogu pokrenuti LibreOffice: ") + std::strerror(err));
  }
  if (pid == 0) {
    if (kept) {
      // Its keeper ends it when we end without leaving it to the user; neither our terminal nor
      // our session does.
      ::setsid();
    } else {
      // The office dies with us, whatever way we end.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      ::setpgid(0, 0);
    }
    if (null_fd >= 0) ::dup2(null_fd, 0);
    ::dup2(log_fd, 1);
    ::dup2(log_fd, 2);
    // No descriptor of ours (test pipes, database files) goes with it.
    ::close_range(3, ~0U, 0);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(log_fd);
  if (null_fd >= 0) ::close(null_fd);
  pid_ = pid;
  if (!kept) {
    ::setpgid(pid, pid);  // also from here, so the group exists before we may signal it
    return;
  }
  try {
    StartKeeper(*keeper);
  } catch (...) {
    Kill();
    throw;
  }
}

OfficeProcess::~OfficeProcess() {
  if (released_) return;
  if (Running()) Kill();
  EndKeeper();
}

void OfficeProcess::StartKeeper(const OfficeKeeper& keeper) {
  // The keeper's descriptors are made above 5, so that putting them at 3, 4 and 5 in the child
  // overwrites none of them: the life line, a pidfd of the office, the folder's lock.
  int fds[3] = {-1, -1, -1};
  int line[2] = {-1, -1};
  auto close_all = [&] {
    for (int fd : {fds[0], fds[1], fds[2], line[0], line[1]}) {
      if (fd >= 0) ::close(fd);
    }
  };
  auto fail = [&](const std::string& what) {
    const int err = errno;
    close_all();
    return SpreadsheetError("Ne mogu pokrenuti čuvara LibreOfficea (" + what + "): " +
                            std::strerror(err));
  };
  if (::pipe2(line, O_CLOEXEC) != 0) throw fail("cijev");
  fds[0] = ::fcntl(line[0], F_DUPFD_CLOEXEC, 6);
  ::close(line[0]);
  line[0] = -1;
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  if (pidfd < 0) throw fail("pidfd");
  fds[1] = ::fcntl(pidfd, F_DUPFD_CLOEXEC, 6);
  ::close(pidfd);
  const int lock = ::open((keeper.folder / kOfficeKeeperLock).c_str(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) throw fail(kOfficeKeeperLock);
  fds[2] = ::fcntl(lock, F_DUPFD_CLOEXEC, 6);
  ::close(lock);
  if (fds[0] < 0 || fds[1] < 0 || fds[2] < 0) throw fail("opisnici");
  if (::flock(fds[2], LOCK_EX | LOCK_NB) != 0) throw fail(kOfficeKeeperLock);

  std::vector<std::string> argv_store = {keeper.program.string(), std::to_string(pid_),
                                         keeper.folder.string(), keeper.pipe};
  std::vector<char*> argv;
  for (auto& a : argv_store) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) throw fail("/dev/null");
  // Tells whether the keeper's program could be started: it closes when execve succeeds, and
  // carries the error when it fails.
  int started[2] = {-1, -1};
  if (::pipe2(started, O_CLOEXEC) != 0) {
    ::close(null_fd);
    throw fail("cijev");
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(null_fd);
    ::close(started[0]);
    ::close(started[1]);
    throw fail("fork");
  }
  if (pid == 0) {
    for (int fd = 0; fd < 3; ++fd) ::dup2(null_fd, fd);
    for (int i = 0; i < 3; ++i) ::dup2(fds[i], 3 + i);
    ::dup2(started[1], 6);
    ::fcntl(6, F_SETFD, FD_CLOEXEC);
    ::close_range(7, ~0U, 0);
    ::execve(argv[0], argv.data(), environ);
    const int err = errno;
    (void)!::write(6, &err, sizeof err);
    ::_exit(127);
  }
  ::close(null_fd);
  ::close(started[1]);
  int exec_error = 0;
  ssize_t got;
  while ((got = ::read(started[0], &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
  }
  ::close(started[0]);
  if (got > 0) {
    ::waitpid(pid, nullptr, 0);
    errno = exec_error;
    throw fail(keeper.program.string());
  }
  life_line_ = line[1];
  line[1] = -1;
  close_all();
  keeper_pid_ = pid;
}

void OfficeProcess::EndKeeper() {
  if (life_line_ >= 0) {
    ::close(life_line_);
    life_line_ = -1;
  }
  if (keeper_pid_ <= 0) return;
  // The office has ended: its keeper sees that and ends (the folder is ours to remove).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (::waitpid(keeper_pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(keeper_pid_, SIGKILL);
      ::waitpid(keeper_pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  keeper_pid_ = -1;
}

bool OfficeProcess::Release() {
  if (!kept() || !Running()) return false;
  if (::waitpid(keeper_pid_, nullptr, WNOHANG) != 0) {  // the keeper has ended
    keeper_pid_ = -1;
    return false;
  }
  // A keeper that has just ended would raise SIGPIPE: it is held back and taken here.
  sigset_t pipe_signal, before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  const char keep = 'K';
  const bool told = ::write(life_line_, &keep, 1) == 1;
  if (!told && errno == EPIPE) {
    const timespec now{0, 0};
    ::sigtimedwait(&pipe_signal, nullptr, &now);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!told) return false;
  ::close(life_line_);
  life_line_ = -1;
  released_ = true;
  return true;
}

bool OfficeProcess::Running() {
  if (exited_ || pid_ < 0) return false;
  int status = 0;
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_ || (r < 0 && errno == ECHILD)) {
    exited_ = true;
    status_ = status;
    return false;
  }
  return true;
}

bool OfficeProcess::WaitExit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void OfficeProcess::Kill() {
  if (pid_ < 0) return;
  if (!exited_) {
    // The whole group: the process has not been reaped, so the group id is still ours.
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    exited_ = true;
    status_ = status;
  }
}

int OfficeProcess::ExitCode() const {
  if (!exited_ || !WIFEXITED(status_)) return -1;
  return WEXITSTATUS(status_);
}

std::string OfficeProcess::ExitDescription() const {
  if (!exited_) return "";
  if (WIFSIGNALED(status_)) return "signal " + std::to_string(WTERMSIG(status_));
  return "izlazni kod " + std::to_string(WEXITSTATUS(status_));
}

std::string OfficeProcess::LogTail(size_t max_bytes) const {
  std::ifstream in(log_file_, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() > max_bytes) text = text.substr(text.size() - max_bytes);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace kalvo
