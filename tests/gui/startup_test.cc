// Start-up: caption and version, command-line switches, company configuration, the initial
// state of the window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/gui/debug_page.h"
#include "app/gui/settings_dialog.h"
#include "app/gui/start_period.h"
#include "app/gui/startup.h"
#include "app/gui/window_dialogs.h"
#include "common/errors.h"
#include "gui_fakes.h"
#include "settings/package_store.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

using testing::ScratchFolder;
using testing::WindowFixture;

// The window argument is ignored and the path is always the user kalvo.ini under the scratch root,
// the file the fixture's settings dialog writes; tests read it back with Config::MergeFile to see
// what was saved.
std::filesystem::path UserConfigPathOf(const MainWindow&) {
  // The fixture's user configuration file.
  return testing::ScratchRoot() / "user" / "kalvo.ini";
}

// Each case writes a fresh _version.txt, or none, in its own scratch folder. No file gives the
// default 5.00, only the first line counts, "tpl_" text is dropped wherever it appears, and other
// text such as "2025.1" is kept as it stands.
TEST(WindowTitle, VersionFile) {
  struct Case {
    // nullptr makes the case write no file at all, so the default title is expected; an empty file
    // is a separate case.
    const char* file;  // nullptr: no file
    const char* title;
  };
  const Case cases[] = {
      {nullptr, "Kalvo 5.00"},
      {"tpl_5.12\r\nsecond line\r\n", "Kalvo 5.12"},
      {"2025.1", "Kalvo 2025.1"},
      {"tpl_6.00tpl_", "Kalvo 6.00"},
      {"\xe8" "1\r\n", "Kalvo č1"},  // the file is Windows-1250
  };
  for (const Case& c : cases) {
    auto dir = ScratchFolder("version");
    // An empty-string case is deliberately absent here because an empty file throws (see
    // EmptyVersionFileIsAnError).
    if (c.file) WriteFileBytes(dir / "_version.txt", c.file);
    EXPECT_EQ(ReadWindowTitle(dir).toStdString(), c.title) << (c.file ? c.file : "(none)");
  }
}

// An existing but empty version file is not treated like a missing one: ReadWindowTitle throws
// IoError instead of falling back to the default title.
TEST(WindowTitle, EmptyVersionFileIsAnError) {
  auto dir = ScratchFolder("version-empty");
  WriteFileBytes(dir / "_version.txt", "");
  EXPECT_THROW(ReadWindowTitle(dir), IoError);
}

TEST(WindowTitle, Caption) {
  // The company name goes after the title in square brackets, separated by one space.
  EXPECT_EQ(WindowCaption("Kalvo 5.00", "Leasing d.d.").toStdString(), "Kalvo 5.00 [Leasing d.d.]");
}

// Switches match without regard to case, and only the first five arguments are looked at, so a
// sixth "-nocolors" has no effect. Matching is by prefix over the arguments joined together, so
// "-noco" "lors" and "-sqlx" still count. Verbose is on in every case.
TEST(CommandLine, Switches) {
  struct Case {
    std::vector<std::string> args;
    // Expected results: color and comment start true and are turned off by their switches; sql
    // starts false and is turned on by its switch.
    bool color, comment, sql;
  };
  const Case cases[] = {
      {{}, true, true, false},
      {{"-NOCOMMENTS"}, true, false, false},
      {{"-Verbose", "-sql"}, true, true, true},
      {{"a", "b", "c", "d", "e", "-nocolors"}, true, true, false},  // sixth: ignored
      {{"a", "b", "c", "d", "-nocolors"}, false, true, false},
      {{"-noco", "lors"}, false, true, false},  // joined without separators
      {{"-sqlx"}, true, true, true},
  };
  for (const Case& c : cases) {
    RunOptions o = RunOptionsFromArguments(c.args);
    // The last argument labels the case in failure output, and "(none)" stands for an empty list.
    std::string name = c.args.empty() ? "(none)" : c.args.back();
    EXPECT_TRUE(o.Verbose) << name;
    EXPECT_EQ(o.ColorCells, c.color) << name;
    EXPECT_EQ(o.CommentCells, c.comment) << name;
    EXPECT_EQ(o.ShowSql, c.sql) << name;
  }
}

// Only CompanyName and InstitutionCode are rewritten: the comment line, PackageKey and the key
// under [x] survive, and the lowercase "companyname" line is replaced rather than duplicated.
// Values are cleaned on the way: the newline in the name becomes a space and the spaces around the
// code are trimmed.
TEST(CompanyConfig, WritingKeepsOtherSettings) {
  auto dir = ScratchFolder("company");
  auto file = dir / "sub" / "kalvo.ini";
  // The subfolder is created here because the file is written before WriteCompanyConfig runs.
  std::filesystem::create_directories(file.parent_path());
  WriteFileBytes(file, "; mine\nPackageKey=abc\ncompanyname = Old\n[x]\nOther=1\n");
  WriteCompanyConfig(file, {QStringLiteral("Nova\nInstitutionCode=1 d.o.o."),
                            QStringLiteral(" 777 ")});
  Config config;
  config.MergeFile(file);
  // Because the newline became a space, "InstitutionCode=1" stays inside the name and does not set
  // a key of its own; the code read below is 777.
  EXPECT_EQ(config.Get("CompanyName"), "Nova InstitutionCode=1 d.o.o.");
  EXPECT_EQ(config.Get("InstitutionCode"), "777");
  EXPECT_EQ(config.Get("PackageKey"), "abc");
  EXPECT_EQ(config.Get("Other"), "1");
  // The raw bytes are searched because a comment is not a key that Config can return.
  EXPECT_NE(ReadFileBytes(file).find("; mine"), std::string::npos);
}

// MissingCompanyConfigMessage is empty when both values are present. Otherwise it names each
// missing key and the configuration path. A present name, here "A" with an empty code, is not
// listed.
TEST(CompanyConfig, MissingValuesAreNamed) {
  EXPECT_TRUE(MissingCompanyConfigMessage({"A", "1"}, "/u/kalvo.ini").isEmpty());
  QString both = MissingCompanyConfigMessage({}, "/u/kalvo.ini");
  EXPECT_TRUE(both.contains("CompanyName"));
  EXPECT_TRUE(both.contains("InstitutionCode"));
  EXPECT_TRUE(both.contains("/u/kalvo.ini"));
  EXPECT_FALSE(MissingCompanyConfigMessage({"A", ""}, "x").contains("CompanyName"));
}

// The window starts on the last quarter that has ended and its year: a quarterly report is made
// after its quarter, so in January it is the 4th quarter of the year before.
TEST(StartUp, StartsOnTheLastQuarterThatHasEnded) {
  struct Case {
    QDate today;
    int quarter;
    int year;
  };
  // Boundary days: 31 March still gives quarter 4 of the year before, 1 April gives quarter 1, 30
  // June still gives quarter 1, and the leap day 29 February 2024 gives quarter 4 of 2023.
  const Case cases[] = {
      {QDate(2026, 1, 1), 4, 2025},   {QDate(2026, 1, 20), 4, 2025}, {QDate(2026, 3, 31), 4, 2025},
      {QDate(2026, 4, 1), 1, 2026},   {QDate(2026, 6, 30), 1, 2026}, {QDate(2026, 7, 15), 2, 2026},
      {QDate(2026, 10, 1), 3, 2026},  {QDate(2026, 12, 31), 3, 2026},
      {QDate(2024, 2, 29), 4, 2023},
  };
  for (const Case& c : cases) {
    const std::string day = c.today.toString(Qt::ISODate).toStdString();
    // LastEndedQuarter is first checked on its own. Then a window is built with the same day as
    // the fixture's fourth argument, and it must show the same choice.
    EXPECT_EQ(LastEndedQuarter(c.today), (StartPeriod{c.quarter, c.year})) << day;
    WindowFixture f({}, WindowFixture::DefaultConfig(), {}, c.today);
    // The period box is zero-based, so 15 July 2026 gives quarter 2 at index 1 with year 2026.
    EXPECT_EQ(f.window->findChild<QComboBox*>("period_box")->currentIndex(), c.quarter - 1)
        << day;
    EXPECT_EQ(f.window->findChild<QSpinBox*>("year_box")->value(), c.year) << day;
    // ... and a run reports on them.
    EXPECT_EQ(f.window->MakeRequest("T").period, c.quarter) << day;
    EXPECT_EQ(f.window->MakeRequest("T").year, c.year) << day;
  }
}

TEST(StartUp, InitialState) {
  WindowFixture f;
  auto& w = *f.window;
  // The default fixture's config names the company, and with no version file the title carries
  // 5.00.
  EXPECT_EQ(w.windowTitle().toStdString(), "Kalvo 5.00 [Test Leasing d.o.o.]");
  EXPECT_EQ(w.minimumSize(), QSize(640, 480));
  // The program's own icon (SVG) on the window and every dialog (help, print preview).
  const QImage icon = w.windowIcon().pixmap(32, 32).toImage();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(QColor(icon.pixel(11, 7)), QColor(0xd9, 0xd9, 0xff));  // the sheet, above its lines
  // Equal cache keys show the window uses the application-wide icon, which windows without their
  // own icon also show.
  EXPECT_EQ(QApplication::windowIcon().cacheKey(), w.windowIcon().cacheKey());

  auto* period = w.findChild<QComboBox*>("period_box");
  ASSERT_NE(period, nullptr);
  QStringList items;
  for (int i = 0; i < period->count(); ++i) items << period->itemText(i);
  // Every item's range starts on 1 January: each quarter covers the year to date up to that
  // quarter's end.
  EXPECT_EQ(items, QStringList({"Tromjesecje 1 (01.01.-31.03.)", "Tromjesecje 2 (01.01.-30.06.)",
                                "Tromjesecje 3 (01.01.-30.09.)",
                                "Tromjesecje 4 (01.01.-31.12.)"}));
  // The expected start is computed from the real current date, since this fixture is built without
  // a given day.
  const StartPeriod start = LastEndedQuarter(QDate::currentDate());
  EXPECT_EQ(period->currentIndex(), start.quarter - 1);

  auto* year = w.findChild<QSpinBox*>("year_box");
  ASSERT_NE(year, nullptr);
  EXPECT_EQ(year->value(), start.year);
  // The year box clamps to 2000..2050, so 1990 becomes 2000 and 2100 becomes 2050.
  year->setValue(1990);
  EXPECT_EQ(year->value(), 2000);
  year->setValue(2100);
  EXPECT_EQ(year->value(), 2050);

  auto* pages = w.findChild<QTabWidget*>("pages");
  ASSERT_NE(pages, nullptr);
  // There are six pages. Debug at index 3 exists but stays hidden until Ctrl+Shift+D (see
  // window_test.cc). The first page is current.
  ASSERT_EQ(pages->count(), 6);
  EXPECT_EQ(pages->tabText(0), "Generiranje izvještaja");
  EXPECT_EQ(pages->tabText(1), "Izvještaj");
  EXPECT_EQ(pages->tabText(2), "Izvještaj - XML");
  EXPECT_EQ(pages->tabText(3), "Debug");
  EXPECT_FALSE(pages->isTabVisible(3));
  EXPECT_EQ(pages->tabText(4), "Greške");
  EXPECT_EQ(pages->tabText(5), "Usporedba");
  EXPECT_EQ(pages->currentIndex(), 0);

  auto* db_path = w.findChild<QLineEdit*>("database_path_box");
  ASSERT_NE(db_path, nullptr);
  EXPECT_TRUE(db_path->text().endsWith("/temp/kalvo.fdb"));
  // A clean start means no error dialogs and an empty run log; this holds only because the default
  // config has both company values.
  EXPECT_TRUE(f.dialogs.errors.isEmpty());
  EXPECT_TRUE(w.LogLines().isEmpty());
}

// The version file sits in the working folder, passed as the fixture's third argument, and feeds
// the title at start-up.
TEST(StartUp, CaptionWithVersionFile) {
  auto cwd = ScratchFolder("cwd-version");
  WriteFileBytes(cwd / "_version.txt", "tpl_5.12\r\n");
  WindowFixture f({}, WindowFixture::DefaultConfig(), cwd);
  EXPECT_EQ(f.window->windowTitle().toStdString(), "Kalvo 5.12 [Test Leasing d.o.o.]");
}

// An empty version file makes reading the title throw. Start-up reports it in one error dialog,
// keeps the default title and still applies the "-sql" switch.
TEST(StartUp, UnreadableVersionFileIsReportedAndStartUpGoesOn) {
  auto cwd = ScratchFolder("cwd-empty-version");
  WriteFileBytes(cwd / "_version.txt", "");
  WindowFixture f({"-sql"}, WindowFixture::DefaultConfig(), cwd);
  // The report is posted to the event loop, so a 1 ms wait lets it arrive before the dialogs are
  // counted.
  QTest::qWait(1);  // the report comes once the event loop runs
  ASSERT_EQ(f.dialogs.errors.size(), 1);
  EXPECT_TRUE(f.dialogs.errors[0].contains("_version.txt"));
  EXPECT_EQ(f.window->windowTitle().toStdString(), "Kalvo 5.00 [Test Leasing d.o.o.]");
  EXPECT_TRUE(f.window->Options().ShowSql);
  EXPECT_TRUE(f.window->Options().Verbose);
}

// These are the same switch rules as CommandLine.Switches, applied through the window. Verbose and
// UseMsxml6 are on whatever the switches say, and the six-argument case shows the five-argument
// limit applies here too.
TEST(StartUp, OptionsFromSwitches) {
  struct Case {
    QStringList args;
    bool color, comment, sql;
  };
  const Case cases[] = {
      {{}, true, true, false},
      {{"-NOCOMMENTS"}, true, false, false},
      {{"-nocolors", "-SQL"}, false, true, true},
      {{"1", "2", "3", "4", "5", "-nocolors"}, true, true, false},
  };
  for (const Case& c : cases) {
    WindowFixture f(c.args);
    const RunOptions& o = f.window->Options();
    EXPECT_TRUE(o.Verbose);
    EXPECT_TRUE(o.UseMsxml6);
    EXPECT_EQ(o.ColorCells, c.color) << c.args.join(' ').toStdString();
    EXPECT_EQ(o.CommentCells, c.comment) << c.args.join(' ').toStdString();
    EXPECT_EQ(o.ShowSql, c.sql) << c.args.join(' ').toStdString();
  }
}

TEST(StartUp, MissingCompanyIsSaidPlainlyAndBlocksTheReport) {
  Config config;
  config.Set("CompanyName", "Firma");
  // With only CompanyName set, the title uses it and one log line names the missing
  // InstitutionCode.
  WindowFixture f({}, config);
  auto& w = *f.window;
  EXPECT_EQ(w.windowTitle().toStdString(), "Kalvo 5.00 [Firma]");
  ASSERT_EQ(w.LogLines().size(), 1);
  EXPECT_TRUE(w.LogLines()[0].contains("InstitutionCode"));
  // The report button says so and asks for the value (the settings dialog is cancelled here);
  // no file dialog is shown and no run starts.
  QTimer::singleShot(0, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  // The click shows one message naming the missing key and opens settings. After the cancel, no
  // file dialog is asked and the backend receives no request.
  w.QuarterlyReportClick();
  ASSERT_EQ(f.dialogs.messages.size(), 1);
  EXPECT_TRUE(f.dialogs.messages[0].contains("InstitutionCode"));
  EXPECT_TRUE(f.dialogs.asked.empty());
  EXPECT_TRUE(f.backend->requests.empty());
}

TEST(StartUp, SettingsDialogWritesTheUserConfigAndUnblocksTheReport) {
  // An empty Config leaves both values unset, so the title shows the placeholder text.
  WindowFixture f({}, Config());
  auto& w = *f.window;
  EXPECT_EQ(w.windowTitle().toStdString(), "Kalvo 5.00 [naziv tvrtke nije postavljen]");
  // The callback fills the modal dialog the way a user would. The name has spaces around it that
  // must not be saved. accept is called by name through Qt's meta-object system because the widget
  // is only known as a QWidget.
  QTimer::singleShot(0, [] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    modal->findChild<QLineEdit*>("company_name_box")->setText(" Nova d.o.o. ");
    modal->findChild<QLineEdit*>("institution_code_box")->setText("4471");
    QMetaObject::invokeMethod(modal, "accept");
  });
  ASSERT_EQ(w.LogLines().size(), 1);  // "Nije postavljeno: ..."
  // SettingsClick blocks in the dialog until the callback accepts it. Afterwards the title, the
  // company and the log are already updated.
  w.SettingsClick();
  EXPECT_EQ(w.windowTitle().toStdString(), "Kalvo 5.00 [Nova d.o.o.]");
  EXPECT_TRUE(w.Company().Complete());
  EXPECT_TRUE(w.LogLines().isEmpty());  // the line about the missing values is gone
  Config written;
  // Reading the file back shows the values reached disk, with the name trimmed.
  written.MergeFile(UserConfigPathOf(w));
  EXPECT_EQ(written.Get("CompanyName"), "Nova d.o.o.");
  EXPECT_EQ(written.Get("InstitutionCode"), "4471");
  // Now a report can be started: the file dialogs are asked.
  f.dialogs.answers = {std::nullopt};
  w.QuarterlyReportClick();
  EXPECT_EQ(f.dialogs.asked.size(), 1u);
}

// The institution code is checked while it is typed: digits only, 3 to 6 of them; "Spremi" waits
// for a valid one and the hint says what is wrong.
TEST(StartUp, SettingsDialogChecksTheInstitutionCodeAsItIsTyped) {
  struct Case {
    const char* typed;
    const char* shown;  // what the box holds (only digits, at most six, can be typed)
    bool valid;
  };
  // Examples: "1234567" is cut to six digits, "12a3" loses the letter and gives a valid "123",
  // "12" is too short, and an empty box is invalid.
  const Case cases[] = {{"12", "12", false},       {"123", "123", true},
                        {"123456", "123456", true}, {"1234567", "123456", true},
                        {"12a3", "123", true},      {"", "", false}};
  for (const Case& c : cases) {
    WindowFixture f;
    bool checked = false;
    // Capturing by reference is sound because the callback runs inside SettingsClick, while c and
    // checked are still alive.
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      auto* code = modal->findChild<QLineEdit*>("institution_code_box");
      // The box is cleared first because it already holds the fixture's code.
      code->clear();
      // keyClicks sends real key events, so the box's input restriction applies in a way setText
      // would bypass.
      QTest::keyClicks(code, c.typed);
      EXPECT_EQ(code->text(), c.shown) << c.typed;
      auto* buttons = modal->findChild<QDialogButtonBox*>();
      EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->isEnabled(), c.valid) << c.typed;
      // The hint shows only for a non-empty invalid code; an empty box disables Ok without a hint.
      EXPECT_EQ(modal->findChild<QLabel*>("institution_code_hint")->isVisibleTo(modal),
                !c.valid && *c.shown != '\0')
          << c.typed;
      checked = true;
      // reject closes the dialog without saving, so the next case starts from the fixture's
      // defaults again.
      QMetaObject::invokeMethod(modal, "reject");
    });
    f.window->SettingsClick();
    // checked shows the callback really ran; a failed ASSERT inside it would only leave the
    // lambda.
    EXPECT_TRUE(checked);
  }
}

// Qt's own buttons and questions speak Croatian (Qt's translation, qt6-translations-l10n).
TEST(StartUp, QtOwnTextsAreCroatian) {
  // Qt's translation is loaded into the running application. Button texts are only checked to
  // differ from the English ones, and the default locale must be Croatian afterwards.
  ASSERT_TRUE(InstallQtCroatian(*QCoreApplication::instance()));
  QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
  EXPECT_NE(buttons.button(QDialogButtonBox::Cancel)->text(), "Cancel");
  EXPECT_NE(buttons.button(QDialogButtonBox::Yes)->text(), "&Yes");
  EXPECT_EQ(QLocale().language(), QLocale::Croatian);
}

// "Postavke" takes a new settings package in only once it is checked: a broken file leaves the
// working package alone; a sound one becomes the user's copy, its versions are shown, and the
// window forgets the settings it had loaded.
TEST(StartUp, SettingsDialogTakesInOnlyASoundPackage) {
  const std::filesystem::path demo_package =
      std::filesystem::path(KALVO_BINARY_DIR) / "bin" / "kalvo.xmb";
  // The demo package is a build product, so without it the test is skipped rather than failed.
  if (!std::filesystem::exists(demo_package)) GTEST_SKIP() << "no demo package built";
  const std::filesystem::path data_home = ScratchFolder("data-home");
  // XDG_DATA_HOME points at a scratch folder, so the user copy lands at data_home/kalvo/kalvo.xmb;
  // it is unset after the dialog closes.
  setenv("XDG_DATA_HOME", data_home.c_str(), 1);
  const std::filesystem::path user_copy = data_home / "kalvo" / "kalvo.xmb";
  // A file of 5000 'z' bytes stands in for a package that cannot pass the check.
  WriteFileBytes(ScratchFolder("broken") / "broken.xmb", std::string(5000, 'z'));

  WindowFixture f;
  // loaded is set so the test can see that taking in a package makes the window drop its loaded
  // settings.
  f.backend->loaded = true;
  // The file dialog answers in order: the broken file for the first click, the demo package for
  // the second.
  f.dialogs.answers = {QString::fromStdString((testing::ScratchRoot() / "broken" / "broken.xmb").string()),
                       QString::fromStdString(demo_package.string())};
  QString refused, taken, shown;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    auto* install = modal->findChild<QPushButton*>("install_package_button");
    auto* message = modal->findChild<QLabel*>("package_message");
    install->click();
    refused = message->text();
    // After the refusal, no user copy exists yet.
    EXPECT_FALSE(std::filesystem::exists(user_copy));
    install->click();
    taken = message->text();
    shown = modal->findChild<QLabel*>("package_label")->text();
    QMetaObject::invokeMethod(modal, "reject");
  });
  f.window->SettingsClick();
  unsetenv("XDG_DATA_HOME");

  EXPECT_TRUE(refused.startsWith("Paket nije preuzet, dosadašnji ostaje: ")) << refused.toStdString();
  EXPECT_EQ(taken.toStdString(), "Novi paket postavki je preuzet.");
  // The user copy matches the chosen package byte for byte.
  EXPECT_EQ(ReadFileBytes(user_copy), ReadFileBytes(demo_package));
  EXPECT_TRUE(shown.contains("korisnička kopija")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("Provjere (check_ver): ")) << shown.toStdString();
  // forgets is exactly one, because only the sound package led to a forget.
  EXPECT_EQ(f.backend->forgets, 1);
  EXPECT_FALSE(f.backend->loaded);
}

// Returns the file's inode number, or 0 when stat fails, for example on a missing file. A rename
// keeps the inode, so comparing inodes shows whether a file was moved rather than copied.
ino_t InodeOf(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A package whose checks do not all prepare is taken in only when the user says yes to the list;
// the package it replaced is then kept, and "Vrati prethodni paket" takes it back.
TEST(StartUp, SettingsDialogAsksAboutUnpreparedChecksAndRestoresThePrevious) {
  // EditCompanyConfig is driven directly with a hand-built PackageSettings, so no window or
  // fixture is involved.
  const std::filesystem::path demo_package =
      std::filesystem::path(KALVO_BINARY_DIR) / "bin" / "kalvo.xmb";
  if (!std::filesystem::exists(demo_package)) GTEST_SKIP() << "no demo package built";
  const std::filesystem::path folder = ScratchFolder("restore");
  const std::filesystem::path user_copy = folder / "kalvo" / "kalvo.xmb";
  std::filesystem::create_directories(user_copy.parent_path());
  // The user copy and the chosen file hold the same content but are separate files with different
  // inodes.
  WriteFileBytes(user_copy, ReadFileBytes(demo_package));
  const std::filesystem::path chosen = folder / "novi.xmb";  // the demo package under a new name
  WriteFileBytes(chosen, ReadFileBytes(demo_package));

  PackageSettings package;
  package.current = user_copy;
  package.origin = "korisnička kopija";
  package.key = "Kv7pQ2xZ9";
  // When KALVO_PACKAGE_KEY is set in the environment, it replaces the key written above.
  if (const char* key = std::getenv("KALVO_PACKAGE_KEY")) package.key = key;
  package.user_copy = user_copy;
  package.choose_file = [&] {
    return std::optional<QString>(QString::fromStdString(chosen.string()));
  };
  int changes = 0;
  package.package_changed = [&] { ++changes; };
  package.prepare_checks = [](SettingsTables&) {
    return std::vector<UnpreparedCheck>{{"KP-998 Neispravan upit", "Query failed:pogreška"}};
  };
  std::vector<QString> asked;
  // Answers are taken from the front: the first install is refused and the second accepted.
  std::vector<bool> answers = {false, true};
  package.confirm_unprepared = [&](const QString& list) {
    asked.push_back(list);
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  QString refused, taken, restored;
  bool restore_enabled_before = true;
  ino_t installed_file = 0;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    auto* install = modal->findChild<QPushButton*>("install_package_button");
    auto* restore = modal->findChild<QPushButton*>("restore_package_button");
    auto* message = modal->findChild<QLabel*>("package_message");
    ASSERT_NE(restore, nullptr);
    // This is read before any install; with no previous package, the restore button starts
    // disabled.
    restore_enabled_before = restore->isEnabled();
    install->click();  // "no"
    refused = message->text();
    install->click();  // "yes"
    taken = message->text();
    // The inode taken right after the accepted install identifies that file through the later
    // swap.
    installed_file = InodeOf(user_copy);
    EXPECT_TRUE(restore->isEnabled());
    restore->click();
    restored = message->text();
    QMetaObject::invokeMethod(modal, "reject");
  });
  // The parent is null and the company empty; the callback drives the package buttons and then
  // rejects the dialog.
  EditCompanyConfig(nullptr, CompanyConfig{}, package);

  EXPECT_FALSE(restore_enabled_before);  // no previous package yet
  ASSERT_EQ(asked.size(), 2u);
  // The question lists one line per check: two spaces, the name, a colon and a space, the error,
  // then a newline.
  EXPECT_EQ(asked[0].toStdString(), "  KP-998 Neispravan upit: Query failed:pogreška\n");
  EXPECT_TRUE(refused.startsWith("Paket nije preuzet, dosadašnji ostaje: "))
      << refused.toStdString();
  EXPECT_TRUE(refused.contains("KP-998")) << refused.toStdString();
  EXPECT_EQ(taken.toStdString(), "Novi paket postavki je preuzet.");
  EXPECT_EQ(restored.toStdString(), "Vraćen je prethodni paket postavki.");
  // Two changes are counted, the accepted install and the restore; the refused install counts
  // none.
  EXPECT_EQ(changes, 2);
  // The package taken in is the previous one now (the two swapped places).
  EXPECT_NE(installed_file, 0u);
  // After the restore, the installed file sits at PreviousPackagePath and the user copy is a
  // different file, so the two swapped places instead of being copied over.
  EXPECT_EQ(InodeOf(PreviousPackagePath(user_copy)), installed_file);
  EXPECT_NE(InodeOf(user_copy), installed_file);
}

}  // namespace
}  // namespace kalvo
