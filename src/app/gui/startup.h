// Start-up pieces of the window that need no widgets: the caption with its version and the
// configuration values that describe the company. (The command-line switches are RunOptions'.)
#ifndef KALVO_APP_GUI_STARTUP_H_
#define KALVO_APP_GUI_STARTUP_H_

#include <QString>
#include <QStringList>
#include <filesystem>

#include "common/config.h"

namespace kalvo {

// "Kalvo " + the program's version (5.00): the title when no "_version.txt" says otherwise.
QString DefaultWindowTitle();

// WindowTitle: "Kalvo " + the program's version (5.00); when `folder` holds "_version.txt", its
// first line (Windows-1250) with every "tpl_" removed replaces every occurrence of the version.
// Throws IoError when the file exists but cannot be read or has no line.
QString ReadWindowTitle(const std::filesystem::path& folder);

// The window caption: title + " [" + company + "]".
QString WindowCaption(const QString& title, const QString& company);

// CompanyName and InstitutionCode from the configuration (trimmed; empty when missing).
struct CompanyConfig {
  QString company_name;
  QString institution_code;
  bool Complete() const { return !company_name.isEmpty() && !institution_code.isEmpty(); }
};
CompanyConfig ReadCompanyConfig(const Config& config);

// The plain message shown when CompanyName or InstitutionCode is missing (empty when complete).
QString MissingCompanyConfigMessage(const CompanyConfig& company,
                                    const std::filesystem::path& user_config);

// Writes the two values into the user's configuration file at `path`, keeping every other line
// of it; missing folders are created. Throws IoError when the file cannot be written.
void WriteCompanyConfig(const std::filesystem::path& path, const CompanyConfig& company);

}  // namespace kalvo

#endif  // KALVO_APP_GUI_STARTUP_H_
