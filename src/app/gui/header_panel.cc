#include "app/gui/header_panel.h"

#include <QPainter>

#include "app/gui/gradient.h"

namespace kalvo {

HeaderPanel::HeaderPanel(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeaderHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void HeaderPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawVerticalGradient(painter, rect(), kHeaderTopColor, kHeaderBottomColor);
}

}  // namespace kalvo
