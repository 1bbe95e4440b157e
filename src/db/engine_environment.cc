#include "db/engine_environment.h"

#include <dlfcn.h>
#include <firebird/Interface.h>
#include <ibase.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

#include "common/errors.h"
#include "common/folders.h"

namespace kalvo {

namespace fs = std::filesystem;

namespace {

// What the private root takes from the installed engine, by link.
constexpr const char* kLinkedParts[] = {"lib", "firebird.msg", "plugins.conf"};
// Folders the private root holds as folders of its own: the engine loads a plugin or character
// set library by a path inside the root and looks it up again by that path, which a link would
// resolve elsewhere (Firebird 4 refuses such a plugin, both refuse such a character set), so the
// libraries are copied; their other entries are linked.
constexpr const char* kCopiedFolders[] = {"plugins", "intl"};

// The installed engine's facts, found by Prepare.
struct Engine {
  std::string provider;  // "Engine12", "Engine13"
};

Engine& PreparedEngine() {
  static Engine engine;
  return engine;
}

bool IsEngineRoot(const fs::path& root) {
  std::error_code ec;
  return !root.empty() && fs::is_directory(root / "plugins", ec);
}

// The installed engine's root folder: $FIREBIRD when the user names one, else the folder beside
// the client library ("<libdir>/firebird/<version>" as Debian lays it out, preferring the client
// library's own version, or the parent of "<root>/lib" as the engine's own installer does).
fs::path InstalledEngineRoot(const fs::path& private_root) {
  if (const char* own = std::getenv("FIREBIRD"); own != nullptr && *own != '\0') {
    std::error_code ec;
    if (fs::path(own) != private_root && !fs::equivalent(own, private_root, ec) &&
        IsEngineRoot(own)) {
      return own;
    }
  }
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Firebird::fb_get_master_interface), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  std::error_code ec;
  const fs::path library = fs::canonical(info.dli_fname, ec);
  if (ec) return {};
  const std::string library_name = library.filename().string();  // libfbclient.so.3.0.11...
  const fs::path libdir = library.parent_path();

  std::vector<fs::path> versions;
  for (const auto& entry : fs::directory_iterator(libdir / "firebird", ec)) {
    if (IsEngineRoot(entry.path())) versions.push_back(entry.path());
  }
  std::sort(versions.begin(), versions.end());
  for (const fs::path& root : versions) {
    if (library_name.find(".so." + root.filename().string()) != std::string::npos) return root;
  }
  if (!versions.empty()) return versions.back();
  if (IsEngineRoot(libdir.parent_path())) return libdir.parent_path();
  return {};
}

// Makes `link` a symbolic link to `target`, replacing whatever is there in one step (another
// copy of the program may be reading the folder at the same time).
void ReplaceLink(const fs::path& target, const fs::path& link) {
  std::error_code ec;
  if (fs::is_symlink(link, ec) && fs::read_symlink(link, ec) == target) return;
  fs::path temporary = link;
  temporary += ".new" + std::to_string(getpid());
  fs::remove(temporary, ec);
  fs::create_symlink(target, temporary, ec);
  if (!ec) fs::rename(temporary, link, ec);
  if (ec) {
    fs::remove(temporary, ec);
    throw IoError("Ne mogu pripremiti mapu baze podataka: " + link.string());
  }
}

// Makes `copy` a copy of the file `original` unless it already is one (same size, not older),
// put in place in one step.
void ReplaceCopy(const fs::path& original, const fs::path& copy) {
  std::error_code ec;
  if (!fs::is_symlink(copy, ec) && fs::is_regular_file(copy, ec) &&
      fs::file_size(copy, ec) == fs::file_size(original, ec) &&
      fs::last_write_time(copy, ec) >= fs::last_write_time(original, ec) && !ec) {
    return;
  }
  fs::path temporary = copy;
  temporary += ".new" + std::to_string(getpid());
  ec.clear();
  fs::copy_file(original, temporary, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temporary, copy, ec);
  if (ec) {
    fs::remove(temporary, ec);
    throw IoError("Ne mogu pripremiti mapu baze podataka: " + copy.string());
  }
}

// Writes `text` to `path` unless it already holds exactly that, through a private temporary
// file renamed over it.
void ReplaceFile(const fs::path& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream old;
    if (in && (old << in.rdbuf()) && old.str() == text) return;
  }
  fs::path temporary = path;
  temporary += ".new" + std::to_string(getpid());
  std::error_code ec;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) ec = std::make_error_code(std::errc::io_error);
  }
  if (!ec) fs::rename(temporary, path, ec);
  if (ec) {
    fs::remove(temporary, ec);
    throw IoError("Ne mogu zapisati postavke baze podataka: " + path.string());
  }
}

// Gives `own` the entries of the installed folder `installed`: libraries copied, the rest linked.
void MirrorFolder(const fs::path& installed, const fs::path& own) {
  std::error_code ec;
  if (fs::is_symlink(own, ec)) fs::remove(own, ec);
  EnsurePrivateFolder(own);
  for (const auto& entry : fs::directory_iterator(installed, ec)) {
    const fs::path mine = own / entry.path().filename();
    if (entry.path().extension() == ".so" && entry.is_regular_file(ec)) {
      ReplaceCopy(entry.path(), mine);
    } else {
      ReplaceLink(entry.path(), mine);
    }
  }
}

// The provider name of the engine plugin in `plugins` ("libEngine13.so" -> "Engine13"); the
// newest when there are several. Without one, the name that goes with the client headers.
std::string ProviderIn(const fs::path& plugins) {
  int newest = -1;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(plugins, ec)) {
    const std::string name = entry.path().filename().string();
    int number = -1;
    if (std::sscanf(name.c_str(), "libEngine%d.so", &number) == 1 &&
        name == "libEngine" + std::to_string(number) + ".so") {
      newest = std::max(newest, number);
    }
  }
  if (newest >= 0) return "Engine" + std::to_string(newest);
  return FB_API_VER >= 40 ? "Engine13" : "Engine12";
}

void Prepare() {
  const fs::path temp = TempFolder();
  const fs::path root = temp / "firebird";
  EnsurePrivateFolder(root);
  const fs::path installed = InstalledEngineRoot(root);
  if (installed.empty()) {
    throw IoError("Instalirani Firebird (mapa s dodacima \"plugins\") nije pronađen.");
  }
  for (const char* part : kLinkedParts) {
    std::error_code ec;
    if (fs::exists(installed / part, ec)) ReplaceLink(installed / part, root / part);
  }
  for (const char* folder : kCopiedFolders) {
    std::error_code ec;
    if (fs::is_directory(installed / folder, ec)) MirrorFolder(installed / folder, root / folder);
  }
  PreparedEngine().provider = ProviderIn(installed / "plugins");
  // The engine compares a database's resolved path with the folder: name it resolved too.
  ReplaceFile(root / "firebird.conf",
              PrivateEngineConfig(fs::canonical(temp), PreparedEngine().provider));
  ReplaceFile(root / "databases.conf", "# No aliases: databases are named by their paths.\n");
  setenv("FIREBIRD", root.c_str(), 1);

  const char* own_lock = std::getenv("FIREBIRD_LOCK");
  if (own_lock == nullptr || *own_lock == '\0') {
    const fs::path lock = temp / "firebird-lock";
    EnsurePrivateFolder(lock);
    setenv("FIREBIRD_LOCK", lock.c_str(), 1);
  }
}

}  // namespace

std::string PrivateEngineConfig(const fs::path& private_folder, const std::string& provider) {
  const std::string folder = private_folder.string();
  if (folder.find_first_of("\r\n;#\"") != std::string::npos) {
    throw IoError("Naziv privremene mape sadrži znak koji baza podataka ne prihvaća: " + folder);
  }
  return "# The embedded engine of Kalvo's working database: written at every start.\n"
         "# Databases only inside the private temp folder, no external files, no UDFs.\n"
         "DatabaseAccess = Restrict " + folder + "\n"
         "ExternalFileAccess = None\n"
         "UdfAccess = None\n"
         "TempDirectories = " + folder + "\n"
         "Providers = " + provider + "\n";
}

void PrepareDatabaseEngine() {
  static std::once_flag once;
  std::call_once(once, Prepare);
}

const std::string& EngineProvider() {
  PrepareDatabaseEngine();
  return PreparedEngine().provider;
}

std::string LegacyTypeBind() {
#ifdef isc_dpb_set_bind
  if (EngineProvider() != "Engine12") return "int128 to legacy; time zone to legacy";
#endif
  return {};
}

}  // namespace kalvo
