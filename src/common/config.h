// Configuration values from INI files. The program's own kalvo.ini (beside the program) gives the
// defaults; the user's ~/.config/kalvo/kalvo.ini overrides them. Nothing is ever written back.
#ifndef KALVO_COMMON_CONFIG_H_
#define KALVO_COMMON_CONFIG_H_

#include <filesystem>
#include <map>
#include <optional>
#include <string>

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

// The program's configuration: kalvo.ini in `program_folder`, then the user's file
// ($XDG_CONFIG_HOME or ~/.config)/kalvo/kalvo.ini. KALVO_CONFIG names one more file read last.
Config LoadConfig(const std::filesystem::path& program_folder);

// The user's configuration file path (it may not exist).
std::filesystem::path UserConfigPath();

// The settings package key: KALVO_PACKAGE_KEY from the environment, else PackageKey from the
// configuration, else the format's default.
std::string PackageKey(const Config& config);

inline constexpr char kDefaultPackageKey[] = "Kv7pQ2xZ9";

}  // namespace kalvo

#endif  // KALVO_COMMON_CONFIG_H_
