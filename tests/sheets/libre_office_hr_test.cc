// LibreOffice backend on real workbooks, with the Croatian number display.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "common/errors.h"
#include "marks/cell_marks.h"
#include "sheets/lo_test_env.h"
#include "wait_for.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(
    new LoTestEnv(NumberFormat{"hr-HR", ',', '.'}));

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The state letter of /proc/<pid>/stat ('T' stopped, 'Z' zombie ...), '?' when unknown.
char ProcessState(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t paren = stat.rfind(')');
  return paren == std::string::npos || paren + 2 >= stat.size() ? '?' : stat[paren + 2];
}

struct TextCase {
  int row, column;
  const char* text;
};

TEST(LibreOfficeHr, DisplayedTextsFollowNumberFormatsAndLocale) {
  auto book = OpenLo(LoTestEnv::Workbook("workbook.xls"));
  ASSERT_TRUE(book);
  const TextCase cases[] = {
      {1, 1, "Naziv"},
      {1, 2, "1.234,50"},          // thousands separator, two decimals
      {1, 3, "12,34%"},            // percentage
      {1, 4, "2.469,00"},          // formula result under its format
      {1, 5, "31.03.2024"},        // date
      {1, 6, " razmak "},          // text is not trimmed
      {1, 7, "3,5"},               // general number
      {2, 1, "Reci \"da\", a,b; Čćžšđ"},
      {2, 2, "#DIV/0!"},           // formula error
      {2, 3, "prvi\ndrugi"},       // two lines in one cell
      {2, 4, "-1.234.567,89"},
      {1, 8, ""},                  // beside the used area
      {300, 40, ""},               // far outside it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "R" << c.row << "C" << c.column);
    EXPECT_EQ(book->CellText(c.row, c.column), c.text);
    // The bulk read gives what the office shows for the cell on its own.
    EXPECT_EQ(book->CellText(c.row, c.column), book->CellTextDirect(c.row, c.column));
  }
}

TEST(LibreOfficeHr, SheetsHiddenAndProtected) {
  auto book = LoTestEnv::Office().Open(LoTestEnv::Workbook("workbook.xls"));
  ASSERT_EQ(book->SheetCount(), 4);
  EXPECT_EQ(book->SheetName(1), "1. BIL");
  EXPECT_EQ(book->SheetName(2), "Skriveni");
  EXPECT_EQ(book->SheetName(3), "Zaštićen");
  EXPECT_EQ(book->SheetName(4), "12. VI");
  EXPECT_EQ(book->ActiveSheet(), 1);

  book->SelectSheet(4);
  EXPECT_EQ(book->ActiveSheet(), 4);
  for (int index : {2, 3, 0, 5}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(book->SelectSheet(index), SpreadsheetError);
    EXPECT_EQ(book->ActiveSheet(), 4);  // unchanged
  }
  EXPECT_THROW(book->SheetName(5), SpreadsheetError);

  // Sheets keep their own texts and selections.
  book->SelectCell(6, 3);
  EXPECT_EQ(book->CellText(6, 3), "1.000.000,00");
  book->SelectSheet(1);
  EXPECT_EQ((book->Selection()), (CellAddress{1, 1}));
  EXPECT_EQ(book->CellText(6, 3), "");
  book->SelectSheet(4);
  EXPECT_EQ((book->Selection()), (CellAddress{6, 3}));

  // ActivateSheet stops at the hidden sheet before the wanted one.
  EXPECT_THROW(static_cast<void>(ActivateSheet(*book, "12. VI")), SpreadsheetError);
  EXPECT_TRUE(ActivateSheet(*book, "1. BIL"));
  EXPECT_EQ(book->ActiveSheet(), 1);
  EXPECT_THROW(static_cast<void>(ActivateSheet(*book, "1. bil")), SpreadsheetError);  // case counts
}

TEST(LibreOfficeHr, FindUsesTheDefaultSearch) {
  auto book = LoTestEnv::Office().Open(LoTestEnv::Workbook("workbook.xls"));
  book->SelectSheet(4);
  // Letter case is ignored and A1 comes last: the first hit after A1 is C5.
  EXPECT_EQ(book->Find("Oznaka pozicije"), (CellAddress{5, 3}));
  EXPECT_EQ(book->Find("Pozicija"), (CellAddress{2, 4}));
  EXPECT_EQ(book->Find("(zaglavlje)"), (CellAddress{1, 1}));
  book->SelectSheet(1);
  EXPECT_EQ(book->Find("Oznaka pozicije"), std::nullopt);
}

TEST(LibreOfficeHr, ColouringComments) {
  auto book = OpenLo(LoTestEnv::Workbook("workbook.xls"));
  book->SelectCell(1, 2);
  book->ColorSelection(kErrorColorIndex);
  EXPECT_EQ(book->CellBackColor(1, 2), 0xFF8080);
  EXPECT_EQ(book->CellBackColor(1, 3), -1);
  EXPECT_EQ(book->CellText(1, 2), "1.234,50");  // re-read after the change, same text
  EXPECT_THROW(book->ColorSelection(57), SpreadsheetError);

  // An existing comment is removed and replaced.
  EXPECT_EQ(book->Comment(1, 7), "stari komentar");
  EXPECT_TRUE(book->DeleteComment(1, 7));
  EXPECT_EQ(book->Comment(1, 7), std::nullopt);
  EXPECT_FALSE(book->DeleteComment(1, 7));
  book->AddComment(1, 7, "prvi");
  book->AddComment(1, 7, "drugi\nred");
  EXPECT_EQ(book->Comment(1, 7), "drugi\nred");
  EXPECT_THROW(book->AutoSizeComment(1, 1), SpreadsheetError);  // no comment there

  // Sizing: a long line grows the box; the set size is kept.
  book->AddComment(2, 1, std::string(120, 'x'));
  BoxSize fitted = book->AutoSizeComment(2, 1);
  EXPECT_GT(fitted.width, 300);
  EXPECT_GT(fitted.height, 5);
  book->SetCommentSize(2, 1, BoxSize{200, 55});
  BoxSize now = book->CommentBox(2, 1);
  EXPECT_NEAR(now.width, 200, 0.5);
  EXPECT_NEAR(now.height, 55, 0.5);
  book->AddComment(2, 2, "kratko");
  EXPECT_LT(book->AutoSizeComment(2, 2).width, 300);
}

TEST(LibreOfficeHr, MarkedCopiesKeepMarksAndLeaveTheOriginal) {
  fs::path dir = LoTestEnv::Scratch("marked");
  fs::path original = dir / "FIN.xls";
  fs::copy_file(LoTestEnv::Workbook("workbook.xls"), original);
  fs::copy_file(LoTestEnv::Workbook("workbook.xls"), dir / "DOD.xls");
  const std::string before = ReadBytes(original);
  const auto mtime = fs::last_write_time(original);

  auto fin = LoTestEnv::Office().Open(original);
  auto dod = LoTestEnv::Office().Open(dir / "DOD.xls");
  CellMarks marks;
  marks.AddCellMark("FIN", "1. BIL", 1, 2, "Pozicija1", "", "Pozicija1 Greška u Excel podacima");
  marks.AddCellMark("FIN", "1. BIL", 1, 2, "Pozicija1", "", "druga poruka");
  marks.AddCellMark("DOD", "12. VI", 6, 3, "VI_1", "", std::string(60, 'a') + " " +
                                                         std::string(60, 'b'));
  marks.AddCellMark("DOD", "Nema ga", 1, 1, "X", "", "preskočen");
  fin->SelectCell(1, 2);
  fin->ColorSelection(kErrorColorIndex);
  std::vector<std::string> status;
  // Sheet "12. VI" comes after the hidden sheet: activating it fails like selecting it.
  EXPECT_THROW(
      WriteCellComments(marks.marks(), *fin, *dod,
                        [&](const std::string& s) { status.push_back(s); }),
      SpreadsheetError);
  ASSERT_EQ(status.size(), 2u);
  // The office keeps the CR between the notes as a line break.
  EXPECT_EQ(fin->Comment(1, 2), "Pozicija1 Greška u Excel podacima\ndruga poruka");

  // Without the DOD mark on the sheet behind the hidden one, every comment is written.
  std::vector<TVarsValues> fin_only = {marks.marks()[0]};
  fin_only.push_back(marks.marks()[0]);
  fin_only.back().ExcelRow = 2;
  fin_only.back().ExcelCol = 1;
  fin_only.back().NoteText = std::string(400, 'z');
  EXPECT_EQ(WriteCellComments(fin_only, *fin, *dod, nullptr), 2);
  auto* lo_fin = dynamic_cast<LoWorkbook*>(fin.get());
  ASSERT_NE(lo_fin, nullptr);
  BoxSize sized = lo_fin->CommentBox(2, 1);  // far wider than 300 when fitted
  EXPECT_NEAR(sized.width, 200, 0.5);
  EXPECT_NEAR(sized.height, 400, 0.5);

  fin->SaveCopy(dir / "FIN-oznaceno.xls");
  EXPECT_THROW(fin->SaveCopy(original), SpreadsheetError);
  EXPECT_EQ(ReadBytes(original), before);
  EXPECT_EQ(fs::last_write_time(original), mtime);
  EXPECT_FALSE(fs::exists(dir / ".~lock.FIN.xls#"));

  auto copy = OpenLo(dir / "FIN-oznaceno.xls");
  EXPECT_EQ(copy->CellText(1, 2), "1.234,50");
  EXPECT_EQ(copy->CellBackColor(1, 2), 0xFF8080);
  EXPECT_EQ(copy->CellBackColor(1, 1), -1);
  ASSERT_TRUE(copy->Comment(1, 2));
  EXPECT_NE(copy->Comment(1, 2)->find("druga poruka"), std::string::npos);
  EXPECT_EQ(copy->Comment(2, 1), std::string(400, 'z'));
  EXPECT_EQ(copy->Comment(1, 7), "stari komentar");  // untouched cells keep theirs
}

TEST(LibreOfficeHr, WorkbooksThatCannotBeOpened) {
  fs::path dir = LoTestEnv::Scratch("bad");
  std::ofstream(dir / "ostecena.xls", std::ios::binary)
      << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(600, '\x07');
  std::ofstream(dir / "tekst.odt") << "";
  for (fs::path path : {dir / "nema.xls", dir / "ostecena.xls", fs::path(dir)}) {
    SCOPED_TRACE(path.string());
    try {
      LoTestEnv::Office().Open(path);
      ADD_FAILURE() << "opened";
    } catch (const SpreadsheetError& e) {
      EXPECT_STREQ(ErrorTypeName(e), "SpreadsheetError");
      EXPECT_NE(std::string(e.what()).find(path.filename().string()), std::string::npos)
          << e.what();
    }
  }
  EXPECT_TRUE(LoTestEnv::Office().Running());  // the office goes on
}

TEST(LibreOfficeHr, CrashedOfficeFailsClearlyAndRestarts) {
  LibreOffice office(LoTestEnv::Options());
  auto book = office.Open(LoTestEnv::Workbook("workbook.xls"));
  ASSERT_GT(office.ProcessId(), 0);
  ::kill(office.ProcessId(), SIGKILL);
  try {
    book->CellText(1, 1);
    ADD_FAILURE() << "no error";
  } catch (const SpreadsheetError& e) {
    EXPECT_NE(std::string(e.what()).find("LibreOffice je prestao raditi"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(office.Running());
  EXPECT_THROW(book->SelectSheet(1), SpreadsheetError);
  auto again = office.Open(LoTestEnv::Workbook("workbook.xls"));  // a new office
  EXPECT_EQ(again->CellText(1, 1), "Naziv");
}

TEST(LibreOfficeHr, HungOfficeIsKilledAfterTheCallTimeout) {
  OfficeOptions options = LoTestEnv::Options();
  options.call_timeout = std::chrono::seconds(2);
  LibreOffice office(options);
  auto book = office.Open(LoTestEnv::Workbook("workbook.xls"));
  int pid = office.ProcessId();
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  // Wait until the stop has taken effect (state 'T'), which may lag on a busy machine.
  for (int i = 0; i < 200 && ProcessState(pid) != 'T'; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(ProcessState(pid), 'T');
  auto started = std::chrono::steady_clock::now();
  try {
    std::string text = book->CellText(1, 1);
    ADD_FAILURE() << "no error: [" << text << "] after "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()
                  << " s";
  } catch (const SpreadsheetError& e) {
    EXPECT_NE(std::string(e.what()).find("LibreOffice ne odgovara"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(office.Running());
  EXPECT_NE(::kill(pid, 0), 0);  // gone
}

TEST(LibreOfficeHr, ShowWithoutDisplayDoesNothing) {
  auto book = LoTestEnv::Office().Open(LoTestEnv::Workbook("workbook.xls"));
  EXPECT_NO_THROW(book->Show());
}

// With a display (e.g. under xvfb-run) an office started with a window system shows the marked
// workbook on its active sheet; the shown document stays open after its instance is released.
// Show makes the hidden window visible on the sheet and cell of the last mark, and a jump to a
// cell (ShowCell) on that cell. Under a window manager the window is mapped some time after it
// was asked for (the office then resets the view to the first sheet); the cell must still be in
// view afterwards, also one far below the first screen.
TEST(LibreOfficeHr, ShowWithDisplayShowsTheWindowOnTheCell) {
  if (!DisplayAvailable()) GTEST_SKIP() << "no display";
  const struct {
    const char* name;
    std::function<void(Spreadsheet&)> show;
  } cases[] = {
      {"the last mark",
       [](Spreadsheet& book) {
         book.SelectSheet(4);
         book.SelectCell(6, 3);
         book.ColorSelection(kErrorColorIndex);
         book.SelectCell(180, 9);
         book.ColorSelection(kErrorColorIndex);
         book.Show();
       }},
      {"a jump", [](Spreadsheet& book) { EXPECT_TRUE(book.ShowCell("12. VI", 180, 9)); }},
  };
  for (const auto& c : cases) {
    OfficeOptions options = LoTestEnv::Options();
    options.headless = false;
    LibreOffice office(options);
    auto book = office.Open(LoTestEnv::Workbook("workbook.xls"));
    auto* lo = dynamic_cast<LoWorkbook*>(book.get());
    EXPECT_FALSE(lo->WindowVisible()) << c.name;
    c.show(*book);
    EXPECT_TRUE(lo->WindowVisible()) << c.name;
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(lo->ViewActiveSheet(), "12. VI") << c.name << " " << i;
      EXPECT_EQ(lo->ViewCursor(), (CellAddress{180, 9})) << c.name << " " << i;
      EXPECT_TRUE(lo->ViewShowsCell(180, 9)) << c.name << " " << i;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
}

// A workbook we may not write (here: one with a password to modify) is marked in a private copy,
// which goes with the office's folder. Shown, it is read-only with its marks, so that nothing the
// user saves can go into that copy; a workbook we may write stays editable.
TEST(LibreOfficeHr, ShowWithDisplayShowsAPrivateCopyReadOnly) {
  if (!DisplayAvailable()) GTEST_SKIP() << "no display";
  const fs::path protected_book = LoTestEnv::Scratch("show-copy") / "izmjena-lozinkom.xls";
  OpenLo(LoTestEnv::Workbook("workbook.xls"))->StoreAs(protected_book, "MS Excel 97", "", 0xCC3D);
  const std::string before = ReadBytes(protected_book);
  OfficeOptions options = LoTestEnv::Options();
  options.headless = false;
  LibreOffice office(options);
  const struct {
    fs::path path;
    bool read_only;
  } cases[] = {{protected_book, true}, {LoTestEnv::Workbook("workbook.xls"), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.filename().string());
    auto book = office.Open(c.path);
    auto* lo = dynamic_cast<LoWorkbook*>(book.get());
    EXPECT_FALSE(lo->DocumentReadOnly());  // it is marked first
    book->SelectSheet(4);
    book->SelectCell(6, 3);
    book->ColorSelection(kErrorColorIndex);
    book->AddComment(6, 3, "Pozicija Greška");
    book->SelectCell(180, 9);
    book->Show();
    EXPECT_EQ(lo->DocumentReadOnly(), c.read_only);
    EXPECT_TRUE(lo->WindowVisible());
    EXPECT_EQ(lo->ViewActiveSheet(), "12. VI");
    EXPECT_EQ(lo->ViewCursor(), (CellAddress{180, 9}));
    EXPECT_EQ(lo->CellBackColor(6, 3), 0xFF8080);
    EXPECT_EQ(book->Comment(6, 3), "Pozicija Greška");
    // A jump from the error list still finds its cell.
    EXPECT_TRUE(book->ShowCell("12. VI", 7, 3));
    EXPECT_EQ(lo->ViewCursor(), (CellAddress{7, 3}));
  }
  EXPECT_EQ(ReadBytes(protected_book), before);
}

// The user may close a shown workbook's window while the program runs: the next run opens the
// workbook anew, and leaving the office to the user keeps the windows still open, the office
// itself unharmed.
TEST(LibreOfficeHr, ShowWithDisplayAWindowTheUserClosedIsLeftBehind) {
  if (!DisplayAvailable()) GTEST_SKIP() << "no display";
  OfficeOptions options = LoTestEnv::Options();
  options.headless = false;
  options.keeper_program = fs::path(KALVO_BINARY_DIR) / "bin" / "kalvo-office-keeper";
  if (!fs::exists(options.keeper_program)) GTEST_SKIP() << "the keeper is built with the window";
  LibreOffice office(options);
  const fs::path other = LoTestEnv::Scratch("closed-by-user") / "drugi.xls";
  fs::copy_file(LoTestEnv::Workbook("workbook.xls"), other);
  auto kept = office.Open(other);
  kept->Show();
  {
    auto book = office.Open(LoTestEnv::Workbook("workbook.xls"));
    book->Show();
    auto* lo = dynamic_cast<LoWorkbook*>(book.get());
    const int windows = lo->OfficeWindowCount();
    lo->CloseWindowAsTheUserDoes();
    ASSERT_TRUE(testing::WaitFor(10, [&] { return lo->OfficeWindowCount() == windows - 1; }));
  }
  const int pid = office.ProcessId();
  auto again = office.Open(LoTestEnv::Workbook("workbook.xls"));
  again->SelectSheet(4);
  again->SelectCell(6, 3);
  again->ColorSelection(kErrorColorIndex);
  again->Show();
  EXPECT_TRUE(dynamic_cast<LoWorkbook*>(again.get())->WindowVisible());
  EXPECT_EQ(office.ProcessId(), pid);  // the same office, never restarted
  auto* lo_kept = dynamic_cast<LoWorkbook*>(kept.get());
  EXPECT_TRUE(lo_kept->WindowVisible());
  // The user closes that window too, then the program: the office is left to the user with the
  // window still open (its keeper then ends it with its last window; here the test does).
  auto* lo_again = dynamic_cast<LoWorkbook*>(again.get());
  const int windows = lo_again->OfficeWindowCount();
  lo_again->CloseWindowAsTheUserDoes();
  ASSERT_TRUE(testing::WaitFor(10, [&] { return lo_again->OfficeWindowCount() == windows - 1; }));
  kept.reset();
  again.reset();
  EXPECT_TRUE(office.Release());
  ::kill(pid, SIGKILL);
}

// A second run on the same workbook uses the window of the first again (the file loaded anew into
// it) instead of opening a second window of the file; once the user has changed the workbook in
// that window, it is left alone and the run gets a window of its own.
TEST(LibreOfficeHr, ShowWithDisplayReusesTheWindowOfTheLastRun) {
  if (!DisplayAvailable()) GTEST_SKIP() << "no display";
  OfficeOptions options = LoTestEnv::Options();
  options.headless = false;
  LibreOffice office(options);
  int windows = 0;
  {
    auto book = office.Open(LoTestEnv::Workbook("workbook.xls"));
    book->SelectSheet(4);
    book->SelectCell(6, 3);
    book->ColorSelection(kErrorColorIndex);
    book->Show();
    windows = dynamic_cast<LoWorkbook*>(book.get())->OfficeWindowCount();
  }
  {
    auto book = office.Open(LoTestEnv::Workbook("workbook.xls"));
    auto* lo = dynamic_cast<LoWorkbook*>(book.get());
    EXPECT_EQ(lo->OfficeWindowCount(), windows);
    EXPECT_FALSE(lo->WindowVisible());  // out of sight while the run works
    book->SelectSheet(4);
    EXPECT_EQ(lo->CellBackColor(6, 3), -1);  // the file as saved: last run's marks are gone
    book->SelectCell(7, 3);
    book->ColorSelection(kErrorColorIndex);
    book->Show();
    EXPECT_TRUE(lo->WindowVisible());
    EXPECT_EQ(lo->OfficeWindowCount(), windows);
    book->AddComment(8, 3, "izmjena korisnika");  // the user goes on working in it
  }
  auto book = office.Open(LoTestEnv::Workbook("workbook.xls"));
  EXPECT_EQ(dynamic_cast<LoWorkbook*>(book.get())->OfficeWindowCount(), windows + 1);
}

}  // namespace
}  // namespace kalvo
