#include "db/run_database.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "common/folders.h"

namespace kalvo {

namespace fs = std::filesystem;

namespace {

constexpr char kPrefix[] = "kalvo-run-";
constexpr char kSuffix[] = ".fdb";

// The process id in a run database's file name; 0 when the name is not one.
pid_t ProcessOf(const std::string& name) {
  const std::string prefix = kPrefix;
  const std::string suffix = kSuffix;
  if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return 0;
  }
  const std::string digits =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::stol(digits));
}

bool ProcessGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

RunDatabaseFile::RunDatabaseFile() {
  const fs::path folder = TempFolder();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const pid_t pid = ProcessOf(entry.path().filename().string());
    if (pid > 0 && pid != getpid() && ProcessGone(pid)) fs::remove(entry.path(), ec);
  }
  path_ = folder / (kPrefix + std::to_string(getpid()) + kSuffix);
}

RunDatabaseFile::~RunDatabaseFile() {
  std::error_code ec;
  fs::remove(path_, ec);
}

}  // namespace kalvo
