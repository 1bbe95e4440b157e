// What a user does around a run: stopping it ("Prekini", Escape), the verdict and the opening of
// results afterwards, copying, and the keyboard (Enter, Alt+T, Alt+G, F1, Ctrl+P).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "app/gui/findings_page.h"
#include "common/errors.h"
#include "gui_fakes.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

using testing::WindowFixture;

// The verdict a run leaves is read from the QLabel named "status_panel"; the status tests below
// compare against its whole text.
QString Status(MainWindow& w) { return w.findChild<QLabel*>("status_panel")->text(); }

// A run that goes through many positions, ending as the real run does when the view throws: the
// error's type is kept and the controls come back.
struct LongRun {
  // Replaces the fake backend's run body, so QuarterlyReportClick runs this lambda in place of a
  // report. It switches the controls off as a real run does, notes whether the cancel button came
  // on, and pumps messages for up to 200 positions. An Error thrown out of ProcessMessages ends
  // the loop early and keeps its type and text. The controls are switched back on either way.
  explicit LongRun(WindowFixture& f) {
    // The lambda holds `this` and `f` by reference, so the LongRun and the fixture must stay in
    // scope for every click that runs it; each test keeps both alive for the whole test.
    f.backend->run_body = [this, &f](const RunRequest&) {
      MainWindow& w = *f.window;
      w.EnableControls(false);
      // Read just after EnableControls(false), so it records whether switching the controls off
      // during a run turns the cancel button on.
      cancel_enabled = w.findChild<QPushButton*>("cancel_button")->isEnabled();
      // singleShot(0) only queues `during`. It fires when ProcessMessages first pumps events, so
      // the key press or click lands inside the run, as a user's would.
      if (during) QTimer::singleShot(0, during);
      try {
        // positions ends at 200 when nothing stopped the run. A cancel is expected to surface as
        // an Error thrown from ProcessMessages, which leaves the count where the stop took effect.
        for (positions = 0; positions < 200; ++positions) w.ProcessMessages();
      } catch (const Error& e) {
        ended_with = e.TypeName();
        message = e.what();
      }
      // Reached after the catch as well, so the controls come back when the run is stopped as well
      // as when it completes.
      w.EnableControls(true);
    };
  }
  // Left empty, nothing happens during the run.
  std::function<void()> during;
  bool cancel_enabled = false;
  int positions = 0;
  std::string ended_with;
  std::string message;
};

TEST(Cancel, PrekiniAndEscapeStopTheRunningReportAndTheNextRunGoesOn) {
  // Both ways of stopping are tried, each with a fresh fixture, so nothing from the click pass
  // reaches the Escape pass.
  for (bool escape : {false, true}) {
    WindowFixture f;
    auto& w = *f.window;
    w.show();
    w.activateWindow();
    // Escape is sent to the window, so the window must be active for the key to reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* cancel = w.findChild<QPushButton*>("cancel_button");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Prekini");
    EXPECT_FALSE(cancel->isEnabled());  // nothing to stop
    LongRun run(f);
    run.during = [&] {
      if (escape) {
        QTest::keyClick(&w, Qt::Key_Escape);
      } else {
        cancel->click();
      }
    };
    // The three file dialogs are answered in order: FIN workbook, DOD workbook, output report.
    f.dialogs.answers = {QString("/d/fin.xls"), QString("/d/dod.xls"), QString("/o/out.xml")};
    w.QuarterlyReportClick();
    EXPECT_TRUE(run.cancel_enabled);
    EXPECT_EQ(run.ended_with, "InterruptError") << escape;
    // Fewer than 5 positions: the stop must take effect within a few pumps of the queued click,
    // not when the loop ends.
    EXPECT_LT(run.positions, 5);
    EXPECT_EQ(run.message, "izradu izvještaja prekinuo je korisnik (Prekini)");
    EXPECT_TRUE(f.dialogs.errors.isEmpty());  // the log says it; no message box
    EXPECT_EQ(Status(w), "Izrada izvještaja je prekinuta.");
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(w.findChild<QWidget*>("quarterly_button")->isEnabled());

    // The next run is not stopped by the last one's cancel.
    run.during = nullptr;
    // The answers are used up by each run, so they are given again before the second run.
    f.dialogs.answers = {QString("/d/fin.xls"), QString("/d/dod.xls"), QString("/o/out.xml")};
    run.ended_with.clear();
    w.QuarterlyReportClick();
    EXPECT_EQ(run.positions, 200);
    EXPECT_EQ(run.ended_with, "");
  }
}

TEST(RunEnd, VerdictInTheStatusBar) {
  struct Case {
    RunEnd end;
    int check_errors;
    const char* status;
  };
  const Case cases[] = {
      {RunEnd::kCorrect, 0, "Izvještaj je ispravan."},
      {RunEnd::kIncorrect, 30, "Izvještaj nije ispravan. Broj grešaka: 34"},
      {RunEnd::kStopped, 0, "Izrada izvještaja je zaustavljena (razlog je u zapisniku)."},
      {RunEnd::kFailed, 0, "Izrada izvještaja nije uspjela (greška je u zapisniku)."},
  };
  for (const Case& c : cases) {
    WindowFixture f;
    f.backend->outcome.end = c.end;
    f.backend->outcome.counters.CheckErrors = c.check_errors;
    // Schema errors are added to the check errors in the count the status shows: kIncorrect with
    // 30 check errors and 4 schema errors reads "Broj grešaka: 34".
    f.backend->outcome.counters.SchemaErrors = c.check_errors > 0 ? 4 : 0;
    f.dialogs.answers = {QString("/d/fin.xls"), QString("/d/dod.xls"), QString("/o/out.xml")};
    f.window->QuarterlyReportClick();
    EXPECT_EQ(Status(*f.window), c.status);
  }
}

// The "Greške" tab counts the errors as the status bar and the run log do: the values the
// database stored otherwise than read are listed on the page but are warnings, not errors.
TEST(RunEnd, TheErrorTabCountsErrorsNotWarnings) {
  WindowFixture f;
  f.backend->outcome.end = RunEnd::kIncorrect;
  f.backend->outcome.counters.CheckErrors = 2;
  // Two kCheckFailed findings and one kStoreWarning. With CheckErrors = 2, the tab shows 2 errors
  // and 1 warning: the warning is listed but is not counted as an error.
  for (FindingKind kind :
       {FindingKind::kCheckFailed, FindingKind::kStoreWarning, FindingKind::kCheckFailed}) {
    Finding finding;
    finding.kind = kind;
    f.backend->outcome.findings.push_back(finding);
  }
  f.dialogs.answers = {QString("/d/fin.xls"), QString("/d/dod.xls"), QString("/o/out.xml")};
  f.window->QuarterlyReportClick();
  // With no name given, findChild takes the first QTabWidget under the window. The findings tab's
  // index is looked up from its page rather than assumed.
  auto* pages = f.window->findChild<QTabWidget*>();
  const int tab = pages->indexOf(f.window->findChild<QWidget*>("findings_page"));
  EXPECT_EQ(pages->tabText(tab), "Greške (2) · upozorenja 1");
  EXPECT_EQ(pages->tabToolTip(tab), "2 greške i 1 upozorenje");
  // The count label on the findings page must repeat the tab title exactly.
  EXPECT_EQ(f.window->findChild<QLabel*>("findings_count")->text(), pages->tabText(tab));
  EXPECT_TRUE(Status(*f.window).startsWith("Izvještaj nije ispravan. Broj grešaka: 2 · "
                                           "Upozorenja 1: vrijednosti koje nisu brojevi"))
      << Status(*f.window).toStdString();
}

// Technical texts the run log keeps are said plainly in the status bar, with the workbook and
// sheet they concern; warnings are no errors.
TEST(RunEnd, TheStatusSaysPlainlyWhatATechnicalMessageMeans) {
  Finding failed;
  failed.kind = FindingKind::kRunFailed;
  // The expected status drops the "GREŠKA: SpreadsheetError:" prefix, says in plain words which
  // program failed, and names the DOD workbook, whose path /d/dod.xls the message contains.
  failed.message = "GREŠKA: SpreadsheetError:LibreOffice ne može otvoriti datoteku /d/dod.xls";
  // The warning's cell supplies the workbook and sheet ("FIN", "Podaci") that the status names.
  FindingCell cell("NazivDrustva", "FIN", "Podaci", 4, 3);
  Finding stored;
  stored.kind = FindingKind::kStoreWarning;
  stored.message = "NazivDrustva Error writing variable";
  stored.cells = {cell};
  struct Case {
    RunEnd end;
    std::vector<Finding> findings;
    const char* status;
  };
  // The second case has two identical warnings: they are counted as 2, while the sheet is named
  // only once.
  const Case cases[] = {
      {RunEnd::kFailed, {failed},
       "Izrada izvještaja nije uspjela: Program za tablice (LibreOffice) nije mogao obaviti posao "
       "s radnom knjigom: LibreOffice ne može otvoriti datoteku /d/dod.xls (radna knjiga DOD "
       "\"dod.xls\")"},
      {RunEnd::kCorrect, {stored, stored},
       "Izvještaj je ispravan. · Upozorenja 2: vrijednosti koje nisu brojevi nisu upisane za "
       "provjere (FIN \"Podaci\"); to nije greška."},
  };
  for (const Case& c : cases) {
    WindowFixture f;
    f.backend->outcome.end = c.end;
    f.backend->outcome.findings = c.findings;
    f.dialogs.answers = {QString("/d/fin.xls"), QString("/d/dod.xls"), QString("/o/out.xml")};
    f.window->QuarterlyReportClick();
    EXPECT_EQ(Status(*f.window), c.status);
    // The tooltip repeats the text in full, so a status too long for the bar can still be read.
    EXPECT_EQ(f.window->findChild<QLabel*>("status_panel")->toolTip(), c.status);
  }
}

// Workbooks that look exchanged: the status bar says so, the warning is the first row of the
// error list, and one button swaps the two files and runs the same report again.
TEST(RunEnd, SwappedWorkbooksAreOfferedToBeSwappedAndRunAgain) {
  WindowFixture f;
  auto& w = *f.window;
  Finding swapped;
  swapped.kind = FindingKind::kSwappedWorkbooks;
  swapped.message = "UPOZORENJE: Radne knjige [FIN] i [DOD] nemaju ni jedan od sheetova koje "
                    "postavke za nju očekuju; jesu li datoteke FIN i DOD možda zamijenjene?";
  Finding missing;
  missing.kind = FindingKind::kSheetNotFound;
  f.backend->outcome.end = RunEnd::kIncorrect;
  f.backend->outcome.counters.PositionErrors = 1;
  f.backend->outcome.findings = {swapped, missing};
  // Index 2 is chosen so the rerun can be checked to carry the same period; it comes back in the
  // request as period 3.
  w.findChild<QComboBox*>("period_box")->setCurrentIndex(2);
  // The FIN dialog is answered with dod.xls and the DOD dialog with fin.xls: the exchange that the
  // swapped finding warns about.
  f.dialogs.answers = {QString("/d/dod.xls"), QString("/d/fin.xls"), QString("/o/out.xml")};
  w.QuarterlyReportClick();
  EXPECT_EQ(Status(w), "Izvještaj nije ispravan. Broj grešaka: 1 · Radne knjige FIN i DOD su "
                       "možda zamijenjene (vidi Greške).");
  EXPECT_EQ(w.Findings()->FindingAtRow(0)->kind, FindingKind::kSwappedWorkbooks);
  auto* swap = w.findChild<QPushButton*>("swap_button");
  ASSERT_NE(swap, nullptr);
  // isVisible is false for every child while the window is not shown, and this test does not show
  // it, so isHidden is what checks the button itself.
  EXPECT_TRUE(swap->isVisible() || !w.isVisible());
  EXPECT_FALSE(swap->isHidden());

  // The outcome is reset before the click, so the rerun ends correct and the swap button should
  // hide again.
  f.backend->outcome.findings = {};
  f.backend->outcome.end = RunEnd::kCorrect;
  const std::size_t asked = f.dialogs.asked.size();
  swap->click();
  // The click runs at once: a second request with the two paths exchanged and the output, report
  // type and period unchanged.
  ASSERT_EQ(f.backend->requests.size(), 2u);
  const RunRequest& again = f.backend->requests[1];
  EXPECT_EQ(again.fin_path, "/d/fin.xls");
  EXPECT_EQ(again.dod_path, "/d/dod.xls");
  EXPECT_EQ(again.output_path, "/o/out.xml");
  EXPECT_EQ(again.report_type, "T");
  EXPECT_EQ(again.period, 3);
  EXPECT_EQ(f.dialogs.asked.size(), asked);  // no dialog
  EXPECT_TRUE(swap->isHidden());
  EXPECT_EQ(Status(w), "Izvještaj je ispravan.");
}

TEST(RunEnd, OpensTheReportAndTheFoldersAndConfirmsACopy) {
  WindowFixture f;
  auto& w = *f.window;
  std::vector<QUrl> opened;
  // Opening is replaced by recording the URL; returning true reports that it opened.
  w.SetOpenUrl([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  auto* open = w.findChild<QToolButton*>("open_button");
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(open->isEnabled());  // nothing to open before a run
  const auto out = testing::ScratchFolder("open-out");
  const auto logs = testing::ScratchFolder("open-logs");
  WriteFileBytes(out / "T-PELORIN.xml", "<a/>");
  WriteFileBytes(logs / "T-PELORIN.txt", "log");
  // The run only hands over its paths in order: run log, detailed log, report.
  f.backend->run_body = [&](const RunRequest&) {
    w.ShowPaths((logs / "T-PELORIN.txt").string(), (logs / "T-PELORINdetaljno.txt").string(),
                (out / "T-PELORIN.xml").string());
  };
  f.dialogs.answers = {QString("/d/fin.xls"), QString("/d/dod.xls"), QString("/o/out.xml")};
  w.QuarterlyReportClick();
  EXPECT_TRUE(open->isEnabled());
  QList<QAction*> actions = open->menu()->actions();
  ASSERT_EQ(actions.size(), 3);
  // The three menu actions are expected to open, in order, the report, its folder and the log
  // folder.
  for (QAction* action : actions) action->trigger();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].toLocalFile().toStdString(), (out / "T-PELORIN.xml").string());
  EXPECT_EQ(opened[1].toLocalFile().toStdString(), out.string());
  EXPECT_EQ(opened[2].toLocalFile().toStdString(), logs.string());

  w.AddLogLine("redak", kLogBlack);
  // The copy is confirmed in the status bar's temporary message, not in the status_panel label.
  w.CopyLogClick();
  EXPECT_EQ(w.statusBar()->currentMessage(), "Kopirano u međuspremnik.");
}

TEST(Keyboard, EnterAltTAltGF1AndCtrlP) {
  WindowFixture f;
  auto& w = *f.window;
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // Each starts a report: the first file dialog is asked (and cancelled here).
  auto* quarterly = w.findChild<QWidget*>("quarterly_button");
  quarterly->setFocus();
  QTest::keyClick(quarterly, Qt::Key_Return);
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
  ASSERT_EQ(f.dialogs.asked.size(), 2u);
  QTest::keyClick(&w, Qt::Key_G, Qt::AltModifier);
  ASSERT_EQ(f.dialogs.asked.size(), 3u);
  EXPECT_TRUE(f.backend->requests.empty());
  // During a run (controls off) the keys start nothing.
  w.EnableControls(false);
  QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
  EXPECT_EQ(f.dialogs.asked.size(), 3u);
  w.EnableControls(true);

  // Ctrl+P prints the page in view.
  QStringList printed;
  // The preview is replaced by recording the HTML of each print job.
  w.SetPrintPreview([&](QWidget*, const PrintJob& job) { printed.push_back(job.html); });
  w.AddLogLine("redak zapisnika", kLogBlack);
  w.AddReportLine("redak izvještaja");
  QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
  // The first Ctrl+P prints the page shown at start, which holds the log line; after switching to
  // tab 1 it prints the report line.
  w.findChild<QTabWidget*>("pages")->setCurrentIndex(1);
  QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
  ASSERT_EQ(printed.size(), 2);
  EXPECT_TRUE(printed[0].contains("redak zapisnika"));
  EXPECT_TRUE(printed[1].contains("redak izvještaja"));

  // F1 opens the help.
  QString help_title;
  // F1 opens a modal help dialog, and keyClick does not return until it is closed. This timer,
  // queued first, runs inside the dialog's event loop, reads its title and closes it.
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      help_title = modal->windowTitle();
      modal->close();
    }
  });
  QTest::keyClick(&w, Qt::Key_F1);
  EXPECT_FALSE(help_title.isEmpty());
}

}  // namespace
}  // namespace kalvo
