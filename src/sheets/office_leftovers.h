// What an office of a program run that was killed leaves behind: its profile folder in the work
// folder and its named pipe. Whether an office still runs is told by its pipe (something listens
// on it) and by its keeper's lock on its folder, never by the process named in them alone: that
// process may have left the office to the user and ended, or live in another process namespace,
// and a program with another temp folder never sees the office's folder at all.
#ifndef KALVO_SHEETS_OFFICE_LEFTOVERS_H_
#define KALVO_SHEETS_OFFICE_LEFTOVERS_H_

#include <filesystem>
#include <string>

namespace kalvo {

// The id of the process that made the office name `name` ("kalvo-<pid>_<n>_<hex>", or
// "kalvo_..." as earlier versions named it, or a name with such a part after `prefix`), 0 when
// `name` is none of ours.
long OfficeNameProcess(const std::string& name, const std::string& prefix);

// The named pipe of the office listening on `pipe_name` (in `pipe_folder`).
std::filesystem::path OfficePipePath(const std::string& pipe_name,
                                     const std::filesystem::path& pipe_folder = "/tmp");

// Removes the office pipe `socket` when it is one of this user's sockets (never a file or link
// planted under its name). Errors are ignored.
void RemoveOfficePipe(const std::filesystem::path& socket);

// Whether something (an office) may be listening on the socket `socket`: false only when a
// connection is refused or there is no such file.
bool OfficePipeListening(const std::filesystem::path& socket);

// Whether an office keeper holds the office folder `folder` (its lock is taken).
bool OfficeFolderKept(const std::filesystem::path& folder);

// Removes from `work_folder` the office profile folders ("office-kalvo-<pid>_..." and the
// profile template's staging folders) whose process is gone, whose folder no keeper holds and
// whose pipe nobody listens on, and from `pipe_folder` this user's office pipes
// ("OSL_PIPE_<uid>_kalvo-<pid>_...") that nobody listens on, older than half a minute, whose
// process is gone and whose folder no keeper holds. Errors are ignored.
void RemoveDeadOfficeLeftovers(const std::filesystem::path& work_folder,
                               const std::filesystem::path& pipe_folder = "/tmp");

}  // namespace kalvo

#endif  // KALVO_SHEETS_OFFICE_LEFTOVERS_H_
