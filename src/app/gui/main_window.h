// MainWindow: the program's one window. It lays out the header (period, year, report
// buttons), the four pages (run log, plain-text report, XML, the hidden diagnostics page), the
// progress and status bars; runs start-up; and implements RunView so that a report run shows its
// log, status, progress and results here. The work itself is the core's (WindowBackend).
#ifndef KALVO_APP_GUI_MAIN_WINDOW_H_
#define KALVO_APP_GUI_MAIN_WINDOW_H_

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/gui/print_lines.h"
#include "app/gui/startup.h"
#include "app/gui/window_backend.h"
#include "common/config.h"
#include "run/run_options.h"
#include "run/run_view.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace kalvo {

class DebugPage;
class FindingsPage;
struct Finding;
class HeaderPanel;
class LogView;
class WindowDialogs;
class XmlView;

// What start-up is given from outside the window.
struct WindowStartup {
  QStringList arguments;                   // the program's arguments, without its name
  std::filesystem::path program_folder;    // data folder: print layout, help, shipped package
  std::filesystem::path current_folder;    // where "_version.txt" is looked for
  std::filesystem::path temp_folder;       // the private temporary folder
  Config config;                           // kalvo.ini beside the program and the user's
  std::filesystem::path user_config_path;  // the user's kalvo.ini (written by "Postavke")
};

class MainWindow : public QMainWindow, public RunView {
 public:
  // Builds the window and runs start-up. `dialogs` must outlive the window.
  MainWindow(WindowStartup startup, const WindowBackendFactory& backend,
                 WindowDialogs& dialogs, QWidget* parent = nullptr);
  ~MainWindow() override;

  // --- The report buttons.
  void QuarterlyReportClick();
  void AnnualReportClick();
  // Asks for the FIN and DOD workbooks and the output file. False, with nothing stored, when a
  // dialog is cancelled or both workbooks are the same file.
  bool SelectInputFiles(const QString& report_type);
  // One report run of the chosen files; the controls are enabled again however it ends.
  void RunReport(const QString& report_type);

  // --- Print, copy, help (each page's buttons).
  void PrintLogClick();
  void PrintReportClick();
  void PrintXmlClick();
  void CopyLogClick();
  void CopyReportClick();
  void HelpClick();
  // Opens the small settings dialog for CompanyName and InstitutionCode.
  void SettingsClick();

  // Ctrl+D: shows the diagnostics page and makes it active.
  void ShowDebugPage();

  // Runs `body`; an error it throws goes to the general error report and the controls are
  // enabled again.
  void Guarded(const std::function<void()>& body);

  // --- RunView.
  void ClearLog() override;
  void AddLogLine(std::string_view text, LogColor color) override;
  void AppendLogText(std::string_view text, LogColor color) override;
  void ShowStatus(std::string_view text) override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  void EnableControls(bool enabled) override;
  void ProcessMessages() override;
  void ShowLogPage() override;
  void ClearReportText() override;
  void AddReportLine(std::string_view line) override;
  void ClearXmlText() override;
  void AppendXmlLines(const std::vector<std::string>& lines) override;
  void ShowPaths(const std::string& log_file, const std::string& report_text_file,
                 const std::string& report_file) override;
  void ShowSpreadsheets(Spreadsheet* fin, Spreadsheet* dod) override;
  void ReportError(std::string_view message) override;

  // --- State, for the program and its tests.
  const QString& WindowTitle() const { return window_title_; }
  const CompanyConfig& Company() const { return company_; }
  const RunOptions& Options() const { return options_; }
  const QString& FinPath() const { return fin_path_; }
  const QString& DodPath() const { return dod_path_; }
  const QString& OutputPath() const { return output_path_; }
  // The lines of the three pages, as printed and copied.
  QStringList LogLines() const;
  QStringList ReportLines() const { return report_lines_; }
  QStringList XmlLines() const;
  // The text a copy button puts on the clipboard.
  QString CopyText(int page) const;
  // Replaces how a print is shown (tests).
  void SetPrintPreview(PrintPreviewFn preview) { print_preview_ = std::move(preview); }
  // The request a run or the diagnostics page starts with (files, period, year, company...).
  RunRequest MakeRequest(const QString& report_type) const;
  DebugPage* Debug() const { return debug_page_; }

  // --- The error list (main_window_findings.cc).
  FindingsPage* Findings() const { return findings_page_; }
  // Shows `finding` at its position `cell`: its workbook's window in front with the cell
  // selected, or for a schema error its line on the XML page. Says in the status bar when it
  // cannot.
  void JumpToFinding(const Finding& finding, int cell);
  // A double click on run-log line `line` (from 0): the finding it belongs to is chosen on the
  // "Greške" page and shown.
  void JumpFromLogLine(int line);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // While a run is going the window refuses to close; once workbooks have been shown (they close
  // with the program) it asks first.
  void closeEvent(QCloseEvent* event) override;

 private:
  // The window's controls, built once by the constructor: the layout calls the parts in order.
  void BuildLayout();
  void BuildHeader(QWidget* header);
  void BuildPages(QWidget* central, QVBoxLayout* layout);
  QWidget* BuildTextPage(QLineEdit** path, QPushButton** print, QPushButton** copy,
                         QWidget* view, const QString& name);
  void BuildProgressRow(QWidget* central, QVBoxLayout* layout);
  void BuildStatusBar();
  void ConnectButtons();
  void StartUp();
  void ApplyCompanyConfig();
  void ReportClick(const QString& report_type);
  void PrintPage(const QString& title, const QStringList& lines);
  void BuildFindingsPage();
  void ShowFindings(const RunOutcome& outcome);

  WindowStartup startup_;
  WindowDialogs& dialogs_;
  std::unique_ptr<WindowBackend> backend_;
  PrintPreviewFn print_preview_;

  // Start-up state.
  QString window_title_;
  CompanyConfig company_;
  RunOptions options_;
  bool running_ = false;

  // Inputs of a run.
  QString fin_path_;
  QString dod_path_;
  QString output_path_;
  QStringList report_lines_;

  // Controls (named after their roles).
  HeaderPanel* header_ = nullptr;
  QComboBox* period_box_ = nullptr;
  QSpinBox* year_box_ = nullptr;
  QToolButton* quarterly_button_ = nullptr;
  QToolButton* annual_button_ = nullptr;
  QToolButton* help_button_ = nullptr;
  QToolButton* settings_button_ = nullptr;
  QTabWidget* pages_ = nullptr;
  LogView* log_view_ = nullptr;
  QPlainTextEdit* report_view_ = nullptr;
  XmlView* xml_view_ = nullptr;
  DebugPage* debug_page_ = nullptr;
  FindingsPage* findings_page_ = nullptr;
  QLineEdit* log_path_box_ = nullptr;
  QLineEdit* report_path_box_ = nullptr;
  QLineEdit* xml_path_box_ = nullptr;
  QPushButton* print_log_button_ = nullptr;
  QPushButton* print_report_button_ = nullptr;
  QPushButton* print_xml_button_ = nullptr;
  QPushButton* copy_log_button_ = nullptr;
  QPushButton* copy_report_button_ = nullptr;
  QLabel* bottom_label_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  QLabel* status_panel_ = nullptr;
};

}  // namespace kalvo

#endif  // KALVO_APP_GUI_MAIN_WINDOW_H_
