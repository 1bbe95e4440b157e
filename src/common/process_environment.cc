#include "common/process_environment.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/folders.h"

namespace kalvo {

namespace {

void SetIfUnset(const char* name, const std::string& value) {
  const char* own = std::getenv(name);
  if (own == nullptr || *own == '\0') setenv(name, value.c_str(), 1);
}

}  // namespace

bool PrepareProcessEnvironment() noexcept {
  bool ok = true;
  try {
    const std::filesystem::path office = KALVO_LO_HOME;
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
