/*
 * Runs the report workflow on the GUI thread. A report button checks the company settings, asks
 * for or reuses the FIN and DOD workbooks and an output file, builds a RunRequest, and hands it to
 * the backend, whose outcome fills the result pages. running_, cancel_requested_, cancel_thrown_
 * and quit_signal_ are shared by the run, the cancel button, signal handling and closing: during a
 * run these only mark it, and the window closes after RunReport returns.
 */
#include "app/gui/main_window.h"

#include <signal.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDesktopServices>
#include <QUrl>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "app/gui/debug_page.h"
#include "app/gui/dialog_memory.h"
#include "app/gui/header_panel.h"
#include "app/gui/help_window.h"
#include "app/gui/log_view.h"
#include "app/gui/settings_dialog.h"
#include "app/gui/start_period.h"
#include "app/gui/window_dialogs.h"
#include "app/gui/window_size.h"
#include "app/gui/xml_view.h"
#include "common/errors.h"
#include "common/number_format.h"
#include "db/working_database.h"
#include "run/input_files.h"

namespace kalvo {
namespace {

std::filesystem::path PathOf(const QString& s) { return std::filesystem::path(s.toStdString()); }

// Whether two names are one workbook (also under another name: ./a.xls, a link).
bool SameFile(const QString& a, const QString& b) {
  // SameWorkbook is asked first. The canonical-path test applies only when both files exist, so
  // two missing files under different names count as different.
  if (SameWorkbook(a.toStdString(), b.toStdString())) return true;
  QFileInfo first(a), second(b);
  return first.exists() && second.exists() &&
         first.canonicalFilePath() == second.canonicalFilePath();
}

// The error that ends a run the user or a signal stopped (the type name kalvo-cli's interrupt
// shows too).
class InterruptError : public Error {
 public:
  using Error::Error;
  const char* TypeName() const override { return "InterruptError"; }
};

std::string SignalName(int signal_number) {
  switch (signal_number) {
    case SIGINT: return "SIGINT (Ctrl+C)";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return std::to_string(signal_number);
  }
}

}  // namespace

// The backend factory receives this window while it is still being constructed. The dialog memory
// file sits beside the user configuration and has an empty path when there is none. BuildLayout
// must come before StartUp, which fills its widgets.
MainWindow::MainWindow(WindowStartup startup, const WindowBackendFactory& backend,
                               WindowDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      startup_(std::move(startup)),
      dialogs_(dialogs),
      backend_(backend(*this)),
      print_preview_(&ShowPrintPreview),
      dialog_memory_(startup_.user_config_path.empty()
                         ? std::filesystem::path()
                         : startup_.user_config_path.parent_path() / kDialogMemoryFileName),
      open_url_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
  BuildLayout();
  setAcceptDrops(true);
  StartUp();
  // Filtering the whole application lets key presses in every widget and the header's resizes
  // reach eventFilter.
  qApp->installEventFilter(this);
}

// Removing the filter stops qApp from calling eventFilter on a window being destroyed.
MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::StartUp() {
  // The diagnostics page stays hidden until Ctrl+D.
  pages_->setTabVisible(3, false);
  pages_->setCurrentIndex(0);
  debug_page_->SetDatabasePath(
      QString::fromStdString(WorkingDatabasePath(startup_.temp_folder).string()));

  // The program's icon, for this window and every dialog it opens (help, print preview).
  const QIcon icon(QString::fromStdString((startup_.program_folder / kIconFileName).string()));
  setWindowIcon(icon);
  QApplication::setWindowIcon(icon);

  company_ = ReadCompanyConfig(startup_.config);
  // The last quarter that has ended, with its year: in January the 4th quarter of last year,
  // which a user would otherwise have to choose in both choosers.
  const StartPeriod start = LastEndedQuarter(
      startup_.today.isValid() ? startup_.today : QDate::currentDate());
  period_box_->setCurrentIndex(start.quarter - 1);
  year_box_->setValue(start.year);

  // The default title stays when the title file cannot be read; the error is kept and shown later
  // instead of stopping start-up.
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

  // A zero-delay timer fires only once the event loop runs, so the error dialog appears over the
  // shown window rather than during construction.
  if (!startup_error.isEmpty()) {
    // The general error report, once the window is on the screen.
    QTimer::singleShot(0, this, [this, startup_error] { dialogs_.Error(this, startup_error); });
  }
}

// Sets the caption, the bottom label and the missing-settings line from company_. On a repeated
// call the earlier missing line is removed only when it is the log's sole line. This way a run's
// lines are never cleared and the note is not added twice.
void MainWindow::ApplyCompanyConfig() {
  QString company = company_.company_name.isEmpty()
                        ? QStringLiteral("naziv tvrtke nije postavljen")
                        : company_.company_name;
  setWindowTitle(WindowCaption(window_title_, company));
  bottom_label_->setText(company_.institution_code.isEmpty()
                          ? QStringLiteral("Kalvo")
                          : QStringLiteral("Kalvo · šifra ustanove ") + company_.institution_code);
  // The line about missing values is replaced once they change (the log holds nothing else
  // before the first run; a run clears the log anyway).
  if (!missing_line_.isEmpty() && LogLines() == QStringList{missing_line_}) {
    log_view_->ClearLog();
    status_panel_->clear();
  }
  missing_line_ = MissingCompanyConfigMessage(company_, startup_.user_config_path);
  if (!missing_line_.isEmpty()) {
    log_view_->AddLogLine(missing_line_, kLogDarkRed);
    status_panel_->setText(QStringLiteral("Upišite naziv tvrtke i šifru ustanove (Postavke)."));
  }
}

// A key press is first offered to PressFocusedButton. Ctrl+D opens the diagnostics page only for
// widgets inside this window, so it does nothing in a dialog. Returning true keeps the event from
// its widget.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == static_cast<QObject*>(header_) && event->type() == QEvent::Resize) {
    HeaderResized(static_cast<QResizeEvent*>(event)->size().width());
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (PressFocusedButton(watched, key)) return true;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() == Qt::Key_D && (key->modifiers() & Qt::ControlModifier) && widget != nullptr &&
        widget->window() == this) {
      ShowDebugPage();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  FitToScreen();
  // Before the window is mapped, so the manager maximises it within the screen; again once the
  // manager has framed it and the frame's size is known.
  QTimer::singleShot(0, this, [this] { FitToScreen(); });
}

// The frame is the framed size minus the client size, which is zero before the window manager
// frames the window; MinimumWindowSize then gets a 0 by 30 frame.
void MainWindow::FitToScreen() {
  QScreen* where = screen();
  if (where == nullptr) return;
  QSize frame = frameGeometry().size() - geometry().size();
  // Before the window manager has framed it: a title bar's height as most managers draw it.
  if (frame.isNull() && !isFullScreen()) frame = QSize(0, 30);
  setMinimumSize(MinimumWindowSize(where->availableGeometry().size(), frame));
}

void MainWindow::ShowDebugPage() {
  pages_->setTabVisible(3, true);
  pages_->setCurrentIndex(3);
  debug_page_->UpdateLabels();
}

// Any exception from body is shown in an error dialog. Controls are re-enabled only when no run is
// in progress, because RunReport re-enables them itself after the backend returns.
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
  // Verbose stays set in options_ for later runs too, since only StartUp rebuilds options_.
  if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) options_.Verbose = true;
  // Incomplete settings open the settings dialog, and the report is abandoned if they are still
  // incomplete afterwards.
  if (!company_.Complete()) {
    dialogs_.Message(this, MissingCompanyConfigMessage(company_, startup_.user_config_path));
    SettingsClick();
    if (!company_.Complete()) return;
  }
  if (SelectInputFiles(report_type)) RunReport(report_type);
}

// Returns false, keeping the earlier paths, when any dialog is cancelled or both workbooks are one
// file. On success it stores and remembers the three paths and clears dropped_, so a dropped pair
// serves one report only.
bool MainWindow::SelectInputFiles(const QString& report_type) {
  const QStringList open_filters = {QStringLiteral("Excel files (*.xls)"),
                                    QStringLiteral("Radne knjige (*.xls *.xlsx *.ods)")};
  std::optional<QString> fin;
  std::optional<QString> dod;
  if (dropped_) {  // the workbooks dropped on the window
    fin = fin_path_;
    dod = dod_path_;
  } else {
    // Each dialog proposes its own last choice: never the other workbook.
    fin = dialogs_.OpenFile(this, QStringLiteral("Odaberite XLS datoteku s FINANCIJSKIM podacima"),
                            dialog_memory_.LastFin(), open_filters);
    if (!fin) return false;
    QString last_dod = dialog_memory_.LastDod();
    // With no remembered DOD workbook, the FIN workbook's folder, ending in a slash, is proposed.
    if (last_dod.isEmpty()) last_dod = QFileInfo(*fin).absolutePath() + QLatin1Char('/');
    dod = dialogs_.OpenFile(this, QStringLiteral("Odaberite XLS datoteku s DODATNIM podacima"),
                            last_dod, open_filters);
    if (!dod) return false;
  }
  if (SameFile(*fin, *dod)) {
    dialogs_.Message(this, QString::fromUtf8(kSameWorkbooksMessage));
    return false;
  }
  QString folder = dialog_memory_.LastOutputFolder();
  if (folder.isEmpty()) folder = QFileInfo(*dod).absolutePath();
  QString proposed = QDir(folder).filePath(
      QString::fromStdString(DefaultReportFileName(report_type.toStdString())));
  std::optional<QString> output =
      dialogs_.SaveFile(this, QStringLiteral("Spremite izvještaj za slanje"), proposed,
                        {QStringLiteral("XML files (*.xml)")});
  if (!output) return false;
  output_path_ = QString::fromStdString(WithXmlExtension(output->toStdString()));
  fin_path_ = *fin;
  dod_path_ = *dod;
  dropped_ = false;
  dialog_memory_.Remember(fin_path_, dod_path_, output_path_);
  return true;
}

// Needs exactly two files that are not one workbook. The backend picks FIN and the other becomes
// DOD, e.g. a result of 1 makes files[1] FIN and files[0] DOD. Its request is a quarterly one
// built from the current choosers and the previous paths.
bool MainWindow::DropWorkbooks(const QStringList& files) {
  if (files.size() != 2 || SameFile(files[0], files[1])) {
    dialogs_.Message(this, QStringLiteral("Povucite u prozor dvije različite radne knjige: "
                                          "FIN i DOD."));
    return false;
  }
  ShowStatus("Prepoznavanje radnih knjiga...");
  std::optional<int> fin = backend_->FinWorkbookOf(MakeRequest(QStringLiteral("T")),
                                                   PathOf(files[0]), PathOf(files[1]));
  // Nothing is stored when the backend cannot tell the workbooks apart, so an earlier selection
  // stays.
  if (!fin) {
    ShowStatus("");
    dialogs_.Message(this, QStringLiteral("Ne može se prepoznati koja je radna knjiga FIN: "
                                          "odaberite ih gumbom izvještaja."));
    return false;
  }
  fin_path_ = files[*fin];
  dod_path_ = files[1 - *fin];
  dropped_ = true;
  log_view_->AddLogLine(QStringLiteral("FIN: ") + fin_path_, kLogBlack);
  log_view_->AddLogLine(QStringLiteral("DOD: ") + dod_path_, kLogBlack);
  ShowStatus("Radne knjige su odabrane; kliknite izvještaj.");
  return true;
}

// Only a two-URL drag while idle is accepted; without acceptProposedAction here Qt delivers no
// drop event.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!running_ && event->mimeData()->hasUrls() && event->mimeData()->urls().size() == 2) {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  QStringList files;
  // Non-local URLs are skipped, so one local and one remote item reach DropWorkbooks as one file
  // and are refused there.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) files.push_back(url.toLocalFile());
  }
  event->acceptProposedAction();
  Guarded([this, files] { DropWorkbooks(files); });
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
  // The settings package is located afresh for each request from the config and the program
  // folder.
  request.package_path =
      FindSettingsPackage(std::nullopt, startup_.config, startup_.program_folder).path;
  request.package_key = PackageKey(startup_.config);
  request.number_format = NumberFormatFromConfig(startup_.config);
  request.check_timeout = CheckTimeoutFromConfig(startup_.config);
  return request;
}

// Refused once a quit signal has arrived. The backend runs synchronously on this thread. An
// exception is shown by ReportError and leaves outcome default-constructed, so the result pages
// stay empty. The cancel flags reset for each run.
void MainWindow::RunReport(const QString& report_type) {
  if (quit_signal_ != 0) return;
  running_ = true;
  swap_button_->hide();
  ShowFindings(RunOutcome{});
  ShowComparison(RunOutcome{});
  last_report_type_ = report_type;
  cancel_requested_ = false;
  cancel_thrown_ = false;
  WorkingDatabase::ResumeChecks();  // after a run that was stopped
  RunOutcome outcome;
  try {
    outcome = backend_->RunReport(MakeRequest(report_type));
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError("Nepoznata greška.");
  }
  running_ = false;
  EnableControls(true);
  ShowFindings(outcome);
  ShowComparison(outcome);
  ShowRunEnd(outcome);
  // A signal that came during the run closes the window only now, through the event loop.
  if (quit_signal_ != 0) QTimer::singleShot(0, this, [this] { CloseForQuit(); });
}

// Only the first request during a run acts: it cancels the database checks and disables the
// button, and the run stops where ThrowIfCancelled throws.
void MainWindow::CancelRun() {
  if (!running_ || cancel_requested_) return;
  cancel_requested_ = true;
  WorkingDatabase::CancelAllChecks();
  cancel_button_->setEnabled(false);
  status_panel_->setText(QStringLiteral("Prekidanje izrade izvještaja..."));
}

// Throws at most once per run, since cancel_thrown_ stays set until RunReport resets it. The
// message names the signal when one caused the cancel, e.g. "izvođenje je prekinuto signalom
// SIGTERM", and otherwise the user.
void MainWindow::ThrowIfCancelled() {
  if (!cancel_requested_ || cancel_thrown_) return;
  cancel_thrown_ = true;
  throw InterruptError(quit_signal_ != 0
                           ? "izvođenje je prekinuto signalom " + SignalName(quit_signal_)
                           : std::string("izradu izvještaja prekinuo je korisnik (Prekini)"));
}

// Later signals are ignored. During a run the run is cancelled and closing waits for it; otherwise
// closing is queued on the event loop.
void MainWindow::QuitOnSignal(int signal_number) {
  if (quit_signal_ != 0) return;
  quit_signal_ = signal_number;
  if (running_) {
    CancelRun();  // RunReport closes the window once the run has ended
    return;
  }
  QTimer::singleShot(0, this, [this] { CloseForQuit(); });
}

// Rejecting a dialog ends its exec loop. close then reaches closeEvent, which skips the workbook
// question because quit_signal_ is set.
void MainWindow::CloseForQuit() {
  // Dialogs waiting for an answer are dismissed first: their callers go on as on "Odustani".
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (dialog != nullptr && dialog->isVisible()) dialog->reject();
  }
  close();
}

// A close during a run is refused with a status note. Otherwise, when the backend says workbooks
// close with the window, the user must confirm, except after a signal.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The run is on this thread's stack; the window goes when it has ended.
    status_panel_->setText(QStringLiteral("Pričekajte kraj izrade izvještaja."));
    event->ignore();
    return;
  }
  // Normally the shown workbooks stay open for the user; where they cannot, the user decides.
  if (quit_signal_ == 0 && backend_->WorkbooksCloseWithWindow() &&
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

// Page 1 is the log, and any other page gives the report lines. Each line ends in CR LF, so lines
// a and b give a\r\nb\r\n.
QString MainWindow::CopyText(int page) const {
  QStringList lines = page == 1 ? LogLines() : report_lines_;
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  return text;
}

void MainWindow::PrintPage(const QString& title, const QStringList& lines) {
  PrintLines(this, title, lines, startup_.program_folder / kPrintLayoutFileName, print_preview_,
             PrintHeading(), PdfProposal(title));
}

// Joins the report kind, the quarter text for a quarterly run, the year and the institution code
// with middle dots. Before any run only the year and code appear, all taken from the current
// choosers.
QString MainWindow::PrintHeading() const {
  QStringList parts;
  if (last_report_type_ == QLatin1String("T")) {
    parts << QStringLiteral("Tromjesečni izvještaj") << period_box_->currentText();
  } else if (last_report_type_ == QLatin1String("G")) {
    parts << QStringLiteral("Godišnji izvještaj");
  }
  parts << QString::number(year_box_->value());
  if (!company_.institution_code.isEmpty()) {
    parts << QStringLiteral("šifra ustanove ") + company_.institution_code;
  }
  return parts.join(QStringLiteral(" · "));
}

// An empty page file gives no proposal. completeBaseName drops only the last suffix, so a page
// file a.b.xml gives a.b.pdf.
QString MainWindow::PdfProposal(const QString& page_file) const {
  if (page_file.isEmpty()) return QString();
  // Beside the run log, named after the page's file: T-PELORIN.pdf, T-PELORINdetaljno.pdf.
  const QString folder = log_path_box_->text().isEmpty()
                             ? QFileInfo(page_file).absolutePath()
                             : QFileInfo(log_path_box_->text()).absolutePath();
  return QDir(folder).filePath(QFileInfo(page_file).completeBaseName() + QStringLiteral(".pdf"));
}

// Each page is printed under the path shown in its box, which also names the proposed PDF.
void MainWindow::PrintLogClick() { PrintPage(log_path_box_->text(), LogLines()); }
void MainWindow::PrintReportClick() { PrintPage(report_path_box_->text(), report_lines_); }
void MainWindow::PrintXmlClick() { PrintPage(xml_path_box_->text(), XmlLines()); }

void MainWindow::CopyLogClick() {
  QApplication::clipboard()->setText(CopyText(1));
  ConfirmCopy();
}

void MainWindow::CopyReportClick() {
  QApplication::clipboard()->setText(CopyText(2));
  ConfirmCopy();
}

void MainWindow::HelpClick() { ShowHelp(this, startup_.program_folder / kHelpFileName); }

// The callbacks let the dialog pick a package file and make the backend forget its settings when
// the package changes. A cancelled dialog changes nothing. The file is written before company_
// changes, so a throwing write leaves the window's values as they were.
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
