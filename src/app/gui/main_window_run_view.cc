// MainWindow as the run's view: the run log, status, progress, controls and pages.
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTabWidget>
#include <QToolButton>

#include "app/gui/debug_page.h"
#include "app/gui/main_window.h"
#include "app/gui/log_view.h"
#include "app/gui/window_dialogs.h"
#include "app/gui/xml_view.h"
#include "text/win1250.h"

namespace kalvo {
namespace {

QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A report line as text: UTF-8 when it is valid UTF-8, else the template's Windows-1250.
QString ReportBytes(const std::string& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!decoder.hasError()) return text;
  return Q(Win1250ToUtf8(bytes));
}

}  // namespace

void MainWindow::ClearLog() { log_view_->ClearLog(); }

void MainWindow::AddLogLine(std::string_view text, LogColor color) {
  log_view_->AddLogLine(Q(text), color);
}

void MainWindow::AppendLogText(std::string_view text, LogColor color) {
  log_view_->AppendLogText(Q(text), color);
}

void MainWindow::ShowStatus(std::string_view text) {
  status_panel_->setText(Q(text));
  status_panel_->setToolTip(Q(text));  // the whole text where the bar is too narrow for it
  status_panel_->repaint();
  QCoreApplication::processEvents();
  ThrowIfCancelled();
}

void MainWindow::SetProgressMaximum(int maximum) {
  // A bar whose maximum equals its minimum turns into a busy indicator; an empty maximum keeps
  // an empty bar instead.
  progress_bar_->setMaximum(maximum > 0 ? maximum : 1);
}

void MainWindow::SetProgressPosition(int position) {
  if (position > progress_bar_->maximum()) position = progress_bar_->maximum();
  progress_bar_->setValue(position < 0 ? 0 : position);
}

void MainWindow::EnableControls(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{
           quarterly_button_, annual_button_, help_button_, copy_log_button_, copy_report_button_, period_box_, year_box_, log_view_,
           print_log_button_, print_report_button_, print_xml_button_, log_path_box_, report_path_box_, xml_path_box_,
           // Also what could change a run's inputs or start a load while one is going.
           settings_button_, debug_page_}) {
    control->setEnabled(enabled);
  }
  cancel_button_->setEnabled(!enabled && running_ && !cancel_requested_);
  UpdateOpenActions();
}

void MainWindow::ProcessMessages() {
  QCoreApplication::processEvents();
  ThrowIfCancelled();
}

void MainWindow::ShowLogPage() { pages_->setCurrentIndex(0); }

void MainWindow::ClearReportText() {
  report_lines_.clear();
  report_view_->clear();
}

void MainWindow::AddReportLine(std::string_view line) {
  report_lines_.push_back(Q(line));
  report_view_->appendPlainText(report_lines_.back());
}

void MainWindow::ClearXmlText() { xml_view_->clear(); }

void MainWindow::AppendXmlLines(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  QStringList text;
  text.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) text.push_back(ReportBytes(line));
  xml_view_->appendPlainText(text.join(QLatin1Char('\n')));
}

void MainWindow::ShowPaths(const std::string& log_file, const std::string& report_text_file,
                               const std::string& report_file) {
  log_path_box_->setText(Q(log_file));
  report_path_box_->setText(Q(report_text_file));
  xml_path_box_->setText(Q(report_file));
}

void MainWindow::ShowSpreadsheets(Spreadsheet* fin, Spreadsheet* dod) {
  backend_->ShowSpreadsheets(fin, dod);
}

void MainWindow::ReportError(std::string_view message) {
  // A run the user or a signal stopped says so in its log; no message box waits for an answer.
  if (cancel_requested_) return;
  dialogs_.Error(this, Q(message));
}

}  // namespace kalvo
