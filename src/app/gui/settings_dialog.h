// The small dialog in which the user sets CompanyName and InstitutionCode.
#ifndef KALVO_APP_GUI_SETTINGS_DIALOG_H_
#define KALVO_APP_GUI_SETTINGS_DIALOG_H_

#include <optional>

#include "app/gui/startup.h"

class QWidget;

namespace kalvo {

// The institution code is 3 to 6 digits; the dialog says so while another value is typed.
inline constexpr char kInstitutionCodeHint[] = "Šifra ustanove ima od 3 do 6 znamenki.";
bool ValidInstitutionCode(const QString& code);

// Shows the dialog with `current` filled in. The values entered (trimmed) when the user confirms
// with both filled in; nothing when cancelled.
std::optional<CompanyConfig> EditCompanyConfig(QWidget* parent, const CompanyConfig& current);

}  // namespace kalvo

#endif  // KALVO_APP_GUI_SETTINGS_DIALOG_H_
