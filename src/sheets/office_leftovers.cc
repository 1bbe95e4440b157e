#include "sheets/office_leftovers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "sheets/office_process.h"

namespace kalvo {

namespace fs = std::filesystem;

namespace {

constexpr char kOwnPart[] = "kalvo_";

bool ProcessGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

long OfficeNameProcess(const std::string& name, const std::string& prefix) {
  const std::string head = prefix + kOwnPart;
  if (name.rfind(head, 0) != 0) return 0;
  const std::size_t start = head.size();
  const std::size_t end = name.find('_', start);
  if (end == std::string::npos || end == start || end - start > 9) return 0;
  long pid = 0;
  for (std::size_t i = start; i < end; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

fs::path OfficePipePath(const std::string& pipe_name, const fs::path& pipe_folder) {
  return pipe_folder / ("OSL_PIPE_" + std::to_string(::getuid()) + "_" + pipe_name);
}

void RemoveOfficePipe(const fs::path& socket) {
  struct stat st {};
  if (::lstat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid()) {
    ::unlink(socket.c_str());
  }
}

bool OfficeFolderKept(const fs::path& folder) {
  const int fd = ::open((folder / kOfficeKeeperLock).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool kept = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return kept;
}

void RemoveDeadOfficeLeftovers(const fs::path& work_folder, const fs::path& pipe_folder) {
  std::error_code ec;
  const long self = static_cast<long>(::getpid());
  for (const auto& entry : fs::directory_iterator(work_folder, ec)) {
    const std::string name = entry.path().filename().string();
    long pid = OfficeNameProcess(name, "office-");
    if (pid == 0) pid = OfficeNameProcess(name, "office-template-new-");
    if (pid == 0 || pid == self || !ProcessGone(pid) || OfficeFolderKept(entry.path())) continue;
    std::error_code remove_ec;
    if (fs::is_directory(fs::symlink_status(entry.path(), remove_ec))) {
      fs::remove_all(entry.path(), remove_ec);
    }
  }
  const std::string pipe_prefix = "OSL_PIPE_" + std::to_string(::getuid()) + "_";
  for (const auto& entry : fs::directory_iterator(pipe_folder, ec)) {
    const std::string name = entry.path().filename().string();
    const long pid = OfficeNameProcess(name, pipe_prefix);
    if (pid == 0 || pid == self || !ProcessGone(pid) ||
        OfficeFolderKept(work_folder / ("office-" + name.substr(pipe_prefix.size())))) {
      continue;
    }
    RemoveOfficePipe(entry.path());
  }
}

}  // namespace kalvo
