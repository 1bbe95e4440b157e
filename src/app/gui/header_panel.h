// The window's header area: a panel painted with the vertical gradient, double-buffered by Qt.
#ifndef KALVO_APP_GUI_HEADER_PANEL_H_
#define KALVO_APP_GUI_HEADER_PANEL_H_

#include <QWidget>

namespace kalvo {

inline constexpr int kHeaderHeight = 121;

class HeaderPanel : public QWidget {
 public:
  explicit HeaderPanel(QWidget* parent = nullptr);

 protected:
  // Paints every row of the header again.
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kalvo

#endif  // KALVO_APP_GUI_HEADER_PANEL_H_
