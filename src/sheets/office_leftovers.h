// What an office of a program run that was killed leaves behind: its profile folder in the work
// folder and its named pipe. The office ends with the program that started it (it is killed when
// its parent dies, or by its keeper), so leftovers of a process that is gone belong to nobody,
// unless a keeper still holds the folder: the office was left to the user and still runs.
#ifndef KALVO_SHEETS_OFFICE_LEFTOVERS_H_
#define KALVO_SHEETS_OFFICE_LEFTOVERS_H_

#include <filesystem>
#include <string>

namespace kalvo {

// The id of the process that made the office name `name` ("kalvo_<pid>_<n>_<hex>" or a name
// with such a part after `prefix`), 0 when `name` is none of ours.
long OfficeNameProcess(const std::string& name, const std::string& prefix);

// The named pipe of the office listening on `pipe_name` (in `pipe_folder`).
std::filesystem::path OfficePipePath(const std::string& pipe_name,
                                     const std::filesystem::path& pipe_folder = "/tmp");

// Removes the office pipe `socket` when it is one of this user's sockets (never a file or link
// planted under its name). Errors are ignored.
void RemoveOfficePipe(const std::filesystem::path& socket);

// Whether an office keeper holds the office folder `folder` (its lock is taken).
bool OfficeFolderKept(const std::filesystem::path& folder);

// Removes from `work_folder` the office profile folders ("office-kalvo_<pid>_..." and the
// profile template's staging folders) and from `pipe_folder` this user's office pipes
// ("OSL_PIPE_<uid>_kalvo_<pid>_...") whose process is gone and whose folder no keeper holds.
// Errors are ignored.
void RemoveDeadOfficeLeftovers(const std::filesystem::path& work_folder,
                               const std::filesystem::path& pipe_folder = "/tmp");

}  // namespace kalvo

#endif  // KALVO_SHEETS_OFFICE_LEFTOVERS_H_
