/*
 * Reads the working database's settings from the configuration and forwards the cancelling of
 * checks to WorkingDatabase.
 */
#include "run/run_config.h"

namespace kalvo {

RunDatabaseConfig ReadRunDatabaseConfig(const Config& config) {
  return {DatabaseCredentialsFromConfig(config), CheckTimeoutFromConfig(config)};
}

void CancelRunChecks() noexcept { WorkingDatabase::CancelAllChecks(); }

}  // namespace kalvo
