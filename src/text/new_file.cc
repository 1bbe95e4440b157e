#include "text/new_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Opens a new file in `folder`: O_EXCL fails on any existing entry, a dangling link included.
int OpenNew(const fs::path& folder, std::string_view suffix, fs::path* path) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(random()));
    *path = folder / (OwnPrefix() + tag + std::string(suffix));
    const int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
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
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    throw IoError("Ne mogu stvoriti datoteku u mapi " + folder.string() + ": " +
                  SystemErrorText(error));
  }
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
  // close() reports what a network file system or a full disk refused late.
  const bool closed = ::close(fd) == 0;
  if (written && !closed) error = errno;
  if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    if (written && closed) error = errno;
    ::unlink(temp.c_str());
    throw IoError("Greška kod pisanja datoteke " + path.string() + ": " +
                  SystemErrorText(error));
  }
}

void MoveFileOver(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    throw IoError("Ne mogu premjestiti datoteku " + from.string() + " u " + to.string() + ": " +
                  SystemErrorText(errno));
  }
}

void RemoveDeadNewFiles(const fs::path& folder) {
  const std::string host_prefix = kPrefix + HostTag() + "-";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(host_prefix, 0) != 0) continue;
    const std::size_t start = host_prefix.size();
    const std::size_t end = name.find('-', start);
    if (end == std::string::npos || end == start) continue;
    const std::string digits = name.substr(start, end - start);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid == getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_uid != ::getuid()) continue;
    ::unlink(entry.path().c_str());
  }
}

}  // namespace kalvo
