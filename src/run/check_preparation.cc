#include "run/check_preparation.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "common/errors.h"
#include "common/folders.h"
#include "common/system_error_text.h"
#include "settings/settings_tables.h"
#include "text/trim.h"

namespace kalvo {

namespace fs = std::filesystem;

namespace {

// A new private folder in TempFolder(), removed with everything in it when this goes.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (TempFolder() / "provjera-paketa-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw IoError("Privremena mapa za provjeru paketa se ne može napraviti: " +
                    SystemErrorText(errno));
    }
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Whether a run of some report type runs this check: its type is a scalar ("") or a line check
// ("LINE1") and its report type empty, "T" or "G" (the check phase passes over the others).
bool RunsInAReport(const ChecksTable& checks) {
  const std::string type = Trimmed(checks.check_type());
  const std::string gt = checks.gt();
  return (type.empty() || type == "LINE1") && (gt.empty() || gt == "T" || gt == "G");
}

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  return std::string(Trimmed(text));
}

}  // namespace

std::vector<UnpreparedCheck> PrepareCheckQueries(SettingsTables& tables,
                                                 const DatabaseCredentials& credentials) {
  const ScratchFolder folder;
  std::vector<UnpreparedCheck> unprepared;
  {
    WorkingDatabase database(credentials);
    std::string message;
    if (!database.CreateWorkingDatabase(folder.path() / "provjera.fdb", &message)) {
      throw DatabaseError("Privremena baza za provjeru paketa se ne može napraviti: " + message);
    }
    database.Connect(folder.path() / "provjera.fdb");
    ChecksTable checks = tables.Checks();
    for (checks.First(); !checks.Eof(); checks.Next()) {
      if (!RunsInAReport(checks) || database.PrepareCheck(checks.sql_text(), &message)) continue;
      std::string description(Trimmed(checks.descr()));
      if (description.empty()) description = std::string(Trimmed(checks.formula()));
      unprepared.push_back({OneLine(description), OneLine(message)});
    }
    database.Disconnect();
  }
  return unprepared;
}

std::string DescribeUnpreparedChecks(const std::vector<UnpreparedCheck>& checks) {
  std::string text;
  for (const UnpreparedCheck& check : checks) {
    text += "  " + check.description + ": " + check.message + "\n";
  }
  return text;
}

}  // namespace kalvo
