// A double click for window tests, as the window system delivers it.
#ifndef KALVO_TESTS_GUI_DOUBLE_CLICK_H_
#define KALVO_TESTS_GUI_DOUBLE_CLICK_H_

#include <QTest>
#include <QWidget>

namespace kalvo::testing {

// A click, then the second press as a double click (item views act only on a double click on
// the item the first press chose).
inline void DoubleClick(QWidget* widget, QPoint at) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

}  // namespace kalvo::testing

#endif  // KALVO_TESTS_GUI_DOUBLE_CLICK_H_
