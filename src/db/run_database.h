// The working database file of one kalvo-cli run: "kalvo-run.fdb" in the run's own folder
// (common/run_folder.h), so that parallel runs of one user, on one machine or several, never
// share (or delete) each other's database.
#ifndef KALVO_DB_RUN_DATABASE_H_
#define KALVO_DB_RUN_DATABASE_H_

#include <filesystem>

namespace kalvo {

class RunDatabaseFile {
 public:
  // Names this run's file (a killed run's file goes with its run folder, swept by its lock).
  // Throws IoError when the run's folder cannot be made.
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
