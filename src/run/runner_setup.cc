// Steps 1-9 of a run: from the reset to the two open workbooks.
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <optional>
#include <system_error>

#include "common/errors.h"
#include "common/folders.h"
#include "marks/earlier_marks.h"
#include "report/report_assembly.h"
#include "run/run_view.h"
#include "run/runner.h"
#include "settings/package_loader.h"
#include "text/new_file.h"

namespace kalvo {

namespace fs = std::filesystem;

namespace {

// "yyyymmdd-hhnnss" of the local time.
std::string TimeStamp(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// A folder as the run shows it: with its trailing separator.
std::string FolderText(const fs::path& folder) {
  std::string text = folder.string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

// Creates `folder` when missing; false when it cannot be made or is not a folder. A link in its
// place is taken only when the user made it: one planted by another user in a shared output
// folder would send the run's logs where that user chose.
bool MakeFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directory(folder, ec);
  struct stat entry {};
  if (::lstat(folder.c_str(), &entry) != 0) return false;
  if (S_ISLNK(entry.st_mode) && entry.st_uid != ::getuid()) return false;
  return fs::is_directory(folder, ec);
}

}  // namespace

void Runner::Reset() {
  output_path_ = fs::absolute(request_.output_path);
  output_folder_ = output_path_.parent_path();
  state_.marks.Clear();
  view_.ShowPaths("", "", "");
  channel_.ZeroProgress();
  view_.ShowLogPage();
  state_.log.Clear();
  view_.ClearReportText();
  view_.ClearXmlText();
}

bool Runner::MakeLogFolder() {
  const std::string& type = request_.report_type;
  const std::string stamp = TimeStamp(std::time(nullptr));
  for (const fs::path& folder :
       {output_folder_ / "logs", output_folder_ / "logs" / (stamp + type)}) {
    if (!MakeFolder(folder)) {
      out_.AddLogLine("Greška kod kreiranja mape:" + FolderText(folder), kLogDarkRed);
      out_.AddLogLine("Provjerite prava pristupa s administratorom!", kLogDarkRed);
      return false;
    }
  }
  log_folder_ = output_folder_ / "logs" / (stamp + type);
  outcome_.log_folder = log_folder_;
  return true;
}

// An output path that names anything but a file (a folder, a device) can never take the report:
// writing into a device would pass for a saved report, and the clean-up of a failed run must not
// remove a folder.
bool Runner::TestOutputPath() {
  try {
    std::error_code ec;
    const fs::file_status status = fs::status(output_path_, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      throw IoError("Izlazna putanja nije datoteka: " + output_path_.string());
    }
    // The report's own name must take a file (a name too long fails here) and the folder a new
    // file (the report is saved under a new name first). Both are made new, never through an
    // entry another user planted; an entry at the report's name is replaced at the end.
    RemoveDeadNewFiles(output_folder_);
    if (!fs::exists(fs::symlink_status(output_path_, ec))) {
      CreateNewFileAt(output_path_);
      fs::remove(output_path_, ec);
    }
    fs::remove(CreateNewFile(output_folder_), ec);
  } catch (const std::exception&) {
    out_.AddLogLine("Greška kod kreiranja datoteke:" + output_path_.string(), kLogDarkRed);
    out_.AddLogLine("Provjerite prava pristupa s administratorom!", kLogDarkRed);
    return false;
  }
  return true;
}

bool Runner::OpenWorkingDatabase() {
  WorkingDatabase& database = state_.database;
  database.Disconnect();
  const fs::path database_path =
      request_.database_path.empty() ? WorkingDatabasePath() : request_.database_path;
  out_.AddLogLine(database_path.string(), kLogBlack);
  if (state_.created_database != database_path) {
    std::string message;
    if (!database.CreateWorkingDatabase(database_path, &message)) {
      out_.AddLogLine("Greška kod kreiranja privremene baze podataka!", kLogDarkRed);
      out_.AddLogLine(message, kLogDarkRed);
      return false;
    }
    state_.created_database = database_path;
  }
  database.Connect(database_path);
  database.set_check_timeout(request_.check_timeout);
  // Checks must never see the rows of an earlier run: a table that cannot be emptied ends the run.
  for (const char* statement : {"delete from vars", "delete from all_vars"}) {
    std::string message;
    if (!database.ExecNonQuery(statement, &message)) throw DatabaseError(message);
  }
  inserts_ = database.PrepareInserts();
  return true;
}

// The controls stay disabled until the run ends. A package that fails to load has been reported
// by the loader, which enabled the controls again.
bool Runner::LoadSettings() {
  out_.AddLogLine("Učitavanje postavki...", kLogBlack);
  view_.EnableControls(false);
  SettingsTables& settings = state_.settings;
  if (!settings.loaded()) {
    PackageLoadResult loaded =
        LoadSettingsPackage(request_.package_key, request_.package_path, settings, channel_);
    if (!loaded.ok) return false;
  }
  out_.ShowStatus("Postavke učitane");
  return true;
}

void Runner::LogTemplateVersions() {
  MetaTable meta = state_.settings.Meta();
  out_.AddLogLine(kSeparatorLine, kLogBlack);
  out_.AddLogLine("Verzije predložaka:", kLogBlack);
  out_.AppendLogText(" XLS " + meta.xls_ver(), kLogBlack);
  out_.AppendLogText(" XSD " + meta.t_xsd(), kLogBlack);
  out_.AppendLogText(" XSD " + meta.g_xsd(), kLogBlack);
  out_.AppendLogText(" Provjere " + meta.check_ver(), kLogBlack);
  out_.AddLogLine(kSeparatorLine, kLogBlack);
}

bool Runner::LoadTemplate() {
  const std::string name = TemplateFileName(request_.report_type);
  out_.AddLogLine("Učitavanje " + name + "...", kLogBlack);
  std::optional<std::string> template_text = state_.settings.Container().FileContent(name);
  if (!template_text) {
    out_.AddLogLine("GREŠKA: Neprepoznat tip izvještaja!", kLogDarkRed);
    view_.EnableControls(true);
    return false;
  }
  report_ = ReportText(*template_text);
  out_.AppendLogText("OK", kLogBlack);
  return true;
}

// The instances of the earlier run are let go first.
bool Runner::OpenWorkbooks() {
  out_.AddLogLine("Pokretanje Excela...", kLogBlack);
  state_.fin.reset();
  state_.dod.reset();
  const std::pair<const fs::path*, std::unique_ptr<Spreadsheet>*> books[] = {
      {&request_.fin_path, &state_.fin}, {&request_.dod_path, &state_.dod}};
  for (const auto& [path, instance] : books) {
    try {
      if (request_.spreadsheets == nullptr) throw SpreadsheetError("nema aplikacije za tablice");
      *instance = request_.spreadsheets->Open(*path);
      // A workbook saved after an earlier run carries that run's marks; only this run's may
      // remain, so a red cell always means a current error.
      ClearEarlierMarks(**instance);
    } catch (const std::exception& e) {
      out_.AddLogLine("Greška kod otvaranja Excel-a (" + path->filename().string() +
                          "):" + ErrorTypeName(e) + ":" + e.what(),
                      kLogDarkRed);
      view_.EnableControls(true);
      return false;
    }
    out_.AddLogLine((path == &request_.fin_path ? "Financijski podaci [FIN]:"
                                                : "Dodatni podaci [DOD]:") +
                        path->string(),
                    kLogBlack);
  }
  return true;
}

}  // namespace kalvo
