// The window's comparison with the previous report: the "Usporedba" page, filled after each run
// from the report just saved and the latest earlier report of the same type among the log
// folders (or one the user chooses), the jump to a difference's cell, print and copy. Nothing
// here writes a file: the run's outputs stay as the run left them.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QTabWidget>

#include <exception>

#include "app/gui/compare_page.h"
#include "app/gui/main_window.h"
#include "app/gui/window_dialogs.h"
#include "compare/comparison.h"
#include "compare/previous_report.h"
#include "compare/report_file.h"
#include "findings/finding.h"

namespace kalvo {

namespace {

// Converts through std::string.
QString Q(const std::string& text) { return QString::fromStdString(text); }

std::filesystem::path PathOfText(const QString& s) { return std::filesystem::path(s.toStdString()); }

}  // namespace

// The page is given four callbacks. Choosing a previous report and printing run inside Guarded, so
// errors they throw reach the general error report.
void MainWindow::BuildComparePage() {
  compare_page_ = new ComparePage(
      pages_, [this](const Difference& difference) { JumpToDifference(difference); },
      [this] { Guarded([this] { ChoosePreviousReport(); }); },
      [this] { Guarded([this] { PrintPage(QStringLiteral("Usporedba"), compare_page_->Lines()); }); },
      [this] { CopyComparisonClick(); });
  compare_page_->setObjectName(QStringLiteral("compare_page"));
  pages_->addTab(compare_page_, QStringLiteral("Usporedba"));
}

void MainWindow::ShowComparison(const RunOutcome& outcome) {
  // compared_report_ is cleared first, so after a failed or cancelled run ComparePrevious and
  // ChoosePreviousReport refuse. Only kCorrect and kIncorrect count as runs that saved a report.
  compared_report_.clear();
  if (outcome.end != RunEnd::kCorrect && outcome.end != RunEnd::kIncorrect) {
    SetComparisonMessage(QString());
    return;
  }
  // The path is set before reading. If reading throws, the user can still pick a previous report
  // by hand.
  compared_report_ = PathOfText(output_path_);
  try {
    const ReportFile current = ReadReportFile(compared_report_);
    // The type, year and period come from the saved file, not from the window's controls. The
    // search starts from the report's own folder.
    const std::optional<std::filesystem::path> previous = FindPreviousReport(
        compared_report_.parent_path(), current.report_type, current.year, current.period);
    if (!previous) {
      SetComparisonMessage(
          QStringLiteral("Novi izvještaj: %1\nU mapi logs izlazne mape nema ranijeg izvještaja "
                         "iste vrste (ranije razdoblje iste godine ili razdoblje prethodne "
                         "godine). Prethodni izvještaj možete odabrati gumbom "
                         "\"Prethodni izvještaj...\".")
              .arg(Q(current.Title())));
      return;
    }
    ComparePrevious(*previous);
  } catch (const std::exception& e) {
    SetComparisonMessage(QStringLiteral("Usporedba nije moguća: %1").arg(Q(e.what())));
  }
}

// Both files are read again on every call. Errors become a message on the page instead of an
// exception.
void MainWindow::ComparePrevious(const std::filesystem::path& previous_path) {
  if (compared_report_.empty()) {
    SetComparisonMessage(QStringLiteral("Usporedba je moguća nakon izrade izvještaja."));
    return;
  }
  try {
    const ReportFile previous = ReadReportFile(previous_path);
    const ReportFile current = ReadReportFile(compared_report_);
    CompareLimits limits;
    limits.threshold_percent = CompareThresholdPercent(startup_.config);
    limits.min_amount = CompareMinAmount(startup_.config);
    const CompareSettings settings =
        current.report_type.size() == 1 ? backend_->CompareSettingsFor(current.report_type[0])
                                        : CompareSettings{};
    compare_page_->SetComparison(CompareReports(previous, current, settings, limits));
    const int flagged = compare_page_->comparison()->FlaggedCount();
    const int page = pages_->indexOf(compare_page_);
    // For example, 3 flagged differences give the tab the title "Usporedba (3)".
    pages_->setTabText(page, flagged > 0 ? QStringLiteral("Usporedba (%1)").arg(flagged)
                                         : QStringLiteral("Usporedba"));
  } catch (const std::exception& e) {
    SetComparisonMessage(QStringLiteral("Usporedba nije moguća: %1").arg(Q(e.what())));
  }
}

void MainWindow::SetComparisonMessage(const QString& message) {
  compare_page_->SetMessage(message);
  // The plain title is restored so a count from an earlier comparison does not stay on the tab.
  pages_->setTabText(pages_->indexOf(compare_page_), QStringLiteral("Usporedba"));
}

void MainWindow::ChoosePreviousReport() {
  if (compared_report_.empty()) {
    SetComparisonMessage(QStringLiteral("Usporedba je moguća nakon izrade izvještaja."));
    return;
  }
  // The dialog starts in the "logs" folder beside the saved report, so "D:/izv/r.xml" starts it in
  // "D:/izv/logs".
  const QString logs = QFileInfo(Q(compared_report_.string())).absolutePath() +
                       QStringLiteral("/logs");
  std::optional<QString> chosen = dialogs_.OpenFile(
      this, QStringLiteral("Odaberite prethodni izvještaj"), logs,
      {QStringLiteral("Izvještaj (*.xml)")});
  if (chosen) ComparePrevious(PathOfText(*chosen));
}

void MainWindow::JumpToDifference(const Difference& difference) {
  // A difference without a sheet, or with a row or column of 0 or less, has no cell to show.
  if (difference.sheet.empty() || difference.row <= 0 || difference.column <= 0) {
    ShowStatus("Ova pozicija nema ćeliju u radnoj knjizi.");
    return;
  }
  const std::string where = std::string("[") + (difference.fin ? "FIN" : "DOD") + "] [" +
                            difference.sheet + "] " +
                            CellReference(difference.row, difference.column);
  try {
    // false means that workbook is not open. Exceptions go to the status bar instead of
    // propagating.
    if (backend_->ShowCell(difference.fin, difference.sheet, difference.row, difference.column)) {
      ShowStatus("Prikazana ćelija " + where);
    } else {
      ShowStatus("Ćelija " + where + " se ne može prikazati: radna knjiga nije otvorena.");
    }
  } catch (const std::exception& e) {
    ShowStatus("Ćelija " + where + " se ne može prikazati: " + e.what());
  }
}

void MainWindow::CopyComparisonClick() {
  QString text;
  // Every line, the last included, ends in "\r\n".
  for (const QString& line : compare_page_->Lines()) text += line + QStringLiteral("\r\n");
  QApplication::clipboard()->setText(text);
  ConfirmCopy();
}

}  // namespace kalvo
