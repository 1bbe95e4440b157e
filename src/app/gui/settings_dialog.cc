#include "app/gui/settings_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kalvo {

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
  form->addRow(QStringLiteral("Šifra ustanove:"), code);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Spremi"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Odustani"));
  form->addRow(buttons);
  auto update = [&] {
    buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(!company->text().trimmed().isEmpty() && !code->text().trimmed().isEmpty());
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
