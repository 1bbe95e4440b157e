/*
 * Keeps a run's schema files in step: the constructor empties a private folder under the run
 * folder, Write copies one schema into the given folders and that private folder, and
 * ValidationPath names the private copy. Names must pass IsPlainFileName before any path is built
 * from them, so a name cannot bring a folder part into the joined paths.
 */
#include "run/schema_files.h"

#include <optional>
#include <system_error>

#include "common/folders.h"
#include "common/run_folder.h"
#include "common/log_color.h"
#include "common/run_output.h"
#include "settings/settings_tables.h"
#include "text/text_file.h"

namespace kalvo {

namespace fs = std::filesystem;

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The character set is built with an explicit length of 3 so that it includes the NUL byte; a
  // plain literal would end at it. Example: "x/y" and "a\\b" fail, "schema.xsd" passes.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

SchemaFiles::SchemaFiles(SettingsTables& settings, fs::path output_folder)
    : settings_(settings),
      output_folder_(std::move(output_folder)),
      private_folder_(RunFolder() / "xsd") {
  EnsurePrivateFolder(private_folder_);
  std::error_code ec;
  // Errors go into ec instead of being thrown: a folder that cannot be listed gives an empty loop,
  // and an entry that cannot be removed is left in place.
  for (const auto& entry : fs::directory_iterator(private_folder_, ec)) {
    fs::remove_all(entry.path(), ec);
  }
}

void SchemaFiles::Write(const std::string& name, std::initializer_list<fs::path> folders,
                        RunOutput& out) {
  if (name.empty()) return;
  if (!IsPlainFileName(name)) {
    out.AddLogLine("GREŠKA: naziv datoteke sheme nije ispravan (dozvoljen je samo naziv datoteke, "
                   "bez mape): " + name,
                   kLogDarkRed);
    return;
  }
  std::optional<std::string> content = settings_.Container().FileContent(name);
  if (content) {
    // The text is split and rejoined so that every line ends in CR LF, including the last one.
    const std::string bytes = JoinCrLf(SplitLines(*content));
    for (const auto& folder : folders) WriteFileBytes(folder / name, bytes);
    WriteFileBytes(private_folder_ / name, bytes);
    return;
  }
  // Without a row, the report folder's file from an earlier run, if it is a regular file, becomes
  // the validator's copy; with neither, the private folder has no file of that name.
  std::error_code ec;
  if (fs::is_regular_file(output_folder_ / name, ec)) {
    WriteFileBytes(private_folder_ / name, ReadFileBytes(output_folder_ / name));
  }
}

fs::path SchemaFiles::ValidationPath(const std::string& name) const {
  if (!IsPlainFileName(name)) return {};
  return private_folder_ / name;
}

}  // namespace kalvo
