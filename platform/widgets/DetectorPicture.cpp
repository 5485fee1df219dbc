// Drawing of the detector picture in a 130 x 180 design space.
#include "platform/widgets/DetectorPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {
constexpr double DesignWidth = 130.0;
constexpr double DesignHeight = 180.0;
}

DetectorPicture::DetectorPicture(QWidget* parent) : QWidget(parent) {}

void DetectorPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Each axis has its own factor, so a widget of 260 x 180 stretches the picture to twice its
    // width at the same height. The coordinates below are design units, and pen widths and font
    // size scale along.
    p.scale(width() / DesignWidth, height() / DesignHeight);

    // Rubber boot and housing.
    p.setPen(QPen(QColor(30, 30, 30), 1.5));
    p.setBrush(QColor(40, 44, 52));
    p.drawRoundedRect(QRectF(14, 6, 102, 168), 18, 18);
    // The gradient runs over the whole design width from 0 to 130, while the housing covers 20 to
    // 110, so the outermost shades of the ramp fall outside it.
    QLinearGradient housing(0, 0, DesignWidth, 0);
    housing.setColorAt(0.0, QColor(255, 170, 40));
    housing.setColorAt(0.5, QColor(250, 140, 20));
    housing.setColorAt(1.0, QColor(210, 105, 10));
    p.setBrush(housing);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(20, 12, 90, 156), 14, 14);

    // Sensor grille at the top.
    p.setBrush(QColor(45, 45, 45));
    p.drawRoundedRect(QRectF(38, 20, 54, 22), 6, 6);
    p.setBrush(QColor(120, 120, 120));
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 6; ++col)
            p.drawEllipse(QPointF(45 + col * 8, 27 + row * 8), 2.2, 2.2);
    }

    // Display with four readings.
    p.setBrush(QColor(25, 25, 25));
    p.drawRoundedRect(QRectF(30, 52, 70, 58), 5, 5);
    QLinearGradient lcd(0, 56, 0, 106);
    lcd.setColorAt(0.0, QColor(200, 225, 190));
    lcd.setColorAt(1.0, QColor(165, 200, 155));
    p.setBrush(lcd);
    p.drawRect(QRectF(34, 56, 62, 50));
    p.setPen(QColor(30, 50, 30));
    QFont digits(QStringLiteral("Monospace"));
    digits.setStyleHint(QFont::TypeWriter);
    digits.setPixelSize(10);
    digits.setBold(true);
    p.setFont(digits);
    const char* readings[] = {"0", "20.9", "0.0", "0"};
    for (int i = 0; i < 4; ++i) {
        // Reading i goes to column i % 2 and row i / 2: the last, i = 3, gets the cell at (66,
        // 82). The gaps of 2 between the cells hold the dividing lines at x 65 and y 81.
        const QRectF cell(36 + (i % 2) * 30, 58 + (i / 2) * 24, 28, 22);
        p.drawText(cell, Qt::AlignCenter, QString::fromLatin1(readings[i]));
    }
    p.drawLine(QPointF(65, 59), QPointF(65, 103));
    p.drawLine(QPointF(37, 81), QPointF(93, 81));

    // Alarm lamp and the two keys.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 30, 30));
    p.drawRoundedRect(QRectF(52, 116, 26, 8), 4, 4);
    p.setBrush(QColor(55, 55, 60));
    p.drawEllipse(QPointF(46, 142), 10, 10);
    p.drawEllipse(QPointF(84, 142), 10, 10);
    p.setBrush(QColor(90, 90, 96));
    // Drawn one unit higher than the dark discs, the lighter ones leave a rim of 2 units above and
    // 4 below.
    p.drawEllipse(QPointF(46, 141), 7, 7);
    p.drawEllipse(QPointF(84, 141), 7, 7);

    // Highlight along the left edge.
    p.setPen(QPen(QColor(255, 220, 160, 160), 2));
    // Without this the open curve would be filled with the brush of the keys.
    p.setBrush(Qt::NoBrush);
    QPainterPath shine;
    shine.moveTo(26, 40);
    shine.cubicTo(23, 80, 23, 120, 26, 155);
    p.drawPath(shine);
}

} // namespace platform
