/*
 * Checks the folder a demo writes into, and creates it or its subfolders. Existing entries are
 * examined with lstat, so links are examined, not followed. PrepareDemoFolder accepts an existing
 * folder only if it is this user's real directory, each top-level name appears in `entries`, and
 * every entry in the whole tree passes CheckDemoEntry. MakeDemoSubfolder applies the same entry
 * check to one subfolder. Every refusal is an IoError.
 */
#include "app/cli/demo_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "common/errors.h"
#include "common/system_error_text.h"

namespace kalvo {

namespace fs = std::filesystem;

namespace {

// Refuses the entry `path` of a demo folder unless it is a file or folder of this user (a link,
// a device or another user's file may have been planted there).
void CheckDemoEntry(const fs::path& path, const fs::path& folder) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    throw IoError("Sadržaj mape " + folder.string() + " se ne može pregledati (" +
                  path.string() + "): " + SystemErrorText(errno));
  }
  std::string problem;
  if (S_ISLNK(st.st_mode)) {
    problem = "poveznicu";
  } else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    problem = "nešto što nije datoteka ni mapa";
  } else if (st.st_uid != ::getuid()) {
    problem = "datoteku drugog korisnika";
  }
  if (!problem.empty()) {
    throw IoError("Mapa " + folder.string() + " sadrži " + problem + " (" + path.string() +
                  "); prikaz piše samo u praznu mapu ili mapu ranijeg prikaza");
  }
}

}  // namespace

void PrepareDemoFolder(const fs::path& folder, const std::vector<std::string>& entries) {
  std::error_code ec;
  // An error here is ignored; a missing parent then shows as mkdir's error just below.
  fs::create_directories(folder.parent_path(), ec);
  // A folder that mkdir just made is new and empty, so it needs no check. The mode is reduced by
  // the umask.
  if (::mkdir(folder.c_str(), 0777) == 0) return;
  if (errno != EEXIST) {
    throw IoError("Mapa " + folder.string() + " se ne može napraviti: " + SystemErrorText(errno));
  }
  struct stat st {};
  // lstat is used so that a link to a directory is refused, not followed.
  if (::lstat(folder.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
    throw IoError("Putanja " + folder.string() + " nije mapa (ili je poveznica)");
  }
  if (st.st_uid != ::getuid()) {
    throw IoError("Mapa " + folder.string() + " pripada drugom korisniku");
  }
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Names are compared exactly. For example, with entries {"a", "b"} a folder holding "c" is
    // refused.
    if (std::find(entries.begin(), entries.end(), name) == entries.end()) {
      throw IoError("Mapa " + folder.string() + " nije prazna i ne sadrži raniji prikaz (" +
                    name + "); odaberite praznu mapu");
    }
  }
  // Every entry at every depth is checked. An entry that is a link is refused by CheckDemoEntry.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    CheckDemoEntry(it->path(), folder);
  }
  // An iteration error only stops the loop, so it is reported here.
  if (ec) {
    throw IoError("Sadržaj mape " + folder.string() + " se ne može pregledati: " +
                  SystemErrorText(ec.value()));
  }
}

void MakeDemoSubfolder(const fs::path& path, const fs::path& folder) {
  if (::mkdir(path.c_str(), 0777) == 0) return;
  if (errno != EEXIST) {
    throw IoError("Mapa " + path.string() + " se ne može napraviti: " + SystemErrorText(errno));
  }
  // An existing path must pass the entry checks (no link, no other type, no other user) before it
  // is accepted as this user's folder.
  CheckDemoEntry(path, folder);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    throw IoError("Putanja " + path.string() + " nije mapa");
  }
}

}  // namespace kalvo
