// The vertical colour gradient that paints the window's header.
#ifndef KALVO_APP_GUI_GRADIENT_H_
#define KALVO_APP_GUI_GRADIENT_H_

#include <QColor>
#include <QRect>

class QPainter;

namespace kalvo {

// The colour of row `row` (0 = top) of a gradient `height` rows high from `top` to `bottom`.
// Each channel is top + ceil(step * row) with step = (bottom - top) / height in floating point, so
// the last row stops one step short of `bottom`. `height` must be above 0.
QColor GradientRowColor(const QColor& top, const QColor& bottom, int height, int row);

// Paints `rect` with one horizontal line per row in the colours of GradientRowColor, each from the
// rectangle's left edge to its right edge. A rectangle with no height is not painted.
void DrawVerticalGradient(QPainter& painter, const QRect& rect, const QColor& top,
                          const QColor& bottom);

// The header's colours: light blue-grey at the top, navy at the bottom.
inline const QColor kHeaderTopColor(208, 215, 229);
inline const QColor kHeaderBottomColor(0, 0, 128);

}  // namespace kalvo

#endif  // KALVO_APP_GUI_GRADIENT_H_
