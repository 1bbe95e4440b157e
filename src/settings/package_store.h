// Opening a whole settings package in memory, checking one before it is used, taking one in as
// the user's own copy (the copy it replaces kept as the previous one), and taking the previous
// one back.
#ifndef KALVO_SETTINGS_PACKAGE_STORE_H_
#define KALVO_SETTINGS_PACKAGE_STORE_H_

#include <cstdint>
#include <filesystem>
#include <functional>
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

// The largest package taken in (far above any real one); a larger file is refused unread.
inline constexpr std::uintmax_t kMaxPackageBytes = std::uintmax_t{64} << 20;

// The bytes of a package file that is to be taken in. Refuses, before reading anything, what is
// not a regular file (a folder, a FIFO, a device: opening one never blocks) and a file larger
// than kMaxPackageBytes. Throws IoError with a Croatian message.
std::string ReadPackageFile(const std::filesystem::path& package);

// Decides about a package whose tables have loaded, before it is taken in: returns to take it
// in, throws (an Error with the reason) to refuse it.
using PackageVetting = std::function<void(SettingsTables& tables)>;

// Where the package that `target` replaced is kept: "kalvo-prethodni.xmb" beside it.
std::filesystem::path PreviousPackagePath(const std::filesystem::path& target);

// Takes `package` in as `target` (the user's copy). Its bytes are read once (ReadPackageFile)
// into a new file beside `target`, and that file is checked (CheckSettingsPackage) and given to
// `vet` (when set); only then is the package `target` held until now kept as
// PreviousPackagePath(target) and the new file renamed over `target`. A refused package leaves
// `target` and the previous copy as they were, and nothing beside them. Missing folders are
// created. Returns the versions. Throws what ReadPackageFile, CheckSettingsPackage and `vet`
// throw, and IoError when a file cannot be written.
PackageVersions InstallSettingsPackage(const std::filesystem::path& package, std::string_view key,
                                       const std::filesystem::path& target,
                                       const PackageVetting& vet = {});

// Takes the previous package back: checks PreviousPackagePath(target) and swaps it with `target`
// in one step, so the package it replaces becomes the previous one (a second restore undoes the
// first). Returns the versions of the package now in use. Throws IoError when there is no
// previous package, and what CheckSettingsPackage throws (both files then stay as they are).
PackageVersions RestorePreviousPackage(std::string_view key, const std::filesystem::path& target);

}  // namespace kalvo

#endif  // KALVO_SETTINGS_PACKAGE_STORE_H_
