// Print position bookkeeping shared by every target, and the printer target on QPainter.
#include "logger/print/PrintTarget.h"
#include "messages/Messages.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>

namespace {

// A twip is 1/1440 inch.
constexpr double kTwipsPerInch = 1440.0;

// Red sits in the lowest byte, so 0x0000FF is pure red; QRgb orders its bytes the other way round.
QColor ToColor(qint32 rgb)
{
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace

PrintTarget::~PrintTarget() = default;

// Like each font setter here, it ends in FontChanged so that a target can renew what it derives
// from the font.
void PrintTarget::setFont(const QFont& font)
{
    m_font = font;
    FontChanged();
}

void PrintTarget::setFontName(const QString& family)
{
    m_font.setFamilies({family});
    FontChanged();
}

void PrintTarget::setFontSize(double points)
{
    m_font.setPointSizeF(points);
    FontChanged();
}

void PrintTarget::setFontBold(bool bold)
{
    m_font.setBold(bold);
    FontChanged();
}

void PrintTarget::Print(const QString& text, bool endLine)
{
    // Drawn first, because the position is the start of the text until it is moved below.
    DrawText(m_currentX, m_currentY, text);
    if (endLine) {
        m_currentX = 0;
        m_currentY += TextHeight(text);
    } else {
        m_currentX += TextWidth(text);
    }
}

void PrintTarget::Line(double x1, double y1, double x2, double y2)
{
    DrawLine(x1, y1, x2, y2);
    m_currentX = x2;
    m_currentY = y2;
}

PrinterTarget::PrinterTarget(QPrinter& printer) : m_printer(printer), m_painter(std::make_unique<QPainter>())
{
    if (!m_painter->begin(&m_printer))
        throw PrintFailure{::modMain::GetMessage(30359, {m_printer.printerName()})};
    // Twips per dot: at 600 dpi 1440 / 600 = 2.4, so dividing twips by it gives dots and
    // multiplying dots by it gives twips.
    m_unitX = kTwipsPerInch / m_printer.logicalDpiX();
    m_unitY = kTwipsPerInch / m_printer.logicalDpiY();
    // The painter's origin is the top-left corner of the printable area.
    const QPageLayout layout = m_printer.pageLayout();
    const QRectF paint = layout.paintRect(QPageLayout::Inch);
    const QRectF paper = layout.fullRect(QPageLayout::Inch);
    m_scaleWidth = paint.width() * kTwipsPerInch;
    m_scaleHeight = paint.height() * kTwipsPerInch;
    m_width = paper.width() * kTwipsPerInch;
    m_height = paper.height() * kTwipsPerInch;
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    // Makes the first metrics; TextWidth, TextHeight and DrawText dereference them without a
    // check.
    FontChanged();
}

PrinterTarget::~PrinterTarget()
{
    // After EndDoc the painter is already inactive; this ends a run that an exception cut short,
    // while the printer still exists.
    if (m_painter->isActive())
        m_painter->end();
}

int PrinterTarget::Orientation() const
{
    return m_printer.pageLayout().orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
}

double PrinterTarget::TextWidth(const QString& text) const
{
    return m_metrics->horizontalAdvance(text) * m_unitX;
}

double PrinterTarget::TextHeight(const QString&) const
{
    // The height comes from the font alone, which is why an empty text still advances a full line.
    return m_metrics->height() * m_unitY;
}

void PrinterTarget::NewPage()
{
    // The print position is left as it was, so the caller has to move it back to the top itself.
    if (!m_printer.newPage())
        throw PrintFailure{::modMain::GetMessage(30360, {m_printer.printerName()})};
}

void PrinterTarget::EndDoc()
{
    // Set before the painter ends, so Ended() is true even when the next step throws.
    m_ended = true;
    if (!m_painter->end())
        throw PrintFailure{::modMain::GetMessage(30361, {m_printer.printerName()})};
}

void PrinterTarget::DrawText(double x, double y, const QString& text)
{
    if (text.isEmpty())
        return;
    m_painter->setPen(ToColor(ForeColor()));
    // drawText takes the baseline while y is the top of the text, hence the added ascent: y = 240
    // at 2.4 twips per dot is dot 100 plus the ascent.
    m_painter->drawText(QPointF(x / m_unitX, y / m_unitY + m_metrics->ascent()), text);
}

void PrinterTarget::DrawLine(double x1, double y1, double x2, double y2)
{
    QPen pen(ToColor(ForeColor()));
    // The width is already in dots and is not scaled like the coordinates; the flat cap keeps the
    // line from running past its end points.
    pen.setWidthF(DrawWidth());
    pen.setCapStyle(Qt::FlatCap);
    m_painter->setPen(pen);
    m_painter->drawLine(QPointF(x1 / m_unitX, y1 / m_unitY), QPointF(x2 / m_unitX, y2 / m_unitY));
}

void PrinterTarget::FontChanged()
{
    // Measured on the printer rather than the screen, so that widths agree with what is painted.
    m_metrics.emplace(Font(), &m_printer);
    if (m_painter && m_painter->isActive())
        m_painter->setFont(Font());
}
