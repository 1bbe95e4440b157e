/*
 * Reads INI files into a map whose keys are lower-cased, with later files overriding earlier keys.
 * LoadConfig merges the system file, then the user's file, then $KALVO_CONFIG. The file also picks
 * the settings package and the package key, each by a fixed order of sources. The comparison
 * limits are parsed from settings, and a bad value throws an Error written in Croatian.
 */
#include "common/config.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "common/errors.h"

namespace kalvo {
namespace {

// Space, tab, CR and LF go from both ends of an INI line, key and value; other control characters
// stay part of them (common/ sits below text/TrimBlanks, which would remove them too).
std::string TrimIniBlanks(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  // A line of only blanks becomes empty.
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string Lower(std::string s) {
  // Bytes are cast to unsigned char because std::tolower is undefined for negative values.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

void Config::MergeFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  // A missing or unreadable file adds nothing and raises no error.
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    std::string t = TrimIniBlanks(line);
    // The test runs after trimming, so indented comments and headers are skipped too.
    if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') continue;
    // The first '=' splits the line: "a = b=c" gives key "a" and value "b=c".
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    Set(TrimIniBlanks(t.substr(0, eq)), TrimIniBlanks(t.substr(eq + 1)));
  }
}

void Config::Set(const std::string& key, const std::string& value) {
  // Setting a key again replaces its value; "Key" and "KEY" name the same entry.
  values_[Lower(key)] = value;
}

std::optional<std::string> Config::Find(const std::string& key) const {
  auto it = values_.find(Lower(key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string Config::Get(const std::string& key, const std::string& fallback) const {
  return Find(key).value_or(fallback);
}

std::filesystem::path UserConfigPath() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "kalvo" / "kalvo.ini";
  }
  const char* home = std::getenv("HOME");
  // Without HOME, the path is relative to the current folder.
  return std::filesystem::path(home ? home : ".") / ".config" / "kalvo" / "kalvo.ini";
}

std::filesystem::path UserPackagePath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "kalvo" / "kalvo.xmb";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".local" / "share" / "kalvo" / "kalvo.xmb";
}

PackageChoice FindSettingsPackage(const std::optional<std::string>& explicit_path,
                                  const Config& config,
                                  const std::filesystem::path& data_folder) {
  // An explicit but empty path falls through to the setting.
  if (explicit_path && !explicit_path->empty()) return {*explicit_path, "--settings"};
  if (std::string setting = config.Get("SettingsPackage"); !setting.empty()) {
    return {setting, "postavka SettingsPackage"};
  }
  std::error_code ec;
  // An error while checking the file counts as no user copy, and the program's package is used.
  if (std::filesystem::path user = UserPackagePath(); std::filesystem::is_regular_file(user, ec)) {
    return {user, "korisnička kopija"};
  }
  return {data_folder / "kalvo.xmb", "paket programa"};
}

Config LoadConfig(const InstallLayout& layout) {
  Config config;
  config.MergeFile(layout.system_config);
  config.MergeFile(UserConfigPath());
  // This file is read last, so its keys win; an empty variable is ignored.
  if (const char* extra = std::getenv("KALVO_CONFIG"); extra && *extra) config.MergeFile(extra);
  return config;
}

std::string PackageKey(const Config& config) {
  // A non-empty environment value overrides the configuration; an empty PackageKey setting gives
  // the default.
  if (const char* env = std::getenv("KALVO_PACKAGE_KEY"); env && *env) return env;
  std::string key = config.Get("PackageKey");
  return key.empty() ? kDefaultPackageKey : key;
}

std::optional<double> ParseCompareLimit(const std::string& text) {
  int digits = 0;
  bool separator = false;
  std::string number;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
      number += c;
    } else if ((c == '.' || c == ',') && !separator && digits > 0) {
      separator = true;
      number += '.';
    } else {
      return std::nullopt;
    }
  }
  // The 15-digit limit counts the decimals too; "12." is refused.
  if (digits == 0 || digits > 15 || number.back() == '.') return std::nullopt;
  return std::strtod(number.c_str(), nullptr);
}

namespace {

double CompareLimitSetting(const Config& config, const std::string& key, double fallback) {
  const std::optional<std::string> text = config.Find(key);
  // A setting that is absent or empty gives the fallback without an error.
  if (!text || text->empty()) return fallback;
  const std::optional<double> value = ParseCompareLimit(*text);
  if (!value) {
    throw Error("Postavka " + key + " nije broj (na primjer " + key + "=" +
                (fallback == kDefaultCompareThresholdPercent ? "50" : "10000") + "): " + *text);
  }
  return *value;
}

}  // namespace

double CompareThresholdPercent(const Config& config) {
  return CompareLimitSetting(config, "CompareThresholdPercent", kDefaultCompareThresholdPercent);
}

double CompareMinAmount(const Config& config) {
  return CompareLimitSetting(config, "CompareMinAmount", kDefaultCompareMinAmount);
}

}  // namespace kalvo
