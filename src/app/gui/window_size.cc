/*
 * Shrinks kMinimumWindowSize to the free screen area minus the frame. For example, 800x500 with a
 * 10x40 frame gives 640x460.
 */
#include "app/gui/window_size.h"

namespace kalvo {

QSize MinimumWindowSize(QSize available, QSize frame) {
  if (!available.isValid() || available.isEmpty()) return kMinimumWindowSize;
  const QSize room = (available - frame).expandedTo(QSize(1, 1));
  return kMinimumWindowSize.boundedTo(room);
}

}  // namespace kalvo
