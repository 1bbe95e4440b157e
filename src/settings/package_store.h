// Opening a whole settings package in memory, checking one before it is used, and taking one in
// as the user's own copy.
#ifndef KALVO_SETTINGS_PACKAGE_STORE_H_
#define KALVO_SETTINGS_PACKAGE_STORE_H_

#include <filesystem>
#include <string>
#include <string_view>

#include "settings/settings_tables.h"

namespace kalvo {

// Deciphers the package and loads its container and every settings table it holds into
// `tables`. Throws IoError for a missing or unreadable package, PacketError "... pogrešan ključ
// ili oštećen paket ..." when the deciphered bytes are not a packet, and PacketError naming the
// container or the table for a damaged one.
void OpenPackage(const std::filesystem::path& package, std::string_view key,
                 SettingsTables& tables);

// The versions a package holds (meta.mem): the workbook templates, the two schemas, the checks.
struct PackageVersions {
  std::string xls_ver;
  std::string t_xsd;
  std::string g_xsd;
  std::string check_ver;
};

// The versions for people, one "  <what> (<column>): <value>" line each.
std::string DescribeVersions(const PackageVersions& versions);

// Checks that `package` can serve a run: it deciphers with `key`, and its container and all seven
// settings tables load in memory (nothing plain is written). Returns its versions. Throws what
// OpenPackage throws, and PacketError when a settings table is missing or meta.mem has no row.
PackageVersions CheckSettingsPackage(const std::filesystem::path& package, std::string_view key);

// Takes `package` in as `target` (the user's copy): checks it first, then writes a copy beside
// `target` and renames it over `target`, so a broken or wrong-key package never replaces a
// working one and a half-written file never stands in its place. Missing folders are created.
// Returns the versions. Throws what CheckSettingsPackage throws, and IoError when the copy cannot
// be written (`target` is then unchanged).
PackageVersions InstallSettingsPackage(const std::filesystem::path& package, std::string_view key,
                                       const std::filesystem::path& target);

}  // namespace kalvo

#endif  // KALVO_SETTINGS_PACKAGE_STORE_H_
