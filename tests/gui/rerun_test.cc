// Running again from the window, with the real core and a LibreOffice with windows under Xvfb and
// openbox: workbooks that look exchanged are named first in the error list and in the status bar,
// and one button swaps them and runs again; a workbook window a later run reuses comes back with
// its size and state, and one left too small or off the screen is put back on it. Needs the demo
// package and workbooks of the build.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/gui/findings_page.h"
#include "app/gui/main_window.h"
#include "demo_window.h"
#include "marks/cell_marks.h"
#include "sheets/lo_workbook.h"

namespace kalvo {
namespace {

using testing::ScratchFolder;

// The virtual screen the display tests run on.
const ::com::sun::star::awt::Rectangle kScreen(0, 0, 1400, 900);

class Rerun : public testing::DemoWindowTest {
 protected:
  void SetUp() override {
    const std::filesystem::path missing =
        testing::MissingDemoFile({"PELORIN-FIN.xls", "PELORIN-DOD.xls"});
    if (!missing.empty()) GTEST_SKIP() << "demo data not built: " << missing;
  }
  QString Status() const { return window_->findChild<QLabel*>("status_panel")->text(); }
  LoWorkbook* Fin() const { return dynamic_cast<LoWorkbook*>(backend_->Workbook(true)); }
};

TEST_F(Rerun, ExchangedWorkbooksAreNamedFirstAndSwappedWithOneButton) {
  OpenWindow("swap");
  const std::filesystem::path out = ScratchFolder("swap-run") / "T-PELORIN.xml";
  RunQuarterlyOf("PELORIN-DOD.xls", "PELORIN-FIN.xls", out);
  ASSERT_NE(window_->Findings()->FindingAtRow(0), nullptr);
  EXPECT_EQ(window_->Findings()->FindingAtRow(0)->kind, FindingKind::kSwappedWorkbooks);
  EXPECT_TRUE(Status().contains("Radne knjige FIN i DOD su možda zamijenjene"))
      << Status().toStdString();
  auto* swap = window_->findChild<QPushButton*>("swap_button");
  ASSERT_NE(swap, nullptr);
  ASSERT_TRUE(swap->isVisible());

  const std::size_t asked = dialogs_.asked.size();
  swap->click();
  QApplication::processEvents();
  EXPECT_EQ(dialogs_.asked.size(), asked);  // the same files and report, no dialog
  EXPECT_TRUE(window_->FinPath().endsWith("PELORIN-FIN.xls"));
  EXPECT_TRUE(window_->DodPath().endsWith("PELORIN-DOD.xls"));
  EXPECT_TRUE(Status().startsWith("Izvještaj je ispravan.")) << Status().toStdString();
  EXPECT_FALSE(swap->isVisible());
  for (const Finding& f : window_->Findings()->findings()) {
    EXPECT_NE(f.kind, FindingKind::kSwappedWorkbooks);
  }
}

// The FIN window is put somewhere between two runs on the same files; the second run reuses it.
TEST_F(Rerun, AReusedWindowComesBackAsItWasOrOnTheScreen) {
  OpenWindow("reuse");
  const std::filesystem::path out = ScratchFolder("reuse-run") / "T-PELORIN.xml";
  RunQuarterlyOf("PELORIN-FIN.xls", "PELORIN-DOD.xls", out);
  ASSERT_NE(Fin(), nullptr);
  ASSERT_TRUE(Fin()->WindowVisible());
  struct Case {
    const char* name;
    WindowPlacement placed;
    bool keeps_size;  // false: too small or off the screen, so only usable afterwards
  };
  const Case cases[] = {
      {"maximised", {{0, 0, 0, 0}, true}, true},
      {"700x500", {{60, 40, 700, 500}, false}, true},
      {"1 pixel wide", {{60, 40, 1, 600}, false}, false},
      {"off the screen", {{-5000, -5000, 700, 500}, false}, false},
  };
  for (const Case& c : cases) {
    // The window manager takes a moment to (un)maximise; what it has done counts.
    Fin()->PlaceWindow(c.placed);
    QTest::qWaitFor(
        [&] {
          const WindowPlacement now = Fin()->Placement();
          return now.maximized == c.placed.maximized &&
                 (c.placed.maximized || !c.keeps_size || now.area.Width == c.placed.area.Width);
        },
        3000);
    QTest::qWait(300);
    const WindowPlacement before = Fin()->Placement();
    if (c.keeps_size) ASSERT_EQ(before.maximized, c.placed.maximized) << c.name;
    RunQuarterlyOf("PELORIN-FIN.xls", "PELORIN-DOD.xls", out);
    ASSERT_NE(Fin(), nullptr) << c.name;
    const WindowPlacement after = Fin()->Placement();
    EXPECT_TRUE(Fin()->WindowVisible()) << c.name;
    EXPECT_TRUE(UsablePlacement(after, {kScreen}))
        << c.name << ": " << after.area.X << "," << after.area.Y << " " << after.area.Width << "x"
        << after.area.Height << (after.maximized ? " maximised" : "") << "; screens "
        << Fin()->ScreenCount();
    if (c.keeps_size) {
      EXPECT_EQ(after.maximized, before.maximized) << c.name;
      if (!before.maximized) {
        EXPECT_EQ(after.area.Width, before.area.Width) << c.name;
        EXPECT_EQ(after.area.Height, before.area.Height) << c.name;
      }
    }
  }
}


// The cycle at quarter end: a run marks the workbooks, the user corrects a marked cell in the
// window the run left, adds a note of their own and saves over the file; the next run marks only
// its own errors (the corrected cell is no longer red) and the user's note stays.
TEST_F(Rerun, ACorrectedAndSavedWorkbookKeepsNoMarkOfTheEarlierRun) {
  OpenWindow("correct");
  const std::filesystem::path folder = ScratchFolder("correct-books");
  const std::filesystem::path fin = folder / "PELORIN-FIN-greske.xls";
  const std::filesystem::path dod = folder / "PELORIN-DOD-greske.xls";
  std::filesystem::copy_file(testing::kDemo / fin.filename(), fin,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(testing::kDemo / dod.filename(), dod,
                             std::filesystem::copy_options::overwrite_existing);
  const std::filesystem::path out = ScratchFolder("correct-run") / "T-PELORIN.xml";
  RunQuarterlyOf(fin.string(), dod.string(), out);
  ASSERT_NE(Fin(), nullptr);
  ASSERT_TRUE(ActivateSheet(*Fin(), "1. Bilanca"));
  ASSERT_TRUE(Fin()->Comment(30, 4).has_value());  // the negative amount, marked
  ASSERT_EQ(Fin()->CellBackColor(30, 4), 0xFF8080);
  Fin()->SetCellFormula(30, 4, "615230.45");
  ASSERT_TRUE(ActivateSheet(*Fin(), "2. RDG"));
  Fin()->AddComment(5, 2, "Provjeriti s knjigovodstvom");
  Fin()->StoreAs(fin, "MS Excel 97");  // as the user's Ctrl+S over the file

  RunQuarterlyOf(fin.string(), dod.string(), out);
  ASSERT_NE(Fin(), nullptr);
  ASSERT_TRUE(ActivateSheet(*Fin(), "1. Bilanca"));
  EXPECT_FALSE(Fin()->Comment(30, 4).has_value()) << *Fin()->Comment(30, 4);
  EXPECT_NE(Fin()->CellBackColor(30, 4), 0xFF8080);
  ASSERT_TRUE(ActivateSheet(*Fin(), "2. RDG"));
  EXPECT_EQ(Fin()->Comment(5, 2), "Provjeriti s knjigovodstvom");
  // The run's other errors are still marked.
  EXPECT_EQ(Fin()->CellBackColor(17, 4), 0xFF8080);
}

}  // namespace
}  // namespace kalvo
