#include "common/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "common/errors.h"

namespace kalvo {

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path();
  return exe.parent_path();
}

InstallLayout LayoutFor(const std::filesystem::path& program_folder) {
  namespace fs = std::filesystem;
  InstallLayout layout;
  layout.program_folder = program_folder;
  const fs::path prefix = program_folder.parent_path();
  std::error_code ec;
  if (fs::is_directory(prefix / "share" / "kalvo", ec)) {
    layout.data_folder = prefix / "share" / "kalvo";
    layout.helper_folder = prefix / "libexec" / "kalvo";
    layout.demo_folder = layout.data_folder / "demo";
    // /usr keeps its configuration in /etc; so does a package unpacked into a folder (X/usr,
    // X/etc). Any other prefix (/usr/local, /opt/kalvo) has its own etc/.
    const fs::path etc = prefix.filename() == "usr" ? prefix.parent_path() / "etc" : prefix / "etc";
    layout.system_config = etc / "kalvo" / "kalvo.ini";
  } else {
    layout.data_folder = program_folder;
    layout.helper_folder = program_folder;
    layout.demo_folder = prefix / "demo";
    layout.system_config = program_folder / "kalvo.ini";
  }
  return layout;
}

InstallLayout ProgramLayout() { return LayoutFor(ProgramFolder()); }

void EnsurePrivateFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) {
    throw IoError("Ne mogu napraviti privremenu mapu: " + dir.string());
  }
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
    throw IoError("Privremena mapa nije obična mapa: " + dir.string());
  }
  if (st.st_uid != geteuid()) {
    throw IoError("Privremena mapa pripada drugom korisniku: " + dir.string());
  }
  if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) {
    throw IoError("Ne mogu zaštititi privremenu mapu: " + dir.string());
  }
}

namespace {

// Whether `dir` exists as something other than a folder of this user (another user's folder,
// left by an earlier "su", or a link).
bool ForeignEntry(const std::filesystem::path& dir) {
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return false;
  return S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode) || st.st_uid != geteuid();
}

}  // namespace

std::filesystem::path TempFolder() {
  std::filesystem::path dir;
  const char* home = std::getenv("HOME");
  const std::filesystem::path cache =
      std::filesystem::path(home ? home : "/nonexistent") / ".cache" / "kalvo" / "tmp";
  if (const char* own = std::getenv("KALVO_TEMP"); own && *own) {
    dir = own;
  } else if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    dir = std::filesystem::path(run) / "kalvo";
    if (ForeignEntry(dir)) {
      // Said once: the program asks for its temp folder many times.
      static bool told = false;
      if (!told) {
        std::fprintf(stderr, "kalvo: privremena mapa %s nije mapa ovog korisnika; koristi se %s\n",
                     dir.c_str(), cache.c_str());
        told = true;
      }
      dir = cache;
    }
  } else {
    dir = cache;
  }
  EnsurePrivateFolder(dir);
  return dir;
}

}  // namespace kalvo
