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
    for (int page = 0; page < 4; ++page) {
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
