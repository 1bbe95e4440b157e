// The "Postavke" dialog: the company name and institution code, and the settings package (its
// versions, and taking in a new one).
#ifndef KALVO_APP_GUI_SETTINGS_DIALOG_H_
#define KALVO_APP_GUI_SETTINGS_DIALOG_H_

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/gui/startup.h"
#include "run/check_preparation.h"

class QWidget;

namespace kalvo {

struct SettingsTables;

// The institution code is 3 to 6 digits; the dialog says so while another value is typed.
inline constexpr char kInstitutionCodeHint[] = "Šifra ustanove ima od 3 do 6 znamenki.";
bool ValidInstitutionCode(const QString& code);

// The settings package as the dialog shows it and where it takes a new one in.
struct PackageSettings {
  std::filesystem::path current;    // the package a run uses now
  std::string origin;               // why (FindSettingsPackage)
  std::string key;                  // the package key
  std::filesystem::path user_copy;  // where a new package goes (UserPackagePath())
  bool setting_wins = false;        // SettingsPackage is set: it stays the package runs use
  // Asks for a package file; nothing when cancelled.
  std::function<std::optional<QString>()> choose_file;
  // Called once a new package has been taken in or the previous one taken back.
  std::function<void()> package_changed;
  // Prepares every check's SQL of a new package (PrepareCheckQueries); unset: not vetted.
  std::function<std::vector<UnpreparedCheck>(SettingsTables&)> prepare_checks;
  // Asks whether to take in a package whose checks (listed) do not prepare; unset: the dialog
  // asks with a yes/no question.
  std::function<bool(const QString& checks)> confirm_unprepared;
};

// The package settings of the window's configuration; `data_folder` holds the shipped package.
// prepare_checks prepares on a scratch database with the configuration's credentials;
// choose_file, package_changed and confirm_unprepared are left for the caller.
PackageSettings CurrentPackageSettings(const Config& config,
                                       const std::filesystem::path& data_folder);

// Shows the dialog with `current` filled in. "Preuzmi novi paket..." asks for a package file,
// checks it (deciphered and loaded in memory, every check's SQL prepared; checks that do not
// prepare are listed and the user asked whether to take it in anyway) and only then replaces the
// user's copy, keeping the replaced one as the previous package; "Vrati prethodni paket" takes
// that one back. The dialog shows the versions of the package in use, or why a chosen one was
// refused. The company values entered (trimmed) when the user confirms with a company name and a
// valid code; nothing when cancelled.
std::optional<CompanyConfig> EditCompanyConfig(QWidget* parent, const CompanyConfig& current,
                                               PackageSettings package);

}  // namespace kalvo

#endif  // KALVO_APP_GUI_SETTINGS_DIALOG_H_
