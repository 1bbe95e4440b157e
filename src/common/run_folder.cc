#include "common/run_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "common/errors.h"
#include "common/folders.h"

namespace kalvo {

namespace fs = std::filesystem;

namespace {

constexpr char kPrefix[] = "run-";

bool RunFolderName(const std::string& name) {
  const std::string prefix = kPrefix;
  if (name.size() < prefix.size() + 6 || name.rfind(prefix, 0) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
      return false;
    }
  }
  return true;
}

// Opens the folder `path` (never through a link) and takes its lock when no one holds it;
// returns the descriptor, -1 when it is held or is no folder of this user. On a file system
// without locks the folder is only opened when `unless_unlockable` (nothing is swept there).
int LockFolder(const fs::path& path, bool unless_unlockable = false) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  bool usable = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
  if (usable && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    usable = unless_unlockable && (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL);
  }
  if (!usable) {
    ::close(fd);
    return -1;
  }
  // Still the folder of that name (a sweep may have removed it between open and lock).
  struct stat by_name {};
  if (::lstat(path.c_str(), &by_name) != 0 || by_name.st_ino != st.st_ino ||
      by_name.st_dev != st.st_dev) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// This process's run folder and its lock, removed when the process that made it ends normally.
class OwnRunFolder {
 public:
  OwnRunFolder() {
    const fs::path temp = TempFolder();
    RemoveEndedRunFolders(temp);
    for (int attempt = 0; attempt < 10 && lock_ < 0; ++attempt) {
      std::string pattern = (temp / (std::string(kPrefix) + "XXXXXX")).string();
      if (::mkdtemp(pattern.data()) == nullptr) {
        throw IoError("Ne mogu napraviti privremenu mapu u " + temp.string() + ": " +
                      std::strerror(errno));
      }
      path_ = pattern;
      lock_ = LockFolder(path_, /*unless_unlockable=*/true);
    }
    if (lock_ < 0) throw IoError("Ne mogu zaključati privremenu mapu " + path_.string());
    owner_ = ::getpid();
  }
  ~OwnRunFolder() {
    if (::getpid() != owner_) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
    ::close(lock_);
  }
  OwnRunFolder(const OwnRunFolder&) = delete;
  OwnRunFolder& operator=(const OwnRunFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  int lock_ = -1;
  pid_t owner_ = -1;
};

}  // namespace

fs::path RunFolder() {
  static OwnRunFolder folder;
  return folder.path();
}

void RemoveEndedRunFolders(const fs::path& temp_folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(temp_folder, ec)) {
    if (!RunFolderName(entry.path().filename().string())) continue;
    const int lock = LockFolder(entry.path());
    if (lock < 0) continue;
    std::error_code remove_ec;
    fs::remove_all(entry.path(), remove_ec);
    ::close(lock);
  }
}

}  // namespace kalvo
