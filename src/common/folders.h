// The folders the program works with.
#ifndef KALVO_COMMON_FOLDERS_H_
#define KALVO_COMMON_FOLDERS_H_

#include <filesystem>

namespace kalvo {

// The folder of the running program file.
std::filesystem::path ProgramFolder();

// The private per-user temporary folder: $KALVO_TEMP if set, else $XDG_RUNTIME_DIR/kalvo, else
// ~/.cache/kalvo/tmp. Created on first use with mode 0700. Throws IoError when the folder is a
// symlink, is owned by someone else, or cannot be created; group/other bits are removed.
// The working database, the unpacking folder and the office profile live here.
std::filesystem::path TempFolder();

// Creates `dir` (and parents) if missing and makes it private to the user (0700). Throws IoError
// when it cannot be made private.
void EnsurePrivateFolder(const std::filesystem::path& dir);

}  // namespace kalvo

#endif  // KALVO_COMMON_FOLDERS_H_
