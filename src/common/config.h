// Configuration values from INI files. The system's kalvo.ini (/etc/kalvo, or beside the program
// in a build folder) gives the defaults; the user's ~/.config/kalvo/kalvo.ini overrides them.
// Nothing is ever written back. Also where the settings package is looked for.
#ifndef KALVO_COMMON_CONFIG_H_
#define KALVO_COMMON_CONFIG_H_

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "common/folders.h"

namespace kalvo {

class Config {
 public:
  // Reads `path` if it exists; keys from it replace keys read before. Lines are "key=value";
  // "[section]" headers, blank lines and lines starting with ';' or '#' are ignored. Keys are
  // compared without regard to letter case; values are trimmed.
  void MergeFile(const std::filesystem::path& path);

  // Sets one value (tests, command-line overrides).
  void Set(const std::string& key, const std::string& value);

  // The value of `key` (case-insensitive); std::nullopt when no file sets it. Get gives
  // `fallback` instead.
  std::optional<std::string> Find(const std::string& key) const;
  std::string Get(const std::string& key, const std::string& fallback = "") const;

 private:
  std::map<std::string, std::string> values_;  // lower-case key -> value
};

// The program's configuration: the system file of `layout` (layout.system_config), then the
// user's file ($XDG_CONFIG_HOME or ~/.config)/kalvo/kalvo.ini. KALVO_CONFIG names one more file
// read last.
Config LoadConfig(const InstallLayout& layout);

// The user's configuration file path (it may not exist).
std::filesystem::path UserConfigPath();

// The user's copy of the settings package: ($XDG_DATA_HOME or ~/.local/share)/kalvo/kalvo.xmb
// (it may not exist).
std::filesystem::path UserPackagePath();

// The settings package a run uses and why it was chosen.
struct PackageChoice {
  std::filesystem::path path;
  std::string origin;  // how it was found, for people: "--settings", "SettingsPackage", ...
};

// The settings package: `explicit_path` (--settings) when given, else the setting
// SettingsPackage, else the user's copy when it exists, else kalvo.xmb in `data_folder`.
// An explicit choice is kept even when the file is missing (the run then says so).
PackageChoice FindSettingsPackage(const std::optional<std::string>& explicit_path,
                                  const Config& config,
                                  const std::filesystem::path& data_folder);

// The settings package key: KALVO_PACKAGE_KEY from the environment, else PackageKey from the
// configuration, else the format's default.
std::string PackageKey(const Config& config);

inline constexpr char kDefaultPackageKey[] = "Kv7pQ2xZ9";

// A limit of the report comparison as written in a setting or an option: digits with at most one
// "." or "," before decimals ("50", "12,5"); nullopt for anything else (a sign, blanks inside,
// more than 15 digits).
std::optional<double> ParseCompareLimit(const std::string& text);

// The comparison's limits: a change is flagged above both CompareThresholdPercent (percent of the
// previous value, default 50) and CompareMinAmount (default 10000). Throws Error naming the
// setting, in Croatian, when it is set to something ParseCompareLimit refuses.
inline constexpr double kDefaultCompareThresholdPercent = 50;
inline constexpr double kDefaultCompareMinAmount = 10000;
double CompareThresholdPercent(const Config& config);
double CompareMinAmount(const Config& config);

}  // namespace kalvo

#endif  // KALVO_COMMON_CONFIG_H_
