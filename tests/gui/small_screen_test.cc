// The window maximised on a small screen under a real window manager (openbox, with its title
// bar): the whole window, with the verdict and "Otvori" in its status bar, is on the screen
// without scrolling. Run at 640x480 and at 1280x960 with scale factor 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include "gui_fakes.h"

namespace kalvo {
namespace {

// `w`'s area on the screen, in the screen's device-independent pixels.
QRect OnScreen(QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

TEST(SmallScreen, TheStatusBarIsOnTheScreen) {
  testing::WindowFixture f;
  auto& w = *f.window;
  w.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The manager frames and maximises the window a little later.
  const QRect screen = w.screen()->availableGeometry();
  QTest::qWaitFor([&] { return w.frameGeometry() != w.geometry(); }, 3000);
  QTest::qWait(300);
  f.backend->outcome.end = RunEnd::kIncorrect;
  f.backend->outcome.counters.CheckErrors = 158;
  f.dialogs.answers = {QString("/d/fin.xls"), QString("/d/dod.xls"), QString("/o/out.xml")};
  w.QuarterlyReportClick();
  QApplication::processEvents();
  for (int page : {0, 4}) {
    w.findChild<QTabWidget*>("pages")->setCurrentIndex(page);
    QApplication::processEvents();
    const std::string where = "page " + std::to_string(page) + " on " +
                              std::to_string(screen.width()) + "x" +
                              std::to_string(screen.height());
    // At scale factor 2 the frame's edges (whole device pixels) are rounded to a pixel more.
    const int rounding = w.devicePixelRatio() > 1 ? 1 : 0;
    const QRect frame = w.frameGeometry();
    EXPECT_TRUE(screen.adjusted(-rounding, -rounding, rounding, rounding).contains(frame))
        << where << ": frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << ", minimum " << w.minimumHeight();
    for (const char* name : {"status_panel", "open_button", "quarterly_button"}) {
      QWidget* control = w.findChild<QWidget*>(name);
      ASSERT_NE(control, nullptr) << name;
      EXPECT_TRUE(control->isVisible()) << name << " " << where;
      EXPECT_TRUE(screen.contains(OnScreen(control))) << name << " " << where;
    }
  }
  EXPECT_TRUE(w.findChild<QWidget*>("status_panel")->property("text").toString().startsWith(
      "Izvještaj nije ispravan. Broj grešaka: 158"));
}

}  // namespace
}  // namespace kalvo
