// The window's error list: the "Greške" page, the jump from a finding to its cell or XML line,
// and the double click on a run-log line.
#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

#include "app/gui/findings_page.h"
#include "app/gui/log_view.h"
#include "app/gui/main_window.h"
#include "app/gui/xml_view.h"
#include "findings/finding.h"

namespace kalvo {

namespace {

// "1 greška", "2 greške", "5 grešaka", "21 greška" ...: the Croatian form for a count.
QString CountOf(int n, const char* one, const char* few, const char* many) {
  const bool teens = n % 100 >= 11 && n % 100 <= 14;
  const char* word = many;
  if (!teens && n % 10 == 1) word = one;
  if (!teens && n % 10 >= 2 && n % 10 <= 4) word = few;
  return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(word);
}

// Passes a double click on the log view's text to `activated` with the line (block) under it.
class LogLineClicks : public QObject {
 public:
  LogLineClicks(LogView* log, std::function<void(int)> activated)
      : QObject(log), log_(log), activated_(std::move(activated)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      activated_(log_->cursorForPosition(mouse->position().toPoint()).blockNumber());
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  LogView* log_;
  std::function<void(int)> activated_;
};

}  // namespace

void MainWindow::BuildFindingsPage() {
  findings_page_ = new FindingsPage(
      pages_, [this](const Finding& finding, int cell) { JumpToFinding(finding, cell); });
  findings_page_->setObjectName(QStringLiteral("findings_page"));
  pages_->addTab(findings_page_, QStringLiteral("Greške"));
  log_view_->viewport()->installEventFilter(
      new LogLineClicks(log_view_, [this](int line) { JumpFromLogLine(line); }));
}

void MainWindow::ShowFindings(const RunOutcome& outcome) {
  findings_page_->SetFindings(outcome.findings, fin_path_.toStdString(), dod_path_.toStdString());
  const int page = pages_->indexOf(findings_page_);
  // The tab counts errors as the status bar and the run log do; warnings (values stored
  // otherwise than read, workbooks that look exchanged) are listed and counted apart.
  pages_->setTabText(page, FindingsPage::CountTitle(outcome.findings));
  const int warnings = static_cast<int>(
      std::count_if(outcome.findings.begin(), outcome.findings.end(),
                    [](const Finding& f) { return IsWarning(f.kind); }));
  const int errors = static_cast<int>(outcome.findings.size()) - warnings;
  QString tip;
  if (!outcome.findings.empty()) {
    tip = CountOf(errors, "greška", "greške", "grešaka");
    if (warnings > 0) {
      tip += QStringLiteral(" i ") + CountOf(warnings, "upozorenje", "upozorenja", "upozorenja");
    }
  }
  pages_->setTabToolTip(page, tip);
}

void MainWindow::JumpToFinding(const Finding& finding, int cell) {
  if (finding.schema_line > 0) {
    for (int i = 0; i < pages_->count(); ++i) {
      if (pages_->widget(i)->isAncestorOf(xml_view_)) pages_->setCurrentIndex(i);
    }
    QTextBlock block = xml_view_->document()->findBlockByNumber(finding.schema_line - 1);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    xml_view_->setTextCursor(cursor);
    xml_view_->centerCursor();
    xml_view_->setFocus();
    return;
  }
  if (cell < 0 || cell >= static_cast<int>(finding.cells.size())) cell = 0;
  if (finding.cells.empty() || !finding.cells[cell].HasCell() ||
      finding.kind == FindingKind::kSheetNotFound) {
    ShowStatus("Ova greška nema ćeliju u radnoj knjizi.");
    return;
  }
  const FindingCell& at = finding.cells[cell];
  const std::string where = "[" + at.tag + "] [" + at.sheet + "] " + at.Reference();
  try {
    if (backend_->ShowCell(IsFinTag(at.tag), at.sheet, at.row, at.column)) {
      ShowStatus("Prikazana ćelija " + where);
    } else {
      ShowStatus("Ćelija " + where + " se ne može prikazati: radna knjiga nije otvorena.");
    }
  } catch (const std::exception& e) {
    ShowStatus("Ćelija " + where + " se ne može prikazati: " + e.what());
  }
}

void MainWindow::JumpFromLogLine(int line) {
  const std::vector<Finding>& findings = findings_page_->findings();
  const Finding* finding = FindingAtLogLine(findings, line);
  if (finding == nullptr) return;
  findings_page_->SelectFinding(static_cast<int>(finding - findings.data()));
  // A line naming one of the finding's positions goes to that position's own cell.
  const QStringList lines = LogLines();
  const int cell = line < lines.size() ? CellNamedByLogLine(*finding, lines[line].toStdString())
                                       : -1;
  JumpToFinding(*finding, std::max(cell, 0));
}

}  // namespace kalvo
