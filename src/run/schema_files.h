// The schema files of a run: written from the settings container into the log folder and the
// report's folder, and into a private folder from which the validator reads them, so that what
// is validated against is exactly what the package holds (no file of a shared folder can be
// swapped in between writing and reading).
#ifndef KALVO_RUN_SCHEMA_FILES_H_
#define KALVO_RUN_SCHEMA_FILES_H_

#include <filesystem>
#include <initializer_list>
#include <string>

namespace kalvo {

class RunOutput;
struct SettingsTables;

// True when `name` is a plain file name: not empty, no folder part ("/" or "\"), not "." or "..",
// no NUL.
bool IsPlainFileName(const std::string& name);

class SchemaFiles {
 public:
  // Empties (or creates) the private folder RunFolder()/"xsd", this run's own. `output_folder` is the report's
  // folder, where an earlier run may have left a schema file the package no longer holds.
  SchemaFiles(SettingsTables& settings, std::filesystem::path output_folder);

  // Writes the container row whose filename is exactly `name` into each of `folders` and into the
  // private folder: its text with every line break as CR LF and one after the last line, the
  // bytes otherwise unchanged. Without such a row nothing is written to `folders`, and the file
  // of that name in the report's folder, if any, is what the validator gets. A name that is not a
  // plain file name is refused with a dark-red log line and written nowhere. Throws IoError when
  // a file cannot be written.
  void Write(const std::string& name, std::initializer_list<std::filesystem::path> folders,
             RunOutput& out);

  // Where the validator reads schema `name` (private folder + name); empty for a refused name.
  std::filesystem::path ValidationPath(const std::string& name) const;

 private:
  SettingsTables& settings_;
  std::filesystem::path output_folder_;
  std::filesystem::path private_folder_;
};

}  // namespace kalvo

#endif  // KALVO_RUN_SCHEMA_FILES_H_
