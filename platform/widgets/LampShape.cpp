// Status lamp drawing.
#include "platform/widgets/LampShape.h"

#include <QPainter>

namespace platform {

// Paints a centred, antialiased circle from two stored colours, which setColors replaces before
// asking for a repaint.
LampShape::LampShape(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void LampShape::setColors(const QColor& fill, const QColor& border)
{
    m_fill = fill;
    m_border = border;
    update();
}

QSize LampShape::sizeHint() const
{
    return {14, 14};
}

void LampShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height());
    // A 14 by 14 widget gives a 12 by 12 circle at (1, 1); the inset holds the pen's outer half,
    // 0.75.
    const QRectF circle((width() - side) / 2.0 + 1, (height() - side) / 2.0 + 1, side - 2, side - 2);
    painter.setPen(QPen(m_border, 1.5));
    painter.setBrush(m_fill);
    painter.drawEllipse(circle);
}

} // namespace platform
