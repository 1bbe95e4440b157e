// Files written into folders other users may share (the output and log folders): a file is made
// under a fresh name that no link can stand in for (O_CREAT | O_EXCL | O_NOFOLLOW), filled, and
// renamed over its final name, so a planted link is replaced, never followed, and a write cut
// short (a full disk) leaves nothing behind.
#ifndef KALVO_TEXT_NEW_FILE_H_
#define KALVO_TEXT_NEW_FILE_H_

#include <filesystem>
#include <string_view>

namespace kalvo {

// Creates a new empty file in `folder` under a fresh hidden name (".kalvo-<host>-<pid>-<random>"
// + `suffix`, where <random> is 16 hexadecimal digits and `suffix` a dot and at most 8 letters
// or digits), never through an existing entry or link; returns its path. The file stays locked
// (flock) while this program may still use it. Throws IoError.
std::filesystem::path CreateNewFile(const std::filesystem::path& folder,
                                    std::string_view suffix = ".tmp");

// Creates the new empty file `path`; fails on any existing entry there, a link included. Throws
// IoError.
void CreateNewFileAt(const std::filesystem::path& path);

// Writes `bytes` into a new file beside `path` and renames it over `path` (an entry there, a link
// included, is replaced, not followed). On any failure nothing new is left and IoError is thrown.
void ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes);

// Renames `from` over `to` (a link at `to` is replaced). Throws IoError.
void MoveFileOver(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes the files CreateNewFile and ReplaceFileContent left in `folder` when a run was killed:
// only this user's regular files whose name is exactly such a name of this host (the host's tag
// matched whole) and whose lock can be taken. Files being written (on any machine, in any process
// namespace), of other hosts and every other name stay.
void RemoveDeadNewFiles(const std::filesystem::path& folder);

}  // namespace kalvo

#endif  // KALVO_TEXT_NEW_FILE_H_
