#include "logger/browse/TrendIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace TrendIcons {

namespace {

constexpr int kSize = 32;

// A small arrow at the top left: the pointer's tip.
void DrawArrow(QPainter& p)
{
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 13);
    arrow.lineTo(4, 10);
    arrow.lineTo(6, 15);
    arrow.lineTo(8, 14);
    arrow.lineTo(6, 9);
    arrow.lineTo(10, 9);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
}

// A trend line over axes in the lower right part.
void DrawGraph(QPainter& p, const QColor& accent)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(11, 11, 20, 20);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawLine(13, 13, 13, 29);
    p.drawLine(13, 29, 29, 29);
    p.setPen(QPen(accent, 2));
    const QPointF line[] = {{14, 26}, {18, 24}, {21, 16}, {24, 22}, {28, 20}};
    p.drawPolyline(line, 5);
}

// A small table with a coloured cell in the lower right part.
void DrawTable(QPainter& p, const QColor& accent)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(11, 11, 20, 20);
    p.fillRect(12, 12, 19, 4, QColor(224, 224, 224));
    p.fillRect(22, 21, 9, 5, accent);
    p.setPen(QPen(QColor(96, 96, 96), 1));
    for (int y : {16, 21, 26})
        p.drawLine(11, y, 31, y);
    p.drawLine(21, 11, 21, 31);
}

QPixmap Draw(bool graph, bool alarm)
{
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Alarm trends in the alarm colour, interval trends in blue.
    const QColor accent = alarm ? QColor(255, 0, 0) : QColor(0, 0, 255);
    if (graph)
        DrawGraph(p, accent);
    else
        DrawTable(p, accent);
    DrawArrow(p);
    return picture;
}

} // namespace

QPixmap Picture(const QString& name)
{
    static QHash<QString, QPixmap> pictures;
    if (const auto found = pictures.constFind(name); found != pictures.constEnd())
        return found.value();
    QPixmap picture;
    if (name == QLatin1String("Interval0"))
        picture = Draw(true, false);
    else if (name == QLatin1String("Alarm0"))
        picture = Draw(true, true);
    else if (name == QLatin1String("IntervalG"))
        picture = Draw(false, false);
    else if (name == QLatin1String("AlarmG"))
        picture = Draw(false, true);
    else
        return {};
    pictures.insert(name, picture);
    return picture;
}

QCursor Pointer(const QString& name)
{
    // Asked for on every mouse move over a mark or cell: made once.
    static QHash<QString, QCursor> pointers;
    if (const auto found = pointers.constFind(name); found != pointers.constEnd())
        return found.value();
    const QCursor pointer(Picture(name), 1, 1);
    pointers.insert(name, pointer);
    return pointer;
}

} // namespace TrendIcons
