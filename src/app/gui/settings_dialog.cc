/*
 * Builds the Postavke dialog, which has two edit boxes for the company values and a package group
 * whose buttons install or restore a settings package while the dialog is open. The dialog works
 * on its own copy of PackageSettings. After a successful install or restore, the group's handlers
 * update that copy, redraw its description and call package_changed so the caller hears of the
 * change. A new package is vetted through CheckVetting, which prepares its checks' SQL and lets
 * the user accept or refuse the ones that fail. Company values come back only when the dialog is
 * accepted, and Spremi is enabled only for a non-empty name and a valid code.
 */
#include "app/gui/settings_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "common/errors.h"
#include "common/system_error_text.h"
#include "run/run_config.h"
#include "settings/package_store.h"

namespace kalvo {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

// The package in use and its versions, or why it cannot be read.
QString DescribePackage(const PackageSettings& package) {
  QString text = QStringLiteral("%1 (%2)\n")
                     .arg(QString::fromStdString(package.current.string()), FromUtf8(package.origin));
  // Read failures become part of the description instead of leaving the call, so the label always
  // gets text.
  try {
    text += FromUtf8(DescribeVersions(CheckSettingsPackage(package.current, package.key)));
  } catch (const std::exception& e) {
    text += QStringLiteral("Paket se ne može pročitati: ") + QString::fromUtf8(e.what());
  }
  // Trimming removes the trailing newline, e.g. when the versions add no text.
  return text.trimmed();
}

// The vetting of a new package's checks: those that do not prepare are listed and the user
// decides; a "no" refuses the package.
PackageVetting CheckVetting(QWidget* parent, const PackageSettings& package) {
  // With nothing to prepare with, an empty PackageVetting is returned and the package is taken in
  // unvetted.
  if (!package.prepare_checks) return {};
  // The lambda holds its own copy of the package settings, so it does not depend on the caller's
  // object staying alive.
  return [parent, package](SettingsTables& tables) {
    const std::vector<UnpreparedCheck> unprepared = package.prepare_checks(tables);
    if (unprepared.empty()) return;
    const QString list = FromUtf8(DescribeUnpreparedChecks(unprepared));
    // A confirm_unprepared callback, when set, replaces the question box; the box's default button
    // is No.
    const bool take = package.confirm_unprepared
                          ? package.confirm_unprepared(list)
                          : QMessageBox::question(
                                parent, QStringLiteral("Paket postavki"),
                                QStringLiteral("Baza ne prihvaća SQL ovih provjera paketa:\n\n") +
                                    list +
                                    QStringLiteral("\nTe bi provjere u svakom izvještaju bile "
                                                   "sistemske greške. Preuzeti paket unatoč "
                                                   "tome?"),
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
    if (!take) {
      // Throwing is how a refusal leaves the vetting: the message gives the number of failing
      // checks and lists each one.
      throw PacketError("baza ne prihvaća SQL ovih provjera paketa (" +
                        std::to_string(unprepared.size()) + "):\n" +
                        DescribeUnpreparedChecks(unprepared));
    }
  };
}

// Shows the outcome of taking a package in or back: the package in use and a message.
void ShowPackageChange(PackageSettings* package, QLabel* shown, QLabel* message,
                       const QString& done) {
  // When SettingsPackage is set, runs keep that package, so current and origin stay as they were;
  // otherwise the user's copy is now the package in use.
  if (!package->setting_wins) {
    package->current = package->user_copy;
    package->origin = "korisnička kopija";
  }
  shown->setText(DescribePackage(*package));
  message->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
  message->setText(package->setting_wins
                       ? done + QStringLiteral(" Izvještaji i dalje koriste paket iz postavke "
                                               "SettingsPackage.")
                       : done);
  // The callback runs after the labels are updated, and only when the caller set one.
  if (package->package_changed) package->package_changed();
}

void ShowPackageRefusal(QLabel* message, const QString& text) {
  message->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
  message->setText(text);
}

// The package group: what is in use, the button that takes a new package in and the one that
// takes the previous package back.
QGroupBox* PackageGroup(QDialog* dialog, PackageSettings* package) {
  auto* group = new QGroupBox(QStringLiteral("Paket postavki"), dialog);
  auto* layout = new QVBoxLayout(group);
  auto* shown = new QLabel(DescribePackage(*package), group);
  shown->setObjectName(QStringLiteral("package_label"));
  shown->setTextFormat(Qt::PlainText);  // paths and messages are never markup
  shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
  shown->setWordWrap(true);
  auto* message = new QLabel(group);
  message->setObjectName(QStringLiteral("package_message"));
  message->setTextFormat(Qt::PlainText);
  message->setWordWrap(true);
  auto* install = new QPushButton(QStringLiteral("Preuzmi novi paket..."), group);
  install->setObjectName(QStringLiteral("install_package_button"));
  auto* restore = new QPushButton(QStringLiteral("Vrati prethodni paket"), group);
  restore->setObjectName(QStringLiteral("restore_package_button"));
  // Restore is enabled only while the file PreviousPackagePath gives for the user's copy exists.
  auto update_restore = [=] {
    std::error_code ec;
    restore->setEnabled(
        std::filesystem::is_regular_file(PreviousPackagePath(package->user_copy), ec));
  };
  update_restore();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(install);
  buttons->addWidget(restore);
  buttons->addStretch();
  layout->addWidget(shown);
  layout->addLayout(buttons);
  layout->addWidget(message);
  // The handlers capture pointers by value; package points at the copy held by EditCompanyConfig,
  // which lives while the dialog executes.
  QObject::connect(install, &QPushButton::clicked, dialog, [=] {
    // An unset choose_file counts the same as a cancelled choice.
    std::optional<QString> file = package->choose_file ? package->choose_file() : std::nullopt;
    if (!file) return;
    try {
      // Per the header, the user's copy is replaced only after the package is checked; an
      // exception caught below is shown in red under the buttons.
      InstallSettingsPackage(file->toStdString(), package->key, package->user_copy,
                             CheckVetting(dialog, *package));
      ShowPackageChange(package, shown, message, QStringLiteral("Novi paket postavki je preuzet."));
    } catch (const std::exception& e) {
      ShowPackageRefusal(message, QStringLiteral("Paket nije preuzet, dosadašnji ostaje: ") +
                                      FromUtf8(CroatianErrorMessage(e)));
    }
    // Re-checked after success and failure alike, since an install may have left a previous
    // package behind.
    update_restore();
  });
  QObject::connect(restore, &QPushButton::clicked, dialog, [=] {
    try {
      RestorePreviousPackage(package->key, package->user_copy);
      ShowPackageChange(package, shown, message,
                        QStringLiteral("Vraćen je prethodni paket postavki."));
    } catch (const std::exception& e) {
      ShowPackageRefusal(message, QStringLiteral("Prethodni paket nije vraćen: ") +
                                      FromUtf8(CroatianErrorMessage(e)));
    }
    update_restore();
  });
  return group;
}

}  // namespace

bool ValidInstitutionCode(const QString& code) {
  // Anchored, so the whole text must be 3 to 6 digits: "12" and "1234567" fail, "0421" passes.
  static const QRegularExpression kCode(QStringLiteral("^[0-9]{3,6}$"));
  return kCode.match(code).hasMatch();
}

PackageSettings CurrentPackageSettings(const Config& config,
                                       const std::filesystem::path& data_folder) {
  PackageSettings package;
  PackageChoice choice = FindSettingsPackage(std::nullopt, config, data_folder);
  package.current = choice.path;
  package.origin = choice.origin;
  package.key = PackageKey(config);
  package.user_copy = UserPackagePath();
  package.setting_wins = !config.Get("SettingsPackage").empty();
  // Credentials are copied into prepare_checks, so it does not need the config later.
  const DatabaseCredentials credentials = ReadRunDatabaseConfig(config).credentials;
  package.prepare_checks = [credentials](SettingsTables& tables) {
    return PrepareCheckQueries(tables, credentials);
  };
  return package;
}

std::optional<CompanyConfig> EditCompanyConfig(QWidget* parent, const CompanyConfig& current,
                                               PackageSettings package) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Postavke"));
  auto* form = new QFormLayout(&dialog);
  auto* intro = new QLabel(
      QStringLiteral("Naziv tvrtke prikazuje se u naslovu prozora, a šifra ustanove upisuje se "
                     "u izvještaj. Vrijednosti se spremaju u korisničku datoteku postavki."),
      &dialog);
  intro->setWordWrap(true);
  form->addRow(intro);
  auto* company = new QLineEdit(current.company_name, &dialog);
  company->setObjectName(QStringLiteral("company_name_box"));
  auto* code = new QLineEdit(current.institution_code, &dialog);
  code->setObjectName(QStringLiteral("institution_code_box"));
  form->addRow(QStringLiteral("Naziv tvrtke:"), company);
  code->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,6}")), code));  // digits only while typing
  form->addRow(QStringLiteral("Šifra ustanove:"), code);
  auto* code_hint = new QLabel(QString::fromUtf8(kInstitutionCodeHint), &dialog);
  code_hint->setObjectName(QStringLiteral("institution_code_hint"));
  code_hint->setStyleSheet(QStringLiteral("color: #a00000"));
  form->addRow(QString(), code_hint);
  form->addRow(PackageGroup(&dialog, &package));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Spremi"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Odustani"));
  form->addRow(buttons);
  // Captures by reference, which holds because it is only called while the dialog executes inside
  // this function.
  auto update = [&] {
    const bool code_ok = ValidInstitutionCode(code->text().trimmed());
    // The hint stays hidden for an empty code, so an empty box shows no red text even though
    // Spremi is disabled.
    code_hint->setVisible(!code->text().trimmed().isEmpty() && !code_ok);
    buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(!company->text().trimmed().isEmpty() && code_ok);
  };
  QObject::connect(company, &QLineEdit::textChanged, &dialog, update);
  QObject::connect(code, &QLineEdit::textChanged, &dialog, update);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Called once so the starting values set the button and the hint before any typing.
  update();
  dialog.resize(520, dialog.sizeHint().height());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Returned trimmed, matching the text that the checks in update judged.
  return CompanyConfig{company->text().trimmed(), code->text().trimmed()};
}

}  // namespace kalvo
