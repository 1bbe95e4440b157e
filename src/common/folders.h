// The folders the program works with.
#ifndef KALVO_COMMON_FOLDERS_H_
#define KALVO_COMMON_FOLDERS_H_

#include <filesystem>

namespace kalvo {

// The folder of the running program file.
std::filesystem::path ProgramFolder();

// Where the program's files are. Installed (FHS), the programs are in <prefix>/bin, the programs
// they start in <prefix>/libexec/kalvo, the help,
// print layout, version, shipped settings package and demo in <prefix>/share/kalvo, and the
// system configuration in /etc/kalvo (<prefix>/etc/kalvo for a prefix other than /usr; a package
// unpacked into a folder keeps its etc/ beside its usr/). In a build folder everything is beside
// the programs in bin/, the demo workbooks in ../demo.
struct InstallLayout {
  std::filesystem::path program_folder;  // kalvo, kalvo-cli, kalvo-pack
  std::filesystem::path helper_folder;   // kalvo-office-keeper (<prefix>/libexec/kalvo)
  std::filesystem::path data_folder;     // kalvo-help.html, kalvo-print.html, kalvo.xmb, version
  std::filesystem::path demo_folder;     // the demo workbooks and demo.ini
  std::filesystem::path system_config;   // the system's kalvo.ini (may not exist)
};

// The layout around programs in `program_folder`: installed when the folder's parent holds
// share/kalvo, a build folder otherwise.
InstallLayout LayoutFor(const std::filesystem::path& program_folder);

// The layout of the running program (LayoutFor(ProgramFolder())).
InstallLayout ProgramLayout();

// The private per-user temporary folder: $KALVO_TEMP if set, else $XDG_RUNTIME_DIR/kalvo, else
// ~/.cache/kalvo/tmp. A $XDG_RUNTIME_DIR/kalvo that is another user's (or a link) is passed over
// with one line on standard error, for ~/.cache/kalvo/tmp. Created on first use with mode 0700.
// Throws IoError when the folder is a symlink, is owned by someone else, or cannot be created;
// group/other bits are removed.
// The working database, the unpacking folder and the office profile live here.
std::filesystem::path TempFolder();

// Creates `dir` (and parents) if missing and makes it private to the user (0700). Throws IoError
// when it cannot be made private.
void EnsurePrivateFolder(const std::filesystem::path& dir);

}  // namespace kalvo

#endif  // KALVO_COMMON_FOLDERS_H_
