// Loading the settings package: deciphering kalvo.xmb, reading its container, and unpacking each
// settings table from its container row into its in-memory table, once per program run.
//
// Nothing plain is written to disk: the package is deciphered into memory and each archive is
// read in memory, so no plain container, archive or member file ever lies in a folder.
#ifndef KALVO_SETTINGS_PACKAGE_LOADER_H_
#define KALVO_SETTINGS_PACKAGE_LOADER_H_

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "settings/load_observer.h"
#include "settings/settings_tables.h"

namespace kalvo {

// One settings table of the container: its row name, where it is loaded, and the status text
// shown once it is loaded.
struct SettingsTableRow {
  std::string_view filename;
  MemTable SettingsTables::*table;
  TXMLDataset SettingsTables::*loader;
  std::string_view status;
};

// The seven settings tables in loading order: "template.mem" ("Postavke 2"), "dtypes.mem",
// "avars.mem", "checks.mem", "meta.mem" ("Postavke 7"), "lineitem.mem", "remove.mem".
std::span<const SettingsTableRow> SettingsTableRows();

// The one member of every settings-table archive.
inline constexpr char kArchiveMember[] = "file.xxx";

struct PackageLoadResult {
  bool ok = true;
  std::string message;  // the error's message when !ok
};

// Loads the package at `package` (enciphered with `key`) into `tables` unless already loaded. A
// package that cannot be read or deciphered is a failed result; an error in a settings table
// clears the tables and propagates. Status texts and order: docs/CONTRACTS.md.
[[nodiscard]] PackageLoadResult LoadSettingsPackage(std::string_view key,
                                                    const std::filesystem::path& package,
                                                    SettingsTables& tables, LoadObserver& observer);

// Unpacks the archive `archive` (the bytes of a container row) and loads its member packet into
// the loader's table, replacing what it held. Errors (PacketError for a bad archive, the loader's
// errors for a bad packet) propagate.
void LoadTableFromArchive(TXMLDataset& loader, std::string_view archive);

// The bytes of the member "file.xxx" of the ZIP archive `archive`, read in memory (stored or
// deflated). Other members are ignored; no member name ever becomes a path. Throws PacketError
// when the bytes are not a ZIP archive, the member is missing, or it cannot be inflated.
std::string ExtractArchive(std::string_view archive);

// Overwrites the file with 3,000,000 bytes of "abcdefghij" repeated, from its start, and closes
// it; the caller deletes it. Throws IoError when the file cannot be written.
void WipeFile(const std::filesystem::path& path);

// A short name made from a local time: day + hour + 1 (at least 2 hex digits), minute + 1
// (2), second + 1 (2), millisecond + 1 (3), in upper-case hexadecimal. The 5th at 14:07:09.250
// gives "14080A0FB".
std::string TimeStampName(int day, int hour, int minute, int second, int millisecond);
// The same for the current local time.
std::string TimeStampName();

}  // namespace kalvo

#endif  // KALVO_SETTINGS_PACKAGE_LOADER_H_
