// The working database's settings in the program's configuration, and the cancelling of its
// running check, for the front ends: they reach the database only through the run.
#ifndef KALVO_RUN_RUN_CONFIG_H_
#define KALVO_RUN_RUN_CONFIG_H_

#include <chrono>

#include "db/engine_environment.h"  // PrepareDatabaseEngine, for the programs' main()
#include "db/run_database.h"       // RunDatabaseFile, one database per kalvo-cli run
#include "db/working_database.h"

namespace kalvo {

class Config;

struct RunDatabaseConfig {
  DatabaseCredentials credentials;          // "DatabaseAdminPassword", "DatabasePassword"
  std::chrono::milliseconds check_timeout;  // "CheckTimeoutSeconds"
};

// The working database's passwords and check time limit from `config` (defaults where missing).
RunDatabaseConfig ReadRunDatabaseConfig(const Config& config);

// Cancels the check query running now and every later one, in every run of the program; for
// ending the program on a user's interrupt. Async-signal-safe.
void CancelRunChecks() noexcept;

}  // namespace kalvo

#endif  // KALVO_RUN_RUN_CONFIG_H_
