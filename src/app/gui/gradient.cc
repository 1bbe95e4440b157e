/*
 * Paints a vertical colour gradient one pixel row at a time. Each row's colour is found by
 * stepping every RGB channel linearly from the top colour toward the bottom colour.
 */
#include "app/gui/gradient.h"

#include <QPainter>
#include <cmath>

namespace kalvo {
namespace {

int Channel(int from, int to, int height, int row) {
  // For top 208 and bottom 0 over 121 rows the step is about -1.72, so row 1 gives 208 +
  // ceil(-1.72) = 207.
  double step = static_cast<double>(to - from) / height;
  return from + static_cast<int>(std::ceil(step * row));
}

}  // namespace

QColor GradientRowColor(const QColor& top, const QColor& bottom, int height, int row) {
  return QColor(Channel(top.red(), bottom.red(), height, row),
                Channel(top.green(), bottom.green(), height, row),
                Channel(top.blue(), bottom.blue(), height, row));
}

void DrawVerticalGradient(QPainter& painter, const QRect& rect, const QColor& top,
                          const QColor& bottom) {
  int height = rect.height();
  // Returning here also keeps a zero height from reaching the division in Channel.
  if (height <= 0 || rect.width() <= 0) return;
  for (int i = 0; i < height; ++i) {
    painter.fillRect(QRect(rect.left(), rect.top() + i, rect.width(), 1),
                     GradientRowColor(top, bottom, height, i));
  }
}

}  // namespace kalvo
