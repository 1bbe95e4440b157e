// The process environment the libraries read: set once at the start of main().
#ifndef KALVO_COMMON_PROCESS_ENVIRONMENT_H_
#define KALVO_COMMON_PROCESS_ENVIRONMENT_H_

namespace kalvo {

// Opens each of the standard descriptors 0, 1 and 2 that is closed on /dev/null, so that no file
// the program opens later (a database lock file, a report) becomes its standard output or error
// and receives what is written there. Call it first thing in main().
void OpenClosedStandardDescriptors() noexcept;

// Sets every environment variable the program's libraries read later (the database engine's lock
// folder FIREBIRD_LOCK in the private temp folder, the office's URE_BOOTSTRAP), each only when the
// environment does not name it already. Call it first in main(), before anything starts a thread:
// setenv is not safe while other threads run. Returns false when the private temp folder cannot be
// made (the lock folder is then left unset; whatever needs the folder reports that error itself).
bool PrepareProcessEnvironment() noexcept;

}  // namespace kalvo

#endif  // KALVO_COMMON_PROCESS_ENVIRONMENT_H_
