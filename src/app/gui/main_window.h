// MainWindow: the program's one window. It lays out the header (period, year, report
// buttons), the four pages (run log, plain-text report, XML, the hidden diagnostics page), the
// progress and status bars; runs start-up; and implements RunView so that a report run shows its
// log, status, progress and results here. The work itself is the core's (WindowBackend).
#ifndef KALVO_APP_GUI_MAIN_WINDOW_H_
#define KALVO_APP_GUI_MAIN_WINDOW_H_

#include <QDate>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/gui/dialog_memory.h"
#include "app/gui/print_lines.h"
#include "app/gui/run_verdict.h"
#include "app/gui/startup.h"
#include "app/gui/window_backend.h"
#include "common/config.h"
#include "run/run_options.h"
#include "run/run_view.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QComboBox;
class QKeyEvent;
class QShowEvent;
class QUrl;
class QGridLayout;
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

class ComparePage;
class DebugPage;
class FindingsPage;
struct Difference;
struct Finding;
class HeaderPanel;
class LogView;
class WindowDialogs;
class XmlView;

// The window icon beside the program (SVG).
inline constexpr char kIconFileName[] = "kalvo-icon.svg";

// What start-up is given from outside the window.
struct WindowStartup {
  QStringList arguments;                   // the program's arguments, without its name
  std::filesystem::path program_folder;    // data folder: print layout, help, shipped package
  std::filesystem::path current_folder;    // where "_version.txt" is looked for
  std::filesystem::path temp_folder;       // the private temporary folder
  Config config;                           // kalvo.ini beside the program and the user's
  std::filesystem::path user_config_path;  // the user's kalvo.ini (written by "Postavke")
  QDate today;  // the day start-up takes as today (invalid: the system's date)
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
  // Two workbooks dropped on the window: the one holding the settings' FIN sheets becomes the next
  // run's FIN, the other its DOD; the window shows both, and the next report asks only for the
  // report file. False, with a message, when they are not two different workbooks or neither is
  // recognisably the FIN workbook.
  bool DropWorkbooks(const QStringList& files);
  // One report run of the chosen files; the controls are enabled again however it ends.
  void RunReport(const QString& report_type);
  // "Prekini" and Escape: stops the running report as an interrupt stops kalvo-cli (the check
  // query running is cancelled, the run ends as failed with its unfinished report removed and
  // the controls come back). Nothing when no report is running.
  void CancelRun();
  // A quit signal (SIGINT, SIGTERM, SIGHUP): a running report is cancelled and the window closes
  // once it has ended; otherwise open dialogs are dismissed and the window closes at once,
  // without questions.
  void QuitOnSignal(int signal_number);
  bool Running() const { return running_; }

  // --- Print, copy, help (each page's buttons).
  void PrintLogClick();
  void PrintReportClick();
  void PrintXmlClick();
  void CopyLogClick();
  void CopyReportClick();
  void HelpClick();
  // Opens the small settings dialog for CompanyName and InstitutionCode.
  void SettingsClick();
  // The status bar's button after a run whose workbooks look exchanged: FIN and DOD change
  // places (and are remembered so) and the same report runs again into the same file.
  void SwapWorkbooksAndRun();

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
  // Replaces how a file or folder is opened on the desktop (tests).
  void SetOpenUrl(std::function<bool(const QUrl&)> open) { open_url_ = std::move(open); }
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
  // "Greške" page and shown at the position the line names (a check's position line: that
  // position's own cell), else at its first.
  void JumpFromLogLine(int line);

  // --- The comparison with the previous report (main_window_compare.cc).
  ComparePage* Comparison() const { return compare_page_; }
  // Compares the last run's report with `previous` on the "Usporedba" page (a message there
  // when it cannot).
  void ComparePrevious(const std::filesystem::path& previous);
  // Shows `difference` at its cell in the workbook, as JumpToFinding does.
  void JumpToDifference(const Difference& difference);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Once shown (and the frame's size known): the minimum size fits the screen (FitToScreen).
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // While a run is going the window refuses to close; once workbooks have been shown (they close
  // with the program) it asks first.
  void closeEvent(QCloseEvent* event) override;

 private:
  // The window's controls, built once by the constructor: the layout calls the parts in order.
  void BuildLayout();
  void BuildHeader(QWidget* header);
  // Puts the header's blocks on one row (wide windows) or the report buttons on a second row.
  void ArrangeHeader(bool one_row);
  void HeaderResized(int width);
  void BuildPages(QWidget* central, QVBoxLayout* layout);
  QWidget* BuildTextPage(QLineEdit** path, QPushButton** print, QPushButton** copy,
                         QWidget* view, const QString& name);
  void BuildProgressRow(QWidget* central, QVBoxLayout* layout);
  void BuildStatusBar();
  void ConnectButtons();
  // Makes the minimum size small enough for the window and its frame to fit the screen's free
  // area (MinimumWindowSize).
  void FitToScreen();
  void StartUp();
  void ApplyCompanyConfig();
  void ReportClick(const QString& report_type);
  // Ends the run through its failure path once CancelRun was asked (from ProcessMessages and
  // ShowStatus, which the run calls at every position and step).
  void ThrowIfCancelled();
  // After a run: the verdict in the status bar, the pages at their top, what can be opened.
  void ShowRunEnd(const RunOutcome& outcome);
  void BuildOpenMenu();
  void UpdateOpenActions();
  // Opens `path` (or its folder) in the desktop's viewer or file manager.
  void OpenPath(const QString& path, bool folder);
  void ConfirmCopy();
  void ConnectKeys();
  bool PressFocusedButton(QObject* watched, QKeyEvent* key);
  void CloseForQuit();
  void PrintPage(const QString& title, const QStringList& lines);
  void BuildFindingsPage();
  void ShowFindings(const RunOutcome& outcome);
  void BuildComparePage();
  // After a run that saved its report: the comparison with the latest earlier report of its type
  // among the log folders of its folder; otherwise the page is cleared.
  void ShowComparison(const RunOutcome& outcome);
  void SetComparisonMessage(const QString& message);
  void ChoosePreviousReport();
  void CopyComparisonClick();
  // The printed pages' heading: report type and period of the last run, year, institution code.
  QString PrintHeading() const;
  // The PDF file a print of `page_file` proposes: in the log folder, named after the page.
  QString PdfProposal(const QString& page_file) const;

  WindowStartup startup_;
  WindowDialogs& dialogs_;
  std::unique_ptr<WindowBackend> backend_;
  PrintPreviewFn print_preview_;
  DialogMemory dialog_memory_;
  std::function<bool(const QUrl&)> open_url_;

  // Start-up state.
  QString window_title_;
  CompanyConfig company_;
  QString missing_line_;  // the log line about missing company values, when one was added
  RunOptions options_;
  bool running_ = false;
  bool cancel_requested_ = false;  // CancelRun during the current run
  bool cancel_thrown_ = false;     // ... and the run has been told
  int quit_signal_ = 0;            // the quit signal received, 0 when none

  // Inputs of a run.
  QString fin_path_;
  QString dod_path_;
  QString output_path_;
  QStringList report_lines_;
  QString last_report_type_;
  bool dropped_ = false;  // FIN and DOD came from a drop: the next report asks only for the output  // "T" or "G" of the last run, empty before

  // Controls (named after their roles).
  HeaderPanel* header_ = nullptr;
  QGridLayout* header_grid_ = nullptr;
  QWidget* choosers_block_ = nullptr;
  QWidget* buttons_block_ = nullptr;
  QLabel* currency_label_ = nullptr;
  int one_row_width_ = 0;  // the header width below which the buttons take a second row
  bool header_one_row_ = true;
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
  ComparePage* compare_page_ = nullptr;
  std::filesystem::path compared_report_;  // the last run's saved report, empty when none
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
  QPushButton* cancel_button_ = nullptr;
  QToolButton* open_button_ = nullptr;
  QPushButton* swap_button_ = nullptr;  // "Zamijeni FIN i DOD", after a run that warned of it
  QAction* open_report_action_ = nullptr;
  QAction* open_output_action_ = nullptr;
  QAction* open_log_action_ = nullptr;
  QLabel* status_panel_ = nullptr;
};

}  // namespace kalvo

#endif  // KALVO_APP_GUI_MAIN_WINDOW_H_
