#include "app/gui/settings_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace kalvo {

bool ValidInstitutionCode(const QString& code) {
  static const QRegularExpression kCode(QStringLiteral("^[0-9]{3,6}$"));
  return kCode.match(code).hasMatch();
}

std::optional<CompanyConfig> EditCompanyConfig(QWidget* parent, const CompanyConfig& current) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Postavke tvrtke"));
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
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Spremi"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Odustani"));
  form->addRow(buttons);
  auto update = [&] {
    const bool code_ok = ValidInstitutionCode(code->text().trimmed());
    code_hint->setVisible(!code->text().trimmed().isEmpty() && !code_ok);
    buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(!company->text().trimmed().isEmpty() && code_ok);
  };
  QObject::connect(company, &QLineEdit::textChanged, &dialog, update);
  QObject::connect(code, &QLineEdit::textChanged, &dialog, update);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  update();
  dialog.resize(420, dialog.sizeHint().height());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return CompanyConfig{company->text().trimmed(), code->text().trimmed()};
}

}  // namespace kalvo
