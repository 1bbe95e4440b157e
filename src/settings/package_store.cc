/*
 * Opens, checks, installs and restores settings packages. OpenPackage deciphers a package into
 * memory, refuses bytes that do not begin like a packet, and loads the container and each settings
 * table it finds. CheckInto then requires every table row and a meta.mem row, and reads the
 * versions. InstallSettingsPackage writes the source bytes to a fresh file beside the target,
 * checks and vets that file, saves the current target as the previous copy and moves the new file
 * over it. RestorePreviousPackage checks the previous copy and exchanges the two names.
 */
#include "settings/package_store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/errors.h"
#include "common/system_error_text.h"
#include "settings/cipher_file.h"
#include "settings/package_loader.h"
#include "text/new_file.h"
#include "text/text_file.h"

namespace kalvo {
namespace fs = std::filesystem;
namespace {

// True when the bytes begin like a data packet: control characters, then "<?xml ".
bool LooksLikePacket(std::string_view bytes) {
  // Leading bytes below 14 (tab, newline, carriage return and other controls) are skipped before
  // the check.
  size_t i = 0;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 14) ++i;
  // Fewer than six bytes left means the bytes are not a packet; i never passes size, so the
  // subtraction cannot wrap.
  if (bytes.size() - i < 6) return false;
  std::string head(bytes.substr(i, 6));
  // The head is case-folded so that "<?XML " is accepted too; the space after "xml" is required.
  for (char& c : head) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return head == "<?xml ";
}

}  // namespace

void OpenPackage(const fs::path& package, std::string_view key, SettingsTables& tables) {
  std::error_code ec;
  // With an error code passed, a filesystem error while checking is reported as a missing package.
  if (!fs::exists(package, ec)) throw IoError("Paket ne postoji: " + package.string());
  std::string plain = DecipherFileToMemory(key, package);
  // This check runs before parsing, so a wrong key or a damaged file gets this message instead of
  // the loader's parse error.
  if (!LooksLikePacket(plain)) {
    throw PacketError("Paket se ne može dešifrirati: pogrešan ključ ili oštećen paket (" +
                      package.string() + ")");
  }
  try {
    tables.XMLDataset1.LoadPacketFromStream(plain);
    // These two calls only verify that the container has the "filename" and "content" columns; the
    // indexes are discarded.
    tables.kbmMemTable1.FieldIndex("filename");
    tables.kbmMemTable1.FieldIndex("content");
  } catch (const Error& e) {
    throw PacketError("Oštećen paket (" + package.string() + "): " + e.what());
  }
  ContainerTable container = tables.Container();
  for (const SettingsTableRow& row : SettingsTableRows()) {
    // Rows absent from the container are skipped here; only CheckInto insists on all of them.
    if (!container.Locate(row.filename)) continue;
    try {
      LoadTableFromArchive(tables.*row.loader, container.content());
    } catch (const Error& e) {
      throw PacketError("Oštećena tablica " + std::string(row.filename) + " u paketu: " +
                        e.what());
    }
  }
}

std::string DescribeVersions(const PackageVersions& versions) {
  return "  Predlošci radnih knjiga (xls_ver): " + versions.xls_ver + "\n" +
         "  Shema tromjesečnog izvještaja (t_xsd): " + versions.t_xsd + "\n" +
         "  Shema godišnjeg izvještaja (g_xsd): " + versions.g_xsd + "\n" +
         "  Provjere (check_ver): " + versions.check_ver + "\n";
}

namespace {

// CheckSettingsPackage into `tables`, which then hold the package's tables.
PackageVersions CheckInto(const fs::path& package, std::string_view key,
                          SettingsTables& tables) {
  // The tables load first and only then is each table row required, so `tables` may be partly
  // filled when this throws.
  OpenPackage(package, key, tables);
  ContainerTable container = tables.Container();
  for (const SettingsTableRow& row : SettingsTableRows()) {
    if (!container.Locate(row.filename)) {
      throw PacketError("Paket nema tablicu " + std::string(row.filename) + " (" +
                        package.string() + ")");
    }
  }
  MetaTable meta = tables.Meta();
  meta.First();
  // Only the first meta.mem row supplies the versions; an empty table is refused because there
  // would be none.
  if (meta.Eof()) {
    throw PacketError("Tablica meta.mem u paketu je prazna (" + package.string() + ")");
  }
  return {meta.xls_ver(), meta.t_xsd(), meta.g_xsd(), meta.check_ver()};
}

// Closes a descriptor when it goes.
class FileDescriptor {
 public:
  // Takes over `fd`; a negative value from a failed open is never closed.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

PackageVersions CheckSettingsPackage(const fs::path& package, std::string_view key) {
  // The tables are a local set, so a check never touches the tables of a run.
  SettingsTables tables;
  return CheckInto(package, key, tables);
}

std::string ReadPackageFile(const fs::path& package) {
  const std::string name = package.string();
  // O_NONBLOCK: opening a FIFO nobody writes to must not wait; a regular file ignores it.
  FileDescriptor fd(::open(package.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    throw IoError("Paket postavki se ne može otvoriti (" + name + "): " + SystemErrorText(errno));
  }
  // fstat on the open descriptor, not stat on the path, so the type and size checked belong to the
  // file actually read.
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    throw IoError("Paket postavki se ne može čitati (" + name + "): " + SystemErrorText(errno));
  }
  if (!S_ISREG(st.st_mode)) {
    throw IoError("Paket postavki nije obična datoteka: " + name);
  }
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > kMaxPackageBytes) {
    // Sizes are shown in whole MiB rounded down: 70,000,000 bytes reads "66 MiB, najviše 64 MiB".
    throw IoError("Paket postavki je prevelik (" + std::to_string(size >> 20) +
                  " MiB, najviše " + std::to_string(kMaxPackageBytes >> 20) + " MiB): " + name);
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    // A read interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      throw IoError("Greška kod čitanja paketa postavki (" + name + "): " +
                    SystemErrorText(errno));
    }
    if (n == 0) break;  // the file shrank while it was read
    done += static_cast<std::size_t>(n);
  }
  // The string is cut to what was read when the file shrank; a file that grew is read only up to
  // its fstat size.
  bytes.resize(done);
  return bytes;
}

fs::path PreviousPackagePath(const fs::path& target) {
  // The previous copy always has the same name in the target's folder, so only one is kept and
  // each install overwrites it.
  return target.parent_path() / "kalvo-prethodni.xmb";
}

PackageVersions InstallSettingsPackage(const fs::path& package, std::string_view key,
                                       const fs::path& target, const PackageVetting& vet) {
  const std::string bytes = ReadPackageFile(package);
  const fs::path folder = target.parent_path();
  std::error_code ec;
  // An existing folder is not an error; only a failure to create a missing one throws.
  fs::create_directories(folder, ec);
  if (ec) {
    throw IoError("Mapa za paket postavki se ne može napraviti (" + folder.string() + "): " +
                  SystemErrorText(ec.value()));
  }
  // The bytes go into a new file first; what is checked is exactly what takes the place.
  const fs::path part = CreateNewFile(folder, ".xmb");
  try {
    ReplaceFileContent(part, bytes);
    SettingsTables tables;
    // The new file is checked, not `package`, so a source that changes after ReadPackageFile
    // cannot slip past.
    PackageVersions versions = CheckInto(part, key, tables);
    // `vet` sees the fully loaded tables and refuses by throwing.
    if (vet) vet(tables);
    // The current copy is saved only when it is a regular file, and before the move.
    if (fs::is_regular_file(target, ec)) {
      ReplaceFileContent(PreviousPackagePath(target), ReadFileBytes(target));
    }
    MoveFileOver(part, target);
    return versions;
  } catch (...) {
    // On any failure the new file is removed with errors ignored, and the exception passes on
    // unchanged.
    fs::remove(part, ec);
    throw;
  }
}

PackageVersions RestorePreviousPackage(std::string_view key, const fs::path& target) {
  const fs::path previous = PreviousPackagePath(target);
  std::error_code ec;
  // symlink_status means a symbolic link with the previous copy's name does not count as one.
  if (!fs::is_regular_file(fs::symlink_status(previous, ec))) {
    throw IoError("Nema prethodnog paketa postavki za vraćanje (" + previous.string() + ")");
  }
  // The previous copy is checked before anything is renamed, so a bad one leaves both files as
  // they are.
  PackageVersions versions = CheckSettingsPackage(previous, key);
  const bool has_current = fs::exists(fs::symlink_status(target, ec));
  // With a current package, RENAME_EXCHANGE swaps the two names in one step, so the replaced
  // package becomes the previous one. Without one, a plain rename moves the previous copy into
  // place.
  const int swapped = has_current ? ::renameat2(AT_FDCWD, previous.c_str(), AT_FDCWD,
                                                target.c_str(), RENAME_EXCHANGE)
                                  : ::rename(previous.c_str(), target.c_str());
  if (swapped != 0) {
    throw IoError("Prethodni paket postavki se ne može vratiti (" + target.string() + "): " +
                  SystemErrorText(errno));
  }
  return versions;
}

}  // namespace kalvo
