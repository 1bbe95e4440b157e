#include "sheets/office_leftovers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "sheets/office_process.h"

namespace kalvo {

namespace fs = std::filesystem;

namespace {

// How this program names its offices ("kalvo-<pid>_<n>_<hex>"), and how earlier versions did
// ("kalvo_..."): their sweeps decided by process id alone, and never match the names of today.
constexpr const char* kOwnParts[] = {"kalvo-", "kalvo_"};

bool ProcessGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// An office binds its pipe a moment before it listens on it: a pipe younger than this is never
// taken for a leftover.
constexpr int kNewPipeSeconds = 30;

bool NewPipe(const fs::path& socket) {
  struct stat st {};
  return ::lstat(socket.c_str(), &st) == 0 && st.st_mtime + kNewPipeSeconds > ::time(nullptr);
}

}  // namespace

long OfficeNameProcess(const std::string& name, const std::string& prefix) {
  std::size_t start = 0;
  for (const char* own : kOwnParts) {
    if (name.rfind(prefix + own, 0) == 0) start = prefix.size() + std::string(own).size();
  }
  if (start == 0) return 0;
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

bool OfficePipeListening(const fs::path& socket) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket.native().size() >= sizeof address.sun_path) return true;
  std::memcpy(address.sun_path, socket.c_str(), socket.native().size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;
  int result;
  while ((result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address)) != 0 &&
         errno == EINTR) {
  }
  const int error = result == 0 ? 0 : errno;
  ::close(fd);
  // Refused: a socket file nobody listens on. Missing: nothing there at all. Anything else
  // (accepted, a full queue, no permission) may be a live office.
  return error != ECONNREFUSED && error != ENOENT;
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
    const bool office = pid != 0;
    if (!office) pid = OfficeNameProcess(name, "office-template-new-");
    if (pid == 0 || pid == self || !ProcessGone(pid) || OfficeFolderKept(entry.path())) continue;
    // The pipe tells whether the office of the folder still runs, whoever started it.
    if (office && OfficePipeListening(OfficePipePath(name.substr(7), pipe_folder))) continue;
    std::error_code remove_ec;
    if (fs::is_directory(fs::symlink_status(entry.path(), remove_ec))) {
      fs::remove_all(entry.path(), remove_ec);
    }
  }
  const std::string pipe_prefix = "OSL_PIPE_" + std::to_string(::getuid()) + "_";
  for (const auto& entry : fs::directory_iterator(pipe_folder, ec)) {
    const std::string name = entry.path().filename().string();
    const long pid = OfficeNameProcess(name, pipe_prefix);
    // Only a pipe nobody listens on is a leftover: the process named in it may be in another
    // process namespace, or have left its office to the user and ended, and the office's folder
    // may be in another program's temp folder.
    if (pid == 0 || pid == self || !ProcessGone(pid) || NewPipe(entry.path()) ||
        OfficePipeListening(entry.path()) ||
        OfficeFolderKept(work_folder / ("office-" + name.substr(pipe_prefix.size())))) {
      continue;
    }
    RemoveOfficePipe(entry.path());
  }
}

}  // namespace kalvo
