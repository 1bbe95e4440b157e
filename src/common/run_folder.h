// The private folder of one program run (a kalvo-cli run, a window) inside the private temp
// folder: what the run owns (its working database, its schema files) lives there, so that no two
// runs of a user, on one machine or on several sharing the temp folder, ever touch each other's
// files. A run holds a lock (flock) on its folder for its lifetime; a sweep removes only folders
// whose lock it can take, never by a process id.
#ifndef KALVO_COMMON_RUN_FOLDER_H_
#define KALVO_COMMON_RUN_FOLDER_H_

#include <filesystem>

namespace kalvo {

// This run's folder TempFolder()/"run-<random>": made new (0700) and locked on first use, after
// the folders of ended runs have been swept, and removed when the program ends normally (the one
// that made it, not a forked child). Throws IoError when it cannot be made.
std::filesystem::path RunFolder();

// Removes from `temp_folder` the run folders ("run-" + 6 or more letters and digits, real
// folders of this user) whose lock can be taken: those of runs that have ended. Errors are
// ignored.
void RemoveEndedRunFolders(const std::filesystem::path& temp_folder);

}  // namespace kalvo

#endif  // KALVO_COMMON_RUN_FOLDER_H_
