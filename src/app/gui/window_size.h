// The window's size on small screens.
#ifndef KALVO_APP_GUI_WINDOW_SIZE_H_
#define KALVO_APP_GUI_WINDOW_SIZE_H_

#include <QSize>

namespace kalvo {

// The window's usual minimum size.
inline constexpr QSize kMinimumWindowSize(640, 480);

// The window's minimum size on a screen whose free area is `available`, when the window
// manager's frame (title bar, borders) takes `frame` beyond the window's own size: the usual
// minimum, made smaller where the frame and the window would not fit, so the whole window, with
// its status bar, stays on the screen.
QSize MinimumWindowSize(QSize available, QSize frame);

}  // namespace kalvo

#endif  // KALVO_APP_GUI_WINDOW_SIZE_H_
