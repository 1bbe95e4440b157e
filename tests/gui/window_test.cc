// The window's behaviour: Ctrl+D, choosing the files, enabling controls, the coloured run log,
// the pages, copying, and a run through a fake backend.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include "app/gui/log_view.h"
#include "gui_fakes.h"

namespace kalvo {
namespace {

using testing::WindowFixture;

// Finds the page tab widget by its object name.
QTabWidget* Pages(MainWindow& w) { return w.findChild<QTabWidget*>("pages"); }

TEST(CtrlD, ShowsTheDebugPageWithItsLabels) {
  struct Case {
    bool loaded, connected;
  };
  // For each backend state, plain D changes nothing. Ctrl+Shift+D, sent to a child control, shows
  // and selects the Debug page. Its two labels are visible exactly when the backend reports loaded
  // and connected.
  for (Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    WindowFixture f;
    auto& w = *f.window;
    w.show();
    // The state is set after show but before the shortcut, so the labels must reflect it at the
    // moment the page appears.
    f.backend->loaded = c.loaded;
    f.backend->connected = c.connected;
    QTest::keyClick(w.findChild<QComboBox*>("period_box"), Qt::Key_D);  // D alone: nothing
    EXPECT_FALSE(Pages(w)->isTabVisible(3));
    QTest::keyClick(w.findChild<QComboBox*>("period_box"), Qt::Key_D,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Pages(w)->isTabVisible(3));
    EXPECT_EQ(Pages(w)->currentIndex(), 3);
    EXPECT_EQ(!w.findChild<QLabel*>("loaded_label")->isHidden(), c.loaded);
    EXPECT_EQ(!w.findChild<QLabel*>("open_label")->isHidden(), c.connected);
    // It stays visible once shown.
    Pages(w)->setCurrentIndex(0);
    // Another key after switching away must not hide the page again.
    QTest::keyClick(&w, Qt::Key_X);
    EXPECT_TRUE(Pages(w)->isTabVisible(3));
  }
}

// One SelectInputFiles case: the dialogs' answers and what the window ends up with.
struct SelectCase {
  const char* name;
  std::vector<std::optional<QString>> answers;
  bool result;
  QString output;  // expected OutputPath when result
  int asked;       // dialogs shown
  // True when the single message about choosing the same file twice is expected.
  bool same_message;
};

// Answers are used in order: FIN open, DOD open, report save. A cancel stops at that dialog and
// keeps no path. Names differing only in case count as the same file. ".xml" is appended unless
// the name already ends in it in any case, and a dot in a folder name does not count.
TEST(SelectInputFiles, CancelSameFileAndXmlExtension) {
  const QString fin = "/d/FIN.xls", dod = "/d/dod.xls";
  const SelectCase cases[] = {
      {"cancel first", {std::nullopt}, false, {}, 1, false},
      {"cancel second", {fin, std::nullopt}, false, {}, 2, false},
      {"cancel save", {fin, dod, std::nullopt}, false, {}, 3, false},
      {"same file other case", {"/d/A.XLS", "/d/a.xls"}, false, {}, 2, true},
      {"no extension", {fin, dod, "/o/rep"}, true, "/o/rep.xml", 3, false},
      {"txt", {fin, dod, "/o/rep.txt"}, true, "/o/rep.txt.xml", 3, false},
      {"upper XML", {fin, dod, "/o/X.XML"}, true, "/o/X.XML", 3, false},
      {"mixed Xml", {fin, dod, "/o/x.Xml"}, true, "/o/x.Xml", 3, false},
      {"dotted folder", {fin, dod, "/o.xml/rep"}, true, "/o.xml/rep.xml", 3, false},
  };
  for (const SelectCase& c : cases) {
    WindowFixture f;
    for (const auto& a : c.answers) f.dialogs.answers.push_back(a);
    bool result = f.window->SelectInputFiles("T");
    EXPECT_EQ(result, c.result) << c.name;
    // asked counts the dialogs shown, so a cancel at the second dialog means two.
    EXPECT_EQ(static_cast<int>(f.dialogs.asked.size()), c.asked) << c.name;
    EXPECT_EQ(f.dialogs.messages.size() == 1, c.same_message) << c.name;
    if (c.same_message) {
      EXPECT_EQ(f.dialogs.messages[0], "Morate odabrati različite datoteke!");
    }
    if (c.result) {
      EXPECT_EQ(f.window->OutputPath(), c.output) << c.name;
      EXPECT_EQ(f.window->FinPath(), fin);
      EXPECT_EQ(f.window->DodPath(), dod);
    } else {
      // On failure nothing is kept, not even the FIN path chosen before a later cancel.
      EXPECT_TRUE(f.window->OutputPath().isEmpty()) << c.name;
      EXPECT_TRUE(f.window->FinPath().isEmpty()) << c.name;
    }
  }
}

// The DOD dialog starts in the FIN workbook's folder, with a trailing slash and no file name. The
// save dialog offers only XML and proposes a name built from the report type.
TEST(SelectInputFiles, DialogTitlesFiltersAndProposedName) {
  WindowFixture f;
  f.dialogs.answers = {QString("/d/fin.xls"), QString("/d/dod.xls"), QString("/o/G-PELORIN.xml")};
  ASSERT_TRUE(f.window->SelectInputFiles("G"));
  const auto& a = f.dialogs.asked;
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].title, "Odaberite XLS datoteku s FINANCIJSKIM podacima");
  EXPECT_EQ(a[0].filters.front(), "Excel files (*.xls)");
  EXPECT_EQ(a[1].title, "Odaberite XLS datoteku s DODATNIM podacima");
  EXPECT_EQ(a[1].current, "/d/");  // never the FIN workbook: its folder, without a file
  EXPECT_EQ(a[2].kind, "save");
  EXPECT_EQ(a[2].title, "Spremite izvještaj za slanje");
  EXPECT_EQ(a[2].filters, QStringList({"XML files (*.xml)"}));
  EXPECT_TRUE(a[2].current.endsWith("/G-PELORIN.xml"));
}

// Each dialog proposes its own last choice, also in the next program run: Enter in the FIN dialog
// never takes the DOD workbook.
TEST(SelectInputFiles, EachDialogRemembersItsOwnChoiceBetweenProgramRuns) {
  // The choices are saved in kalvo-window.ini in the user folder. The file is copied aside while
  // the first fixture lives and copied back once the second exists, standing for the same user's
  // next run.
  std::filesystem::path memory;
  {
    WindowFixture f;
    f.dialogs.answers = {QString("/a/FIN-2024.xls"), QString("/b/DOD-2024.xls"),
                         QString("/izlaz/T-PELORIN.xml")};
    ASSERT_TRUE(f.window->SelectInputFiles("T"));
    memory = testing::ScratchRoot() / "user" / "kalvo-window.ini";
    ASSERT_TRUE(std::filesystem::exists(memory));
    std::filesystem::copy_file(memory, testing::ScratchRoot() / "kalvo-window.ini",
                               std::filesystem::copy_options::overwrite_existing);
  }
  WindowFixture f;  // the next program run of the same user
  // copy_file without overwrite throws if the file already exists, so the new fixture must not
  // have written it yet.
  std::filesystem::copy_file(testing::ScratchRoot() / "kalvo-window.ini", memory);
  // The three calls are cancelled one dialog later each time, giving 1 + 2 + 3 = 6 dialogs.
  f.dialogs.answers = {std::nullopt};
  EXPECT_FALSE(f.window->SelectInputFiles("G"));
  f.dialogs.answers = {QString("/a/FIN-2024.xls"), std::nullopt};
  EXPECT_FALSE(f.window->SelectInputFiles("G"));
  f.dialogs.answers = {QString("/a/FIN-2024.xls"), QString("/b/DOD-2024.xls"), std::nullopt};
  EXPECT_FALSE(f.window->SelectInputFiles("G"));
  const auto& a = f.dialogs.asked;
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0].current, "/a/FIN-2024.xls");
  EXPECT_EQ(a[2].current, "/b/DOD-2024.xls");
  // The save dialog keeps the remembered folder but proposes a name for type G instead of the old
  // T file.
  EXPECT_EQ(a[5].current, "/izlaz/G-PELORIN.xml");
}

// Two workbooks dropped on the window become FIN and DOD (the backend says which holds the FIN
// sheets); the next report then asks only for the report file.
TEST(DragAndDrop, TwoWorkbooksBecomeFinAndDod) {
  WindowFixture f;
  auto& w = *f.window;
  // fin_index 1 tells the fake backend the second dropped file holds the FIN sheets, so the drop
  // order dod, fin is swapped.
  f.backend->fin_index = 1;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/d/dod.xls"), QUrl::fromLocalFile("/d/fin.xls")});
  // The drag enter must be accepted for a drop to follow; sending the events directly avoids a
  // real drag.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &drop);
  ASSERT_EQ(f.backend->fin_asked.size(), 1u);
  EXPECT_EQ(w.FinPath(), "/d/fin.xls");
  EXPECT_EQ(w.DodPath(), "/d/dod.xls");
  EXPECT_TRUE(w.LogLines().contains("FIN: /d/fin.xls"));  // shown before the run starts
  EXPECT_TRUE(w.LogLines().contains("DOD: /d/dod.xls"));
  // Only the save dialog is asked, because FIN and DOD come from the drop.
  f.dialogs.answers = {QString("/o/T-PELORIN.xml")};
  w.QuarterlyReportClick();
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_EQ(f.dialogs.asked[0].kind, "save");
  ASSERT_EQ(f.backend->requests.size(), 1u);
  EXPECT_EQ(f.backend->requests[0].fin_path, "/d/fin.xls");
  EXPECT_EQ(f.backend->requests[0].dod_path, "/d/dod.xls");
  // The run after asks with the dialogs again.
  f.dialogs.answers = {std::nullopt};
  w.QuarterlyReportClick();
  EXPECT_EQ(f.dialogs.asked.back().kind, "open");

  // Not two different workbooks, or neither recognisably FIN: a message, nothing set.
  struct Case {
    QStringList files;
    std::optional<int> fin;
  };
  // Refused cases: a single file, two names differing only in case, and a pair in which the
  // backend finds no FIN workbook.
  const Case refused[] = {{{"/d/a.xls"}, 0}, {{"/d/a.xls", "/d/A.XLS"}, 0},
                          {{"/d/a.xls", "/d/b.xls"}, std::nullopt}};
  for (const Case& c : refused) {
    WindowFixture g;
    g.backend->fin_index = c.fin;
    EXPECT_FALSE(g.window->DropWorkbooks(c.files));
    EXPECT_EQ(g.dialogs.messages.size(), 1);
    EXPECT_TRUE(g.window->FinPath().isEmpty());
  }
}

// Disabling covers every run control listed, including the log view and path boxes, but not the
// tab widget or its tab bar, so pages can still be switched.
TEST(EnableControls, ExactlyTheRunControls) {
  WindowFixture f;
  auto& w = *f.window;
  const char* controls[] = {"quarterly_button", "annual_button", "help_button", "copy_log_button", "copy_report_button", "period_box",
                            "year_box", "log_view", "print_log_button", "print_report_button", "print_xml_button",
                            "log_path_box", "report_path_box", "xml_path_box"};
  w.EnableControls(false);
  for (const char* name : controls) {
    auto* control = w.findChild<QWidget*>(name);
    ASSERT_NE(control, nullptr) << name;
    EXPECT_FALSE(control->isEnabled()) << name;
  }
  EXPECT_TRUE(Pages(w)->isEnabled());  // the page tabs are not touched
  EXPECT_TRUE(Pages(w)->tabBar()->isEnabled());
  w.EnableControls(true);
  for (const char* name : controls) EXPECT_TRUE(w.findChild<QWidget*>(name)->isEnabled()) << name;
}

// The pieces of every log line as (text, colour) pairs.
std::vector<std::vector<std::pair<QString, QColor>>> Pieces(MainWindow& w) {
  std::vector<std::vector<std::pair<QString, QColor>>> lines;
  auto* view = w.findChild<QTextEdit*>("log_view");
  for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
    std::vector<std::pair<QString, QColor>> pieces;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      QTextFragment fragment = it.fragment();
      pieces.emplace_back(fragment.text(), fragment.charFormat().foreground().color());
    }
    lines.push_back(pieces);
  }
  return lines;
}

TEST(RunLog, ColouredPieces) {
  WindowFixture f;
  auto& w = *f.window;
  // AppendLogText adds to the last line, so with no line the text is dropped.
  w.AppendLogText("lost", kLogRed);  // nothing on an empty log
  EXPECT_TRUE(w.LogLines().isEmpty());
  w.AddLogLine("Grešaka:", kLogBlack);
  // This text joins "Grešaka:" as a second, dark-red piece of the same line.
  w.AppendLogText("3", kLogDarkRed);
  w.AddLogLine("", kLogBlack);
  w.AddLogLine("Izvještaj je ispravan!", kLogGreen);
  w.AddLogLine("Izvještaj nije ispravan!", kLogRed);
  EXPECT_EQ(w.LogLines(), QStringList({"Grešaka:3", "", "Izvještaj je ispravan!",
                                       "Izvještaj nije ispravan!"}));
  auto pieces = Pieces(w);
  ASSERT_EQ(pieces.size(), 4u);
  ASSERT_EQ(pieces[0].size(), 2u);
  // The colours this test pins down: black 0,0,0, dark red 128,0,0, green 0,128,0, red 255,0,0.
  EXPECT_EQ(pieces[0][0], std::make_pair(QString("Grešaka:"), QColor(0, 0, 0)));
  EXPECT_EQ(pieces[0][1], std::make_pair(QString("3"), QColor(128, 0, 0)));
  // An empty line has a block but no fragments.
  EXPECT_TRUE(pieces[1].empty());
  EXPECT_EQ(pieces[2][0].second, QColor(0, 128, 0));
  EXPECT_EQ(pieces[3][0].second, QColor(255, 0, 0));
  w.ClearLog();
  EXPECT_TRUE(w.LogLines().isEmpty());
  w.AddLogLine("", kLogBlack);  // an empty line still counts as a line
  EXPECT_EQ(w.LogLines(), QStringList({""}));
}

TEST(RunLog, KeepsItsEndInView) {
  WindowFixture f;
  auto& w = *f.window;
  w.resize(800, 600);
  w.show();
  for (int i = 0; i < 300; ++i) w.AddLogLine("Redak " + std::to_string(i), kLogBlack);
  auto* bar = w.findChild<QTextEdit*>("log_view")->verticalScrollBar();
  // A positive maximum proves there is something to scroll, so the next check is meaningful: the
  // view sits at the bottom.
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(Pages, StatusProgressPathsAndCopy) {
  WindowFixture f;
  auto& w = *f.window;
  w.ShowStatus("Postavke 3");
  EXPECT_EQ(w.findChild<QLabel*>("status_panel")->text(), "Postavke 3");
  w.SetProgressMaximum(40);
  w.SetProgressPosition(10);
  EXPECT_EQ(w.findChild<QProgressBar*>("progress_bar")->value(), 10);
  EXPECT_EQ(w.findChild<QProgressBar*>("progress_bar")->maximum(), 40);
  // In Qt, a bar whose range is 0..0 shows a busy indicator, so the window keeps a positive
  // maximum instead.
  w.SetProgressMaximum(0);  // an empty bar, never a busy indicator
  EXPECT_GT(w.findChild<QProgressBar*>("progress_bar")->maximum(), 0);

  w.AddLogLine("prvi", kLogBlack);
  w.AppendLogText(" crveno", kLogDarkRed);
  w.AddLogLine("drugi", kLogRed);
  // Page 1 is the log: each line ends in CRLF, the last one included, and the pieces of a line are
  // joined.
  EXPECT_EQ(w.CopyText(1), "prvi crveno\r\ndrugi\r\n");
  w.CopyLogClick();
  EXPECT_EQ(QApplication::clipboard()->text(), "prvi crveno\r\ndrugi\r\n");

  EXPECT_EQ(w.CopyText(2), "");  // an empty page copies an empty text
  w.AddReportLine("A\tB");
  w.AddReportLine("");
  w.AddReportLine("Č");
  // The report copy uses CRLF, even after an empty line, while the view itself keeps plain
  // newlines with no trailing one.
  EXPECT_EQ(w.CopyText(2), "A\tB\r\n\r\nČ\r\n");
  EXPECT_EQ(w.findChild<QPlainTextEdit*>("report_view")->toPlainText(), "A\tB\n\nČ");
  w.ClearReportText();
  EXPECT_EQ(w.CopyText(2), "");

  w.AppendXmlLines({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<a>Ž</a>"});
  w.AppendXmlLines({std::string("<b>\x8e</b>")});  // Windows-1250 bytes are shown as such
  EXPECT_EQ(w.XmlLines(), QStringList({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<a>Ž</a>",
                                       "<b>Ž</b>"}));
  w.ClearXmlText();
  EXPECT_TRUE(w.XmlLines().isEmpty());

  // The three boxes are log, detailed report and XML, and they are read-only.
  w.ShowPaths("/l/T-PELORIN.txt", "/l/T-PELORINdetaljno.txt", "/o/T-PELORIN.xml");
  EXPECT_EQ(w.findChild<QLineEdit*>("log_path_box")->text(), "/l/T-PELORIN.txt");
  EXPECT_EQ(w.findChild<QLineEdit*>("report_path_box")->text(), "/l/T-PELORINdetaljno.txt");
  EXPECT_EQ(w.findChild<QLineEdit*>("xml_path_box")->text(), "/o/T-PELORIN.xml");
  EXPECT_TRUE(w.findChild<QLineEdit*>("log_path_box")->isReadOnly());
  // The XML page offers printing but no copying.
  EXPECT_EQ(w.findChild<QPushButton*>("copy_xml_button"), nullptr);
  EXPECT_NE(w.findChild<QPushButton*>("print_xml_button"), nullptr);
}

TEST(Run, RequestAndControlsHoweverItEnds) {
  // -nocolors must reach the request's options as ColorCells false.
  WindowFixture f({"-nocolors"});
  auto& w = *f.window;
  // Index 2 is quarter 3; the annual button still sends this period, with report type G.
  w.findChild<QComboBox*>("period_box")->setCurrentIndex(2);
  w.findChild<QSpinBox*>("year_box")->setValue(2024);
  f.dialogs.answers = {QString("/d/fin.xls"), QString("/d/dod.xls"), QString("/o/out")};
  bool disabled_during_run = false;
  // run_body runs inside the backend's run. Disabling controls there shows that the window enables
  // them again afterwards.
  f.backend->run_body = [&](const RunRequest&) {
    w.EnableControls(false);
    disabled_during_run = !w.findChild<QWidget*>("quarterly_button")->isEnabled();
  };
  w.AnnualReportClick();
  ASSERT_EQ(f.backend->requests.size(), 1u);
  const RunRequest& r = f.backend->requests[0];
  EXPECT_EQ(r.report_type, "G");
  EXPECT_EQ(r.period, 3);
  EXPECT_EQ(r.year, 2024);
  EXPECT_EQ(r.fin_path, "/d/fin.xls");
  EXPECT_EQ(r.dod_path, "/d/dod.xls");
  // ".xml" was appended to "/o/out" by SelectInputFiles.
  EXPECT_EQ(r.output_path, "/o/out.xml");
  EXPECT_EQ(r.company_name, "Test Leasing d.o.o.");
  EXPECT_EQ(r.institution_code, "12345");
  EXPECT_FALSE(r.options.ColorCells);
  EXPECT_TRUE(r.options.Verbose);
  EXPECT_EQ(r.package_path.filename(), "kalvo.xmb");
  EXPECT_TRUE(disabled_during_run);
  EXPECT_TRUE(w.findChild<QWidget*>("quarterly_button")->isEnabled());

  // An error the run does not expect: a message box with its message, controls enabled again.
  f.dialogs.answers = {QString("/d/fin.xls"), QString("/d/dod.xls"), QString("/o/out.xml")};
  f.backend->run_body = [&](const RunRequest&) {
    w.EnableControls(false);
    // The window catches the SpreadsheetError, passes its text to an error dialog unchanged and
    // enables the controls that the run had disabled.
    throw SpreadsheetError("office je pao");
  };
  w.QuarterlyReportClick();
  ASSERT_EQ(f.dialogs.errors.size(), 1);
  EXPECT_EQ(f.dialogs.errors[0], "office je pao");
  EXPECT_TRUE(w.findChild<QWidget*>("quarterly_button")->isEnabled());
  EXPECT_TRUE(w.findChild<QWidget*>("xml_path_box")->isEnabled());

  // Cancelling a dialog starts no run.
  f.dialogs.answers = {std::nullopt};
  w.QuarterlyReportClick();
  // The count is still two, because the cancelled FIN dialog added no request.
  EXPECT_EQ(f.backend->requests.size(), 2u);
}

TEST(Run, WindowDoesNotCloseDuringARun) {
  WindowFixture f;
  auto& w = *f.window;
  w.show();
  f.dialogs.answers = {QString("/d/fin.xls"), QString("/d/dod.xls"), QString("/o/out.xml")};
  bool closed = true;
  // close() during a run returns false; the window stays open and no question is asked.
  f.backend->run_body = [&](const RunRequest&) { closed = w.close(); };
  w.QuarterlyReportClick();
  EXPECT_FALSE(closed);
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(f.dialogs.questions.isEmpty());

  // Shown workbooks stay open for the user: the window closes without a question.
  w.ShowSpreadsheets(nullptr, nullptr);
  // A "no" would refuse if a question came, so a successful close proves none was asked.
  f.dialogs.answer_yes = false;
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(f.dialogs.questions.isEmpty());

  // Where they would close with the window, the user is asked first.
  w.show();
  // When the workbooks would close along with the window, the user is asked: a "no" keeps the
  // window open, a "yes" lets it close.
  f.backend->workbooks_close = true;
  EXPECT_FALSE(w.close());
  EXPECT_EQ(f.dialogs.questions.size(), 1);
  f.dialogs.answer_yes = true;
  EXPECT_TRUE(w.close());
}

}  // namespace
}  // namespace kalvo
