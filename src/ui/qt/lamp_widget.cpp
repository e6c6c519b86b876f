/*
 * Draws a centred circle, asking for a repaint only when the colour changes.
 */
#include "ui/qt/lamp_widget.h"

#include <QPainter>

namespace ui {

void LampWidget::set_fill(const QColor& colour) {
    if (fill_ == colour) return;
    fill_ = colour;
    update();
}

void LampWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.setBrush(fill_);
    // The pen straddles the edge: 12 pixels give side 11, from 0.5 to 11.5, unclipped.
    const qreal side = std::min(width(), height()) - 1.0;
    painter.drawEllipse(QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side));
}

}  // namespace ui
