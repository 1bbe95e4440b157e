#include "settings/package_store.h"

#include <unistd.h>

#include <system_error>

#include "common/errors.h"
#include "settings/cipher_file.h"
#include "settings/package_loader.h"
#include "text/text_file.h"

namespace kalvo {
namespace fs = std::filesystem;
namespace {

// True when the bytes begin like a data packet: control characters, then "<?xml ".
bool LooksLikePacket(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 14) ++i;
  if (bytes.size() - i < 6) return false;
  std::string head(bytes.substr(i, 6));
  for (char& c : head) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return head == "<?xml ";
}

}  // namespace

void OpenPackage(const fs::path& package, std::string_view key, SettingsTables& tables) {
  std::error_code ec;
  if (!fs::exists(package, ec)) throw IoError("Paket ne postoji: " + package.string());
  std::string plain = DecipherFileToMemory(key, package);
  if (!LooksLikePacket(plain)) {
    throw PacketError("Paket se ne može dešifrirati: pogrešan ključ ili oštećen paket (" +
                      package.string() + ")");
  }
  try {
    tables.XMLDataset1.LoadPacketFromStream(plain);
    tables.kbmMemTable1.FieldIndex("filename");
    tables.kbmMemTable1.FieldIndex("content");
  } catch (const Error& e) {
    throw PacketError("Oštećen paket (" + package.string() + "): " + e.what());
  }
  ContainerTable container = tables.Container();
  for (const SettingsTableRow& row : SettingsTableRows()) {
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

PackageVersions CheckSettingsPackage(const fs::path& package, std::string_view key) {
  SettingsTables tables;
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
  if (meta.Eof()) throw PacketError("Tablica meta.mem u paketu je prazna (" + package.string() + ")");
  return {meta.xls_ver(), meta.t_xsd(), meta.g_xsd(), meta.check_ver()};
}

PackageVersions InstallSettingsPackage(const fs::path& package, std::string_view key,
                                       const fs::path& target) {
  PackageVersions versions = CheckSettingsPackage(package, key);
  const std::string bytes = ReadFileBytes(package);
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  const fs::path part = target.parent_path() /
                        ("." + target.filename().string() + ".novi-" + std::to_string(getpid()));
  try {
    WriteFileBytes(part, bytes);
  } catch (const Error&) {
    fs::remove(part, ec);
    throw;
  }
  try {
    // The copy itself is checked too: the file may have changed after the first check.
    versions = CheckSettingsPackage(part, key);
  } catch (const Error&) {
    fs::remove(part, ec);
    throw IoError("Paket postavki se promijenio dok se preuzimao: " + package.string());
  }
  fs::rename(part, target, ec);
  if (ec) {
    fs::remove(part, ec);
    throw IoError("Ne mogu zamijeniti paket postavki " + target.string());
  }
  return versions;
}

}  // namespace kalvo
