// Drawings of the data page's small pictures (16 x 16).
#include "logger/mainwindow/DataPageIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace DataPageIcons {

namespace {

// Paints small pictures in code and hands them out as icons. Icon passes a name to Draw, which
// picks a drawing function; log kinds share Sheet, which paints the page and lets a callback add
// the mark. Nothing is cached, so each call paints afresh.
constexpr int kSize = 16;

QPixmap Blank()
{
    QPixmap p(kSize, kSize);
    // A new QPixmap has undefined contents, so the fill must come before any painting.
    p.fill(Qt::transparent);
    return p;
}

QPixmap Folder(bool open)
{
    QPixmap p = Blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(150, 110, 20));
    g.setBrush(QColor(230, 180, 60));
    // The half-pixel offsets centre the one-pixel outline on whole pixels: an edge at 1.5 covers 1
    // to 2 and stays sharp despite antialiasing.
    g.drawRect(QRectF(1.5, 3.5, 5, 2));   // tab
    g.drawRect(QRectF(1.5, 4.5, 13, 9));  // back
    // The flap is painted last to cover the back; its bottom edge sits two pixels left of its top
    // edge, which gives the slant.
    if (open) {
        QPainterPath front;
        front.moveTo(3.5, 7.5);
        front.lineTo(15.5, 7.5);
        front.lineTo(13.5, 13.5);
        front.lineTo(1.5, 13.5);
        front.closeSubpath();
        g.setBrush(QColor(250, 215, 110));
        g.drawPath(front);
    }
    return p;
}

QPixmap Detector()
{
    QPixmap p = Blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(40, 40, 40));
    g.setBrush(QColor(250, 190, 0));
    g.drawRoundedRect(QRectF(3.5, 0.5, 9, 15), 2, 2);
    g.setBrush(QColor(200, 230, 200));
    g.drawRect(QRectF(5.5, 3.5, 5, 4)); // display
    g.setBrush(QColor(40, 40, 40));
    g.drawEllipse(QRectF(6.5, 10, 3, 3)); // button
    return p;
}

// A sheet with the kind's colour and a mark.
QPixmap Sheet(const QColor& colour, const std::function<void(QPainter&)>& mark)
{
    QPixmap p = Blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(90, 90, 90));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(1.5, 0.5, 13, 15));
    // Without a pen the band fills exactly x 2 to 14, inside the outline centred on 1.5 and 14.5.
    g.setPen(Qt::NoPen);
    g.setBrush(colour);
    g.drawRect(QRectF(2, 1, 12, 3));
    // Pen and brush are set before the callback runs, so a mark is stroked in the kind's colour
    // and unfilled unless it changes them.
    g.setPen(QPen(colour, 1.5));
    g.setBrush(Qt::NoBrush);
    mark(g);
    return p;
}

void Wave(QPainter& g)
{
    g.drawPolyline(QPolygonF{{3, 12}, {5, 8}, {7, 11}, {9, 6}, {11, 10}, {13, 7}});
}

void Letter(QPainter& g, const QString& text)
{
    QFont f = g.font();
    // A pixel size keeps the letter within its 12 by 12 box whatever the screen's DPI.
    f.setPixelSize(10);
    f.setBold(true);
    g.setFont(f);
    g.drawText(QRectF(2, 4, 12, 12), Qt::AlignCenter, text);
}

// Matches the name exactly, case included; an unmatched name falls through to a null pixmap, which
// Icon turns into an empty QIcon.
QPixmap Draw(const QString& name)
{
    if (name == QLatin1String("Nivora"))
        return Detector();
    if (name == QLatin1String("CloseFolder"))
        return Folder(false);
    if (name == QLatin1String("OpenFolder"))
        return Folder(true);
    if (name == QLatin1String("Interval0"))
        return Sheet(QColor(0, 150, 0), Wave);
    if (name == QLatin1String("Interval1"))
        return Sheet(QColor(0, 90, 200), Wave);
    if (name == QLatin1String("Interval2"))
        return Sheet(QColor(220, 120, 0), Wave);
    if (name == QLatin1String("Alarm0"))
        return Sheet(QColor(210, 0, 0), [](QPainter& g) {
            Wave(g);
            g.drawLine(QPointF(8, 5), QPointF(8, 14));
        });
    if (name == QLatin1String("BumpTest"))
        return Sheet(QColor(130, 60, 170), [](QPainter& g) { g.drawPolyline(QPolygonF{{4, 10}, {7, 13}, {12, 6}}); });
    if (name == QLatin1String("History"))
        return Sheet(QColor(0, 120, 160), [](QPainter& g) { Letter(g, QStringLiteral("C")); });
    if (name == QLatin1String("AEvent"))
        return Sheet(QColor(210, 0, 0), [](QPainter& g) { Letter(g, QStringLiteral("!")); });
    if (name == QLatin1String("TEvent"))
        return Sheet(QColor(220, 150, 0), [](QPainter& g) { Letter(g, QStringLiteral("!")); });
    if (name == QLatin1String("PEvent"))
        return Sheet(QColor(60, 60, 60), [](QPainter& g) {
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // Starting at 120 and spanning 300 ends at 60, leaving a gap at the top for the
            // vertical stroke.
            g.drawArc(QRectF(4.5, 6, 7, 7), 120 * 16, 300 * 16);
            g.drawLine(QPointF(8, 5), QPointF(8, 9.5));
        });
    if (name == QLatin1String("Change"))
        return Sheet(QColor(0, 140, 120), [](QPainter& g) {
            // Runs from 30 degrees over the top and left to 270, the bottom; the short line starts
            // near the arc's upper right end.
            g.drawArc(QRectF(4, 6, 8, 8), 30 * 16, 240 * 16);
            g.drawLine(QPointF(11, 8), QPointF(12.5, 6));
        });
    return {};
}

} // namespace

QIcon Icon(const QString& name)
{
    const QPixmap picture = Draw(name);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

QIcon FolderIcon()
{
    QIcon icon;
    icon.addPixmap(Folder(false), QIcon::Normal);
    // Item views ask for the Selected mode on a selected item, so the folder appears open there
    // without code swapping icons.
    icon.addPixmap(Folder(true), QIcon::Selected);
    return icon;
}

} // namespace DataPageIcons
