#include "app/gui/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "app/gui/debug_page.h"
#include "app/gui/help_window.h"
#include "app/gui/log_view.h"
#include "app/gui/settings_dialog.h"
#include "app/gui/window_dialogs.h"
#include "app/gui/xml_view.h"
#include "common/number_format.h"
#include "db/working_database.h"
#include "run/input_files.h"

namespace kalvo {
namespace {

std::filesystem::path PathOf(const QString& s) { return std::filesystem::path(s.toStdString()); }


}  // namespace

MainWindow::MainWindow(WindowStartup startup, const WindowBackendFactory& backend,
                               WindowDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      startup_(std::move(startup)),
      dialogs_(dialogs),
      backend_(backend(*this)),
      print_preview_(&ShowPrintPreview) {
  BuildLayout();
  StartUp();
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::StartUp() {
  // The diagnostics page stays hidden until Ctrl+D.
  pages_->setTabVisible(3, false);
  pages_->setCurrentIndex(0);
  debug_page_->SetDatabasePath(
      QString::fromStdString(WorkingDatabasePath(startup_.temp_folder).string()));

  company_ = ReadCompanyConfig(startup_.config);
  year_box_->setValue(QDate::currentDate().year());

  window_title_ = DefaultWindowTitle();
  QString startup_error;
  try {
    window_title_ = ReadWindowTitle(startup_.current_folder);
  } catch (const std::exception& e) {
    startup_error = QString::fromUtf8(e.what());
  }
  ApplyCompanyConfig();

  // Run options: the command line, then Verbose and UseMsxml6 on whatever it said.
  std::vector<std::string> arguments;
  for (const QString& argument : startup_.arguments) arguments.push_back(argument.toStdString());
  options_ = RunOptionsFromArguments(arguments);

  if (!startup_error.isEmpty()) {
    // The general error report, once the window is on the screen.
    QTimer::singleShot(0, this, [this, startup_error] { dialogs_.Error(this, startup_error); });
  }
}

void MainWindow::ApplyCompanyConfig() {
  QString company = company_.company_name.isEmpty()
                        ? QStringLiteral("naziv tvrtke nije postavljen")
                        : company_.company_name;
  setWindowTitle(WindowCaption(window_title_, company));
  bottom_label_->setText(company_.institution_code.isEmpty()
                          ? QStringLiteral("Kalvo")
                          : QStringLiteral("Kalvo · šifra ustanove ") + company_.institution_code);
  QString missing = MissingCompanyConfigMessage(company_, startup_.user_config_path);
  if (!missing.isEmpty()) {
    log_view_->AddLogLine(missing, kLogDarkRed);
    status_panel_->setText(QStringLiteral("Upišite naziv tvrtke i šifru ustanove (Postavke)."));
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() == Qt::Key_D && (key->modifiers() & Qt::ControlModifier) && widget != nullptr &&
        widget->window() == this) {
      ShowDebugPage();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ShowDebugPage() {
  pages_->setTabVisible(3, true);
  pages_->setCurrentIndex(3);
  debug_page_->UpdateLabels();
}

void MainWindow::Guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    dialogs_.Error(this, QString::fromUtf8(e.what()));
    if (!running_) EnableControls(true);
  } catch (...) {
    dialogs_.Error(this, QStringLiteral("Nepoznata greška."));
    if (!running_) EnableControls(true);
  }
}

void MainWindow::QuarterlyReportClick() { ReportClick(QStringLiteral("T")); }
void MainWindow::AnnualReportClick() { ReportClick(QStringLiteral("G")); }

void MainWindow::ReportClick(const QString& report_type) {
  if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) options_.Verbose = true;
  if (!company_.Complete()) {
    dialogs_.Message(this, MissingCompanyConfigMessage(company_, startup_.user_config_path));
    SettingsClick();
    if (!company_.Complete()) return;
  }
  if (SelectInputFiles(report_type)) RunReport(report_type);
}

bool MainWindow::SelectInputFiles(const QString& report_type) {
  const QStringList open_filters = {QStringLiteral("Excel files (*.xls)"),
                                    QStringLiteral("Radne knjige (*.xls *.xlsx *.ods)")};
  std::optional<QString> fin = dialogs_.OpenFile(
      this, QStringLiteral("Odaberite XLS datoteku s FINANCIJSKIM podacima"), dod_path_,
      open_filters);
  if (!fin) return false;
  std::optional<QString> dod = dialogs_.OpenFile(
      this, QStringLiteral("Odaberite XLS datoteku s DODATNIM podacima"), *fin, open_filters);
  if (!dod) return false;
  bool same = SameWorkbook(fin->toStdString(), dod->toStdString());
  if (!same) {  // the same file under another name
    QFileInfo a(*fin), b(*dod);
    same = a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath();
  }
  if (same) {
    dialogs_.Message(this, QString::fromUtf8(kSameWorkbooksMessage));
    return false;
  }
  QString proposed = QFileInfo(*dod).absoluteDir().filePath(
      QString::fromStdString(DefaultReportFileName(report_type.toStdString())));
  std::optional<QString> output =
      dialogs_.SaveFile(this, QStringLiteral("Spremite izvještaj za slanje"), proposed,
                        {QStringLiteral("XML files (*.xml)")});
  if (!output) return false;
  output_path_ = QString::fromStdString(WithXmlExtension(output->toStdString()));
  fin_path_ = *fin;
  dod_path_ = *dod;
  return true;
}

RunRequest MainWindow::MakeRequest(const QString& report_type) const {
  RunRequest request;
  request.report_type = report_type.toStdString();
  request.period = period_box_->currentIndex() + 1;
  request.year = year_box_->value();
  request.fin_path = PathOf(fin_path_);
  request.dod_path = PathOf(dod_path_);
  request.output_path = PathOf(output_path_);
  request.company_name = company_.company_name.toStdString();
  request.institution_code = company_.institution_code.toStdString();
  request.options = options_;
  request.package_path =
      FindSettingsPackage(std::nullopt, startup_.config, startup_.program_folder).path;
  request.package_key = PackageKey(startup_.config);
  request.number_format = NumberFormatFromConfig(startup_.config);
  request.check_timeout = CheckTimeoutFromConfig(startup_.config);
  return request;
}

void MainWindow::RunReport(const QString& report_type) {
  running_ = true;
  ShowFindings(RunOutcome{});
  try {
    ShowFindings(backend_->RunReport(MakeRequest(report_type)));
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError("Nepoznata greška.");
  }
  running_ = false;
  EnableControls(true);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The run is on this thread's stack; the window goes when it has ended.
    status_panel_->setText(QStringLiteral("Pričekajte kraj izrade izvještaja."));
    event->ignore();
    return;
  }
  if (backend_->WorkbooksShown() &&
      !dialogs_.Question(this, QStringLiteral(
                                   "Zatvaranjem programa zatvaraju se i radne knjige otvorene u "
                                   "programu za tablice; njihove nespremljene izmjene bit će "
                                   "izgubljene. Zatvoriti program?"))) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

QStringList MainWindow::LogLines() const { return log_view_->Lines(); }

QStringList MainWindow::XmlLines() const { return xml_view_->Lines(); }

QString MainWindow::CopyText(int page) const {
  QStringList lines = page == 1 ? LogLines() : report_lines_;
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  return text;
}

void MainWindow::PrintPage(const QString& title, const QStringList& lines) {
  PrintLines(this, title, lines, startup_.program_folder / kPrintLayoutFileName, print_preview_);
}

void MainWindow::PrintLogClick() { PrintPage(log_path_box_->text(), LogLines()); }
void MainWindow::PrintReportClick() { PrintPage(report_path_box_->text(), report_lines_); }
void MainWindow::PrintXmlClick() { PrintPage(xml_path_box_->text(), XmlLines()); }

void MainWindow::CopyLogClick() { QApplication::clipboard()->setText(CopyText(1)); }
void MainWindow::CopyReportClick() { QApplication::clipboard()->setText(CopyText(2)); }

void MainWindow::HelpClick() { ShowHelp(this, startup_.program_folder / kHelpFileName); }

void MainWindow::SettingsClick() {
  PackageSettings package = CurrentPackageSettings(startup_.config, startup_.program_folder);
  package.choose_file = [this] {
    return dialogs_.OpenFile(this, QStringLiteral("Odaberite paket postavki"), QString(),
                             {QStringLiteral("Paket postavki (*.xmb)")});
  };
  package.package_changed = [this] { backend_->ForgetSettings(); };
  std::optional<CompanyConfig> chosen = EditCompanyConfig(this, company_, std::move(package));
  if (!chosen) return;
  WriteCompanyConfig(startup_.user_config_path, *chosen);
  company_ = *chosen;
  startup_.config.Set("CompanyName", company_.company_name.toStdString());
  startup_.config.Set("InstitutionCode", company_.institution_code.toStdString());
  ApplyCompanyConfig();
  if (company_.Complete()) ShowStatus("Postavke tvrtke spremljene.");
}

}  // namespace kalvo
