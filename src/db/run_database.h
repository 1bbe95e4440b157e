// The working database file of one kalvo-cli run: TempFolder()/"kalvo-run-<process id>.fdb", so
// that parallel runs of one user never share (or delete) each other's database.
#ifndef KALVO_DB_RUN_DATABASE_H_
#define KALVO_DB_RUN_DATABASE_H_

#include <filesystem>

namespace kalvo {

class RunDatabaseFile {
 public:
  // Names this run's file and removes the files of earlier runs whose process is gone (a run
  // that was killed). Throws IoError when the private temp folder cannot be used.
  RunDatabaseFile();
  // Removes this run's file; the database must be disconnected by then. Never throws.
  ~RunDatabaseFile();
  RunDatabaseFile(const RunDatabaseFile&) = delete;
  RunDatabaseFile& operator=(const RunDatabaseFile&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kalvo

#endif  // KALVO_DB_RUN_DATABASE_H_
