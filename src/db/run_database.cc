/*
 * Names this run's database file in its run folder and deletes it, ignoring errors, on
 * destruction.
 */
#include "db/run_database.h"

#include <system_error>

#include "common/run_folder.h"

namespace kalvo {

namespace fs = std::filesystem;

RunDatabaseFile::RunDatabaseFile() : path_(RunFolder() / "kalvo-run.fdb") {}

RunDatabaseFile::~RunDatabaseFile() {
  std::error_code ec;
  fs::remove(path_, ec);
}

}  // namespace kalvo
