// The small dialog in which the user sets CompanyName and InstitutionCode.
#ifndef KALVO_APP_GUI_SETTINGS_DIALOG_H_
#define KALVO_APP_GUI_SETTINGS_DIALOG_H_

#include <optional>

#include "app/gui/startup.h"

class QWidget;

namespace kalvo {

// Shows the dialog with `current` filled in. The values entered (trimmed) when the user confirms
// with both filled in; nothing when cancelled.
std::optional<CompanyConfig> EditCompanyConfig(QWidget* parent, const CompanyConfig& current);

}  // namespace kalvo

#endif  // KALVO_APP_GUI_SETTINGS_DIALOG_H_
