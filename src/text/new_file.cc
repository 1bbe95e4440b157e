#include "text/new_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <system_error>

#include "common/errors.h"
#include "common/system_error_text.h"

namespace kalvo {

namespace fs = std::filesystem;

namespace {

constexpr char kPrefix[] = ".kalvo-";

// This host's name as it can stand in a file name.
std::string HostTag() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string tag;
  for (const char* c = host; *c != '\0' && tag.size() < 32; ++c) {
    const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                       (*c >= '0' && *c <= '9') || *c == '-';
    tag += plain ? *c : '_';
  }
  return tag.empty() ? "host" : tag;
}

std::string OwnPrefix() { return kPrefix + HostTag() + "-" + std::to_string(getpid()) + "-"; }

// The random part of a new file's name: 16 lowercase hexadecimal digits.
constexpr std::size_t kRandomDigits = 16;

// Opens a new file in `folder`: O_EXCL fails on any existing entry, a dangling link included.
// The file is locked (flock) for as long as the descriptor, or a copy of it, stays open: a sweep
// removes only a file whose lock it can take.
int OpenNew(const fs::path& folder, std::string_view suffix, fs::path* path) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(random()));
    *path = folder / (OwnPrefix() + tag + std::string(suffix));
    const int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    if (fd < 0) {
      if (errno != EEXIST) return fd;
      continue;
    }
    // A sweep that came between the creation and the lock may hold it, or have removed the file:
    // then the next name is tried.
    struct stat st {};
    struct stat by_name {};
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno != EWOULDBLOCK) return fd;  // a file system without locks
    if (locked && ::fstat(fd, &st) == 0 &&
        ::lstat(path->c_str(), &by_name) == 0 && st.st_ino == by_name.st_ino &&
        st.st_dev == by_name.st_dev) {
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Keeps the locks of the files CreateNewFile made while the program may still use them under
// their new names; the oldest are let go once there are many (long renamed by then).
void HoldLock(int fd) {
  constexpr std::size_t kMostHeld = 64;
  static std::mutex mutex;
  static std::deque<int> held;
  std::lock_guard<std::mutex> lock(mutex);
  held.push_back(fd);
  if (held.size() > kMostHeld) {
    ::close(held.front());
    held.pop_front();
  }
}

// Whether `name` is exactly a name OpenNew gives on this host: the prefix, this host's tag, a
// process id, the random part and a suffix of at most 8 letters or digits after a dot (or none).
bool OwnHostNewFileName(const std::string& name) {
  const std::string head = kPrefix + HostTag() + "-";
  if (name.rfind(head, 0) != 0) return false;
  std::size_t at = head.size();
  const std::size_t digits_end = name.find_first_not_of("0123456789", at);
  if (digits_end == std::string::npos || digits_end == at || digits_end - at > 9 ||
      name[digits_end] != '-') {
    return false;
  }
  at = digits_end + 1;
  if (name.size() < at + kRandomDigits) return false;
  if (name.substr(at, kRandomDigits).find_first_not_of("0123456789abcdef") != std::string::npos) {
    return false;
  }
  at += kRandomDigits;
  if (at == name.size()) return true;
  const std::string suffix = name.substr(at);
  return suffix[0] == '.' && suffix.size() >= 2 && suffix.size() <= 9 &&
         suffix.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
                                  1) == std::string::npos;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

fs::path CreateNewFile(const fs::path& folder, std::string_view suffix) {
  fs::path path;
  const int fd = OpenNew(folder, suffix, &path);
  if (fd < 0) {
    throw IoError("Ne mogu stvoriti datoteku u mapi " + folder.string() + ": " +
                  SystemErrorText(errno));
  }
  // The file stays locked while the program may still fill or rename it.
  const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    if (lock >= 0) ::close(lock);
    throw IoError("Ne mogu stvoriti datoteku u mapi " + folder.string() + ": " +
                  SystemErrorText(error));
  }
  if (lock >= 0) HoldLock(lock);
  return path;
}

void CreateNewFileAt(const fs::path& path) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0 && ::close(fd) == 0) return;
  const int error = errno;
  if (fd >= 0) ::unlink(path.c_str());
  throw IoError("Ne mogu stvoriti datoteku " + path.string() + ": " +
                SystemErrorText(error));
}

void ReplaceFileContent(const fs::path& path, std::string_view bytes) {
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  fs::path temp;
  const int fd = OpenNew(folder, ".tmp", &temp);
  if (fd < 0) {
    throw IoError("Ne mogu pisati datoteku " + path.string() + ": " + SystemErrorText(errno));
  }
  const bool written = WriteAll(fd, bytes);
  int error = errno;
  // A copy of the descriptor keeps the file locked until it has its final name.
  const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  // close() reports what a network file system or a full disk refused late.
  const bool closed = ::close(fd) == 0;
  if (written && !closed) error = errno;
  const bool renamed = written && closed && ::rename(temp.c_str(), path.c_str()) == 0;
  if (written && closed && !renamed) error = errno;
  if (!renamed) ::unlink(temp.c_str());
  if (lock >= 0) ::close(lock);
  if (!renamed) {
    throw IoError("Greška kod pisanja datoteke " + path.string() + ": " + SystemErrorText(error));
  }
}

void MoveFileOver(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    throw IoError("Ne mogu premjestiti datoteku " + from.string() + " u " + to.string() + ": " +
                  SystemErrorText(errno));
  }
}

void RemoveDeadNewFiles(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!OwnHostNewFileName(name)) continue;
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Only this user's regular file whose lock no one holds (its writer, on any machine or in any
    // process namespace, has ended), still under the name that was checked.
    struct stat by_name {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(entry.path().c_str(), &by_name) == 0 &&
        by_name.st_ino == st.st_ino && by_name.st_dev == st.st_dev) {
      ::unlink(entry.path().c_str());
    }
    ::close(fd);
  }
}

}  // namespace kalvo
