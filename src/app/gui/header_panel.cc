#include "app/gui/header_panel.h"

#include <QPainter>

#include "app/gui/gradient.h"

namespace kalvo {

HeaderPanel::HeaderPanel(QWidget* parent) : QWidget(parent) {
  // At least the classic height; taller when a narrow window puts the buttons on a second row.
  setMinimumHeight(kHeaderHeight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void HeaderPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawVerticalGradient(painter, rect(), kHeaderTopColor, kHeaderBottomColor);
}

}  // namespace kalvo
