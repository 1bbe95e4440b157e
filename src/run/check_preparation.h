// Vetting the checks of a settings package before it is taken in: every check's SQL is prepared
// (not run) by the engine on a scratch working database of its own, so a package whose checks
// the engine does not accept never silently turns every later run into system errors.
#ifndef KALVO_RUN_CHECK_PREPARATION_H_
#define KALVO_RUN_CHECK_PREPARATION_H_

#include <string>
#include <vector>

#include "db/working_database.h"

namespace kalvo {

struct SettingsTables;

// A check the engine did not accept: its description (or its formula when it has none) and the
// engine's message.
struct UnpreparedCheck {
  std::string description;
  std::string message;
};

// Prepares the SQL of every check of checks.mem in `tables` that a report runs (a scalar or
// LINE1 check of report type "", "T" or "G"; the check phase passes over the others) on a new
// working database in a new private folder inside TempFolder() (never a run's database), removed
// again at the end. Returns the checks that do not prepare, in table order (empty: all do).
// Throws IoError when the scratch folder cannot be made, and DatabaseError or IoError when the
// scratch database cannot be.
std::vector<UnpreparedCheck> PrepareCheckQueries(SettingsTables& tables,
                                                 const DatabaseCredentials& credentials);

// The checks for people, one "  <description>: <message>" line each (a message's line breaks
// become blanks).
std::string DescribeUnpreparedChecks(const std::vector<UnpreparedCheck>& checks);

}  // namespace kalvo

#endif  // KALVO_RUN_CHECK_PREPARATION_H_
