/*
 * Prepares the process before the libraries start. It puts /dev/null on any closed standard
 * descriptor, and it sets the office and database-engine variables unless the user already set
 * them.
 */
#include "common/process_environment.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/folders.h"

namespace kalvo {

namespace {

void SetIfUnset(const char* name, const std::string& value) {
  const char* own = std::getenv(name);
  // An empty value counts as unset and is replaced; a user's non-empty value is kept.
  if (own == nullptr || *own == '\0') setenv(name, value.c_str(), 1);
}

}  // namespace

void OpenClosedStandardDescriptors() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() returns the lowest free descriptor: this one, as those below it are open.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

bool PrepareProcessEnvironment() noexcept {
  bool ok = true;
  try {
    const std::filesystem::path office = KALVO_LO_HOME;
    // Set before the temp folder is touched, so it is in place even when that folder fails.
    SetIfUnset("URE_BOOTSTRAP",
               "vnd.sun.star.pathname:" + (office / "program" / "fundamentalrc").string());
    const std::filesystem::path lock = TempFolder() / "firebird-lock";
    EnsurePrivateFolder(lock);
    SetIfUnset("FIREBIRD_LOCK", lock.string());
  } catch (const std::exception&) {
    ok = false;
  }
  return ok;
}

}  // namespace kalvo
