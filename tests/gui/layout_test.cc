// The window's layout at the sizes people use it at: the minimum (640x480), 1024x720, maximised on
// a 1920x1080 screen, and that screen at scale factor 2 (960x540 device-independent pixels). No
// control overlaps another, none is smaller than it needs to show its text, none sticks out of
// its parent.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "app/gui/window_size.h"
#include "gui_fakes.h"

namespace kalvo {
namespace {

using testing::WindowFixture;

std::string Describe(const QWidget* w) {
  return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                    : w->objectName())
             .toStdString() +
         " (" + std::to_string(w->x()) + "," + std::to_string(w->y()) + " " +
         std::to_string(w->width()) + "x" + std::to_string(w->height()) + ")";
}

// The visible child widgets of `parent` that are part of its own layout (not windows, not the
// internals of a compound control such as a spin box or a scroll area).
QList<QWidget*> VisibleChildren(QWidget* parent) {
  QList<QWidget*> children;
  for (QObject* object : parent->children()) {
    auto* w = qobject_cast<QWidget*>(object);
    if (w != nullptr && !w->isWindow() && w->isVisible()) children.push_back(w);
  }
  return children;
}

// Checks every visible widget under `root` and returns what is wrong, one line each.
std::vector<std::string> LayoutFaults(QWidget* root) {
  std::vector<std::string> faults;
  QList<QWidget*> parents = {root};
  parents += root->findChildren<QWidget*>();
  for (QWidget* parent : parents) {
    if (!parent->isVisible() || parent->isWindow() != (parent == root)) continue;
    // What a scroll area shows may be larger than it: that is what it scrolls.
    const bool scrolls = parent->objectName() == QLatin1String("qt_scrollarea_viewport");
    QList<QWidget*> children = VisibleChildren(parent);
    for (int i = 0; i < children.size(); ++i) {
      QWidget* a = children[i];
      if (a->size().isEmpty()) continue;
      if (!parent->rect().contains(a->geometry()) && parent != root && !scrolls) {
        faults.push_back(Describe(a) + " sticks out of " + Describe(parent));
      }
      for (int j = i + 1; j < children.size(); ++j) {
        QWidget* b = children[j];
        if (a->geometry().intersects(b->geometry())) {
          faults.push_back(Describe(a) + " overlaps " + Describe(b));
        }
      }
    }
  }
  // Controls whose text would be cut.
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->size().isEmpty()) continue;
    auto* label = qobject_cast<QLabel*>(w);
    const bool text_control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                              qobject_cast<QSpinBox*>(w) || label != nullptr;
    if (!text_control) continue;
    QSize needed = w->minimumSizeHint();
    if (qobject_cast<QSpinBox*>(w)) needed = w->sizeHint();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      // Its text (under or beside its icon) and a small margin; the style's own minimum width
      // of push buttons is not a cut.
      const QFontMetrics metrics = button->fontMetrics();
      int text = 0;
      for (const QString& line : button->text().split(QLatin1Char('\n'))) {
        text = std::max(text, metrics.horizontalAdvance(line));
      }
      needed = QSize(text + 6, metrics.height() + 4);
      auto* tool = qobject_cast<QToolButton*>(w);
      if (tool != nullptr && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
        needed = QSize(std::max(text, tool->iconSize().width()) + 6,
                       tool->iconSize().height() + metrics.height() + 6);
      }
    }
    if (label != nullptr && label->wordWrap()) {
      needed = QSize(0, label->heightForWidth(label->width()));
    }
    if (label != nullptr && !label->wordWrap()) needed = label->sizeHint();
    if (w->width() < needed.width() || w->height() < needed.height()) {
      faults.push_back(Describe(w) + " is cut: needs " + std::to_string(needed.width()) + "x" +
                       std::to_string(needed.height()));
    }
  }
  return faults;
}

TEST(Layout, NothingOverlapsOrIsCutAtTheUsualSizes) {
  const QSize sizes[] = {{640, 480}, {800, 600}, {960, 540}, {1024, 720}, {1280, 800},
                         {1920, 1080}};
  for (QSize size : sizes) {
    WindowFixture f;
    auto& w = *f.window;
    w.findChild<QTabWidget*>("pages")->setTabVisible(3, true);  // Ctrl+D's page too
    w.resize(size);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.size(), size);
    for (int page = 0; page < 5; ++page) {
      w.findChild<QTabWidget*>("pages")->setCurrentIndex(page);
      QApplication::processEvents();
      if (const char* dir = std::getenv("KALVO_LAYOUT_PICTURES"); dir != nullptr && page == 0) {
        w.grab().save(QString::fromUtf8(dir) + QStringLiteral("/layout-%1x%2.png")
                                                   .arg(size.width())
                                                   .arg(size.height()));
      }
      for (const std::string& fault : LayoutFaults(&w)) {
        ADD_FAILURE() << size.width() << "x" << size.height() << " page " << page << ": "
                      << fault;
      }
    }
  }
}

// Whether `w` is shown whole inside the window `window` (not cut by its edge, not hidden).
bool ShownWhole(QWidget* window, QWidget* w) {
  if (w == nullptr || !w->isVisible() || w->size().isEmpty()) return false;
  const QRect in_window(w->mapTo(window, QPoint(0, 0)), w->size());
  return window->rect().contains(in_window);
}

// A small screen: 640x480 (or 1280x960 at scale factor 2) with a window manager's title bar. The
// window fits it whole, and the verdict and "Otvori" are on it without scrolling, on every page.
TEST(Layout, TheStatusBarStaysOnASmallScreen) {
  EXPECT_EQ(MinimumWindowSize({1920, 1080}, {0, 30}), QSize(640, 480));
  EXPECT_EQ(MinimumWindowSize({640, 480}, {0, 30}), QSize(640, 450));
  EXPECT_EQ(MinimumWindowSize({640, 480}, {4, 26}), QSize(636, 454));
  EXPECT_EQ(MinimumWindowSize({}, {0, 30}), QSize(640, 480));
  const QSize screen(640, 480);
  const QSize frame(0, 30);
  WindowFixture f;
  auto& w = *f.window;
  w.findChild<QTabWidget*>("pages")->setTabVisible(3, true);
  w.setMinimumSize(MinimumWindowSize(screen, frame));
  w.resize(screen - frame);
  w.show();
  QApplication::processEvents();
  w.setMinimumSize(MinimumWindowSize(screen, frame));  // as on that screen
  w.resize(screen - frame);
  QApplication::processEvents();
  ASSERT_EQ(w.size(), screen - frame);
  w.ShowStatus("Izvještaj nije ispravan. Broj grešaka: 158 · Radne knjige FIN i DOD su možda "
               "zamijenjene (vidi Greške).");
  for (int page = 0; page < 5; ++page) {
    w.findChild<QTabWidget*>("pages")->setCurrentIndex(page);
    QApplication::processEvents();
    EXPECT_TRUE(ShownWhole(&w, w.findChild<QWidget*>("status_panel"))) << page;
    EXPECT_TRUE(ShownWhole(&w, w.findChild<QWidget*>("open_button"))) << page;
    EXPECT_LE(w.centralWidget()->minimumSizeHint().height(), w.centralWidget()->height()) << page;
    for (const std::string& fault : LayoutFaults(&w)) {
      // A status longer than the bar is cut at its end (its tip holds it whole); the verdict
      // comes first.
      if (fault.rfind("status_panel", 0) == 0) continue;
      ADD_FAILURE() << "page " << page << ": " << fault;
    }
  }
  // The long status does not widen the window.
  EXPECT_EQ(w.size(), screen - frame);
}

// Narrowing and widening the window again gives the same layout as at the start.
TEST(Layout, ComesBackWhenTheWindowIsWidenedAgain) {
  WindowFixture f;
  auto& w = *f.window;
  w.resize(1400, 800);
  w.show();
  QApplication::processEvents();
  auto* quarterly = w.findChild<QWidget*>("quarterly_button");
  const QPoint wide = quarterly->mapTo(&w, QPoint(0, 0));
  w.resize(640, 480);
  QApplication::processEvents();
  EXPECT_GT(quarterly->mapTo(&w, QPoint(0, 0)).y(), wide.y());  // the buttons' own row
  w.resize(1400, 800);
  QApplication::processEvents();
  EXPECT_EQ(quarterly->mapTo(&w, QPoint(0, 0)), wide);
}

}  // namespace
}  // namespace kalvo
