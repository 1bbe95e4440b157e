// MainWindow: what is at hand after a run (the verdict in the status bar, opening the report and
// the folders, copy confirmation) and the keyboard (Enter on a focused button, Alt+T, Alt+G, F1,
// Ctrl+P, Escape).
#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "app/gui/main_window.h"
#include "app/gui/run_verdict.h"
#include "app/gui/xml_view.h"
#include "findings/finding.h"

namespace kalvo {

// Puts the "Otvori" menu and the hidden swap button among the status bar's permanent widgets. The
// actions read the path boxes only when triggered, so they always open the paths the last run
// showed. The final UpdateOpenActions call sets their first enabled state.
void MainWindow::BuildOpenMenu() {
  open_button_ = new QToolButton(this);
  open_button_->setObjectName(QStringLiteral("open_button"));
  open_button_->setText(QStringLiteral("Otvori"));
  open_button_->setToolTip(QStringLiteral("Otvara izvještaj ili mapu u programu radne površine"));
  open_button_->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(open_button_);
  // The report action opens the XML file itself. The other two pass folder = true, so OpenPath
  // opens the folder holding the XML file or the log file.
  open_report_action_ = menu->addAction(QStringLiteral("Izvještaj (XML)"), this,
                                        [this] { OpenPath(xml_path_box_->text(), false); });
  open_output_action_ = menu->addAction(QStringLiteral("Mapa izvještaja"), this,
                                        [this] { OpenPath(xml_path_box_->text(), true); });
  open_log_action_ = menu->addAction(QStringLiteral("Mapa zapisnika"), this,
                                     [this] { OpenPath(log_path_box_->text(), true); });
  open_button_->setMenu(menu);
  swap_button_ = new QPushButton(QStringLiteral("Zamijeni FIN i DOD"), this);
  swap_button_->setObjectName(QStringLiteral("swap_button"));
  swap_button_->setToolTip(QStringLiteral(
      "Radne knjige izgledaju zamijenjene: zamijeni ih i ponovo izradi isti izvještaj"));
  swap_button_->hide();
  // The rerun goes through Guarded, so an error it throws reaches the general error report and the
  // controls come back.
  connect(swap_button_, &QAbstractButton::clicked, this,
          [this] { Guarded([this] { SwapWorkbooksAndRun(); }); });
  statusBar()->addPermanentWidget(swap_button_);
  statusBar()->addPermanentWidget(open_button_);
  UpdateOpenActions();
}

// Each action is enabled only when its target exists at this moment. The box is checked for
// emptiness before absolutePath is taken, so an empty box never enables a folder action. The
// button itself stays disabled during a run, and also when none of the three actions is enabled.
void MainWindow::UpdateOpenActions() {
  auto exists = [](const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); };
  open_report_action_->setEnabled(exists(xml_path_box_->text()));
  open_output_action_->setEnabled(
      !xml_path_box_->text().isEmpty() && exists(QFileInfo(xml_path_box_->text()).absolutePath()));
  open_log_action_->setEnabled(!log_path_box_->text().isEmpty() &&
                               exists(QFileInfo(log_path_box_->text()).absolutePath()));
  open_button_->setEnabled(!running_ && (open_report_action_->isEnabled() ||
                                         open_output_action_->isEnabled() ||
                                         open_log_action_->isEnabled()));
}

// With folder = true, a path such as "C:/out/r.xml" opens "C:/out". open_url_ can be replaced
// through SetOpenUrl, and a false result is reported in the status panel instead of being thrown.
void MainWindow::OpenPath(const QString& path, bool folder) {
  const QString target = folder ? QFileInfo(path).absolutePath() : path;
  if (!open_url_(QUrl::fromLocalFile(target))) {
    status_panel_->setText(QStringLiteral("Ne mogu otvoriti: ") + target);
  }
}

// Returns without acting while a run is going, before any run (no report type yet), or when either
// workbook path is empty. The swapped pair is remembered for the dialogs, and output_path_ is
// kept, so the rerun writes into the same report file.
void MainWindow::SwapWorkbooksAndRun() {
  if (running_ || last_report_type_.isEmpty() || fin_path_.isEmpty() || dod_path_.isEmpty()) {
    return;
  }
  std::swap(fin_path_, dod_path_);
  dialog_memory_.Remember(fin_path_, dod_path_, output_path_);
  RunReport(last_report_type_);
}

void MainWindow::ConfirmCopy() {
  // The message clears itself after 2000 ms.
  statusBar()->showMessage(QStringLiteral("Kopirano u međuspremnik."), 2000);
}

void MainWindow::ShowRunEnd(const RunOutcome& outcome) {
  // The verdict text also depends on whether CancelRun was asked during this run, so a cancelled
  // run is described through cancel_requested_.
  ShowStatus(RunVerdict(outcome, cancel_requested_, fin_path_.toStdString(),
                        dod_path_.toStdString())
                 .toStdString());
  // Workbooks that look exchanged: one click swaps them and runs the same report again.
  const bool swapped =
      std::any_of(outcome.findings.begin(), outcome.findings.end(),
                  [](const Finding& f) { return f.kind == FindingKind::kSwappedWorkbooks; });
  // The button needs both paths set, the same as SwapWorkbooksAndRun, so it never appears when a
  // click would do nothing.
  swap_button_->setVisible(swapped && !fin_path_.isEmpty() && !dod_path_.isEmpty());
  // The report page and the XML page open at their first line.
  report_view_->moveCursor(QTextCursor::Start);
  report_view_->ensureCursorVisible();
  xml_view_->moveCursor(QTextCursor::Start);
  xml_view_->ensureCursorVisible();
  UpdateOpenActions();
}

void MainWindow::ConnectKeys() {
  auto key = [this](const QKeySequence& sequence, const std::function<void()>& action) {
    auto* shortcut = new QShortcut(sequence, this);
    // WindowShortcut makes the keys work from any widget in this window.
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  // A shortcut presses its button, so it does nothing while the button is disabled (a run).
  auto press = [](QAbstractButton* button) {
    return [button] {
      if (button->isEnabled()) button->click();
    };
  };
  key(QKeySequence(Qt::ALT | Qt::Key_T), press(quarterly_button_));
  key(QKeySequence(Qt::ALT | Qt::Key_G), press(annual_button_));
  key(QKeySequence(Qt::Key_F1), press(help_button_));
  // Tab indices 0, 1 and 2 are mapped to the log, report and XML print buttons. Any other current
  // page makes Ctrl+P do nothing.
  key(QKeySequence(Qt::CTRL | Qt::Key_P), [this, press] {
    QAbstractButton* print[] = {print_log_button_, print_report_button_, print_xml_button_};
    const int page = pages_->currentIndex();
    if (page >= 0 && page < 3) press(print[page])();
  });
  // Escape does nothing when no report is running, because CancelRun ignores it then.
  key(QKeySequence(Qt::Key_Escape), [this] { CancelRun(); });
  quarterly_button_->setToolTip(QStringLiteral("Alt+T"));
  annual_button_->setToolTip(QStringLiteral("Alt+G"));
  help_button_->setToolTip(QStringLiteral("F1"));
  for (QAbstractButton* print : {print_log_button_, print_report_button_, print_xml_button_}) {
    print->setToolTip(QStringLiteral("Ctrl+P"));
  }
}

// Returns true only when the key was used. The button must be in this window, enabled and focused.
// Keypad Enter counts, but any other modifier, such as Ctrl+Enter, lets the key pass on.
bool MainWindow::PressFocusedButton(QObject* watched, QKeyEvent* key) {
  // Enter on a focused button presses it, as Space does.
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  auto* button = qobject_cast<QAbstractButton*>(watched);
  if (button == nullptr || button->window() != this || !button->isEnabled() ||
      !button->hasFocus() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    return false;
  }
  button->click();
  return true;
}

}  // namespace kalvo
