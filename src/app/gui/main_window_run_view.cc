// TFormXmlExport as the run's view: the run log, status, progress, controls and pages.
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
#include "app/gui/form_xml_export.h"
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

void TFormXmlExport::ClearLog() { RxRichEdit1_->ClearLog(); }

void TFormXmlExport::AddLogLine(std::string_view text, LogColor color) {
  RxRichEdit1_->AddLogLine(Q(text), color);
}

void TFormXmlExport::AppendLogText(std::string_view text, LogColor color) {
  RxRichEdit1_->AppendLogText(Q(text), color);
}

void TFormXmlExport::ShowStatus(std::string_view text) {
  status_panel_->setText(Q(text));
  status_panel_->repaint();
  QCoreApplication::processEvents();
}

void TFormXmlExport::SetProgressMaximum(int maximum) {
  // A bar whose maximum equals its minimum turns into a busy indicator; an empty maximum keeps
  // an empty bar instead.
  ProgressBar1_->setMaximum(maximum > 0 ? maximum : 1);
}

void TFormXmlExport::SetProgressPosition(int position) {
  if (position > ProgressBar1_->maximum()) position = ProgressBar1_->maximum();
  ProgressBar1_->setValue(position < 0 ? 0 : position);
}

void TFormXmlExport::EnableControls(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{
           btnT_, btnG_, btnHelp_, btnCopy1_, btnCopy2_, cmbPeriod_, spnGodina_, RxRichEdit1_,
           btnPrint1_, btnPrint2_, btnPrint3_, edt1_, edt2_, edt3_,
           // Also what could change a run's inputs or start a load while one is going.
           btnSettings_, debug_page_}) {
    control->setEnabled(enabled);
  }
}

void TFormXmlExport::ProcessMessages() { QCoreApplication::processEvents(); }

void TFormXmlExport::ShowLogPage() { PageControl1_->setCurrentIndex(0); }

void TFormXmlExport::ClearReportText() {
  report_lines_.clear();
  Memo2_->clear();
}

void TFormXmlExport::AddReportLine(std::string_view line) {
  report_lines_.push_back(Q(line));
  Memo2_->appendPlainText(report_lines_.back());
}

void TFormXmlExport::ClearXmlText() { SynMemo1_->clear(); }

void TFormXmlExport::AppendXmlLines(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  QStringList text;
  text.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) text.push_back(ReportBytes(line));
  SynMemo1_->appendPlainText(text.join(QLatin1Char('\n')));
}

void TFormXmlExport::ShowPaths(const std::string& log_file, const std::string& report_text_file,
                               const std::string& report_file) {
  edt1_->setText(Q(log_file));
  edt2_->setText(Q(report_text_file));
  edt3_->setText(Q(report_file));
}

void TFormXmlExport::ShowSpreadsheets(Spreadsheet* fin, Spreadsheet* dod) {
  backend_->ShowSpreadsheets(fin, dod);
}

void TFormXmlExport::ReportError(std::string_view message) {
  dialogs_.Error(this, Q(message));
}

}  // namespace kalvo
