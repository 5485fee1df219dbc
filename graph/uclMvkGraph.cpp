// The graph control's widget side: children, drawing target, and the paint pipeline into the kept picture.
#include "graph/uclMvkGraph.h"

#include "graph/GraphPaint.h"
#include "graph/PainterCanvas.h"
#include "platform/widgets/Twips.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace graph {

// The plot surface: keeps its drawing in an image and only shows it when asked to paint.
class PictureBox : public QWidget
{
public:
    explicit PictureBox(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        image = QImage(1, 1, QImage::Format_RGB32);
        image.fill(Qt::white);
    }

    QImage image;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), background);
        p.drawImage(0, 0, image);
    }

public:
    QColor background = Qt::white;
};

// The cursor line: a vertical line the width of the widget, solid or dotted.
class CursorLine : public QWidget
{
public:
    explicit CursorLine(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QColor color = Qt::red;
    Qt::PenStyle style = Qt::DotLine;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPen pen(color);
        pen.setStyle(style);
        p.setPen(pen);
        p.drawLine(0, 0, 0, height());
    }
};

} // namespace graph

using namespace graph;

namespace {

// The screen's DPI as an image carries it, so that texts on the picture measure as on the screen.
int DotsPerMeter(double twipsPerPixel)
{
    return static_cast<int>(std::lround(1440.0 / twipsPerPixel / 0.0254));
}

} // namespace

struct uclMvkGraph::Target
{
    TargetKind Kind = TargetKind::Picture;
    QPaintDevice* Device = nullptr;
    QPainter* HostPainter = nullptr;
    QFont Font;
    double UnitX = 15;
    double UnitY = 15;
    qint32 BackColor = Rgb(255, 255, 255);
};

uclMvkGraph::uclMvkGraph(QWidget* parent)
    : QFrame(parent)
{
    m_picGraph = new PictureBox(this);
    m_picGraph->setObjectName(QStringLiteral("picGraph"));
    m_hslWidth = new QScrollBar(Qt::Horizontal, this);
    m_hslWidth->setObjectName(QStringLiteral("hslWidth"));
    m_hslWidth->hide();
    m_linCursor = new CursorLine(m_picGraph);
    m_linCursor->setObjectName(QStringLiteral("linCursor"));
    m_linCursor->setGeometry(0, 0, 1, 1);
    m_lblMsg = new QLabel(QStringLiteral("ALARM"), m_picGraph);
    m_lblMsg->setObjectName(QStringLiteral("lblMsg"));
    m_lblMsg->setAttribute(Qt::WA_TranslucentBackground);
    m_lblMsg->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lblMsg->adjustSize();
    ApplyFrame();
    PlaceChildren();
}

uclMvkGraph::~uclMvkGraph() = default;

void uclMvkGraph::ApplyFrame()
{
    if (m_borderStyle == 0)
        setFrameStyle(QFrame::NoFrame);
    else if (m_appearance == 0)
        setFrameStyle(QFrame::Box | QFrame::Plain);
    else
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
}

void uclMvkGraph::setAppearance(qint32 vData)
{
    m_appearance = static_cast<qint16>(vData);
    ApplyFrame();
    PlaceChildren();
}

void uclMvkGraph::setBorderStyle(qint32 vData)
{
    m_borderStyle = static_cast<qint16>(vData);
    ApplyFrame();
    PlaceChildren();
}

void uclMvkGraph::setBackColor(qint32 NewValue)
{
    m_backColor = NewValue;
    m_picGraph->background = ToQColor(NewValue);
}

void uclMvkGraph::setCursorColor(qint32 NewColor)
{
    m_cursorColor = NewColor;
    m_linCursor->color = ToQColor(NewColor);
    m_linCursor->update();
}

bool uclMvkGraph::CursorVisible() const
{
    return !m_linCursor->isHidden();
}

void uclMvkGraph::setCursorVisible(bool NewValue)
{
    m_linCursor->setVisible(NewValue);
    m_lblMsg->setVisible(NewValue);
}

QWidget* uclMvkGraph::picGraph() const
{
    return m_picGraph;
}

QWidget* uclMvkGraph::linCursor() const
{
    return m_linCursor;
}

const QImage& uclMvkGraph::Picture() const
{
    return m_picGraph->image;
}

QFont uclMvkGraph::Font() const
{
    return m_picGraph->font();
}

double uclMvkGraph::ScaleWidth() const
{
    return contentsRect().width() * platform::TwipsPerPixelX();
}

double uclMvkGraph::ScaleHeight() const
{
    return contentsRect().height() * platform::TwipsPerPixelY();
}

double uclMvkGraph::TextWidth(const QString& s) const
{
    return Metrics(Target{TargetKind::Picture, &m_picGraph->image, nullptr, Font(), platform::TwipsPerPixelX(),
                          platform::TwipsPerPixelY(), m_backColor})
        .TextWidth(s);
}

double uclMvkGraph::TextHeight(const QString& s) const
{
    return Metrics(Target{TargetKind::Picture, &m_picGraph->image, nullptr, Font(), platform::TwipsPerPixelX(),
                          platform::TwipsPerPixelY(), m_backColor})
        .TextHeight(s);
}

void uclMvkGraph::Cls()
{
    m_picGraph->image.fill(ToQColor(m_backColor));
    m_picGraph->update();
}

void uclMvkGraph::Refresh()
{
    setRefreshInProgress(true);
    PaintGraph();
    setRefreshInProgress(false);
}

void uclMvkGraph::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    PlaceChildren();
    PaintGraph();
}

void uclMvkGraph::PlaceChildren()
{
    // Until a paint lays it out, the picture fills the control.
    const QRect inner = contentsRect();
    m_picGraph->setGeometry(inner);
    const QSize size = inner.size().expandedTo(QSize(1, 1));
    if (m_picGraph->image.size() != size) {
        QImage image(size, QImage::Format_RGB32);
        image.setDotsPerMeterX(DotsPerMeter(platform::TwipsPerPixelX()));
        image.setDotsPerMeterY(DotsPerMeter(platform::TwipsPerPixelY()));
        image.fill(ToQColor(m_backColor));
        m_picGraph->image = image;
    }
}

TargetMetrics uclMvkGraph::Metrics(const Target& target) const
{
    TargetMetrics m;
    m.Kind = target.Kind;
    m.ControlScaleWidth = ScaleWidth();
    m.ControlScaleHeight = ScaleHeight();
    m.ScrollBarHeight = m_hslWidth->sizeHint().height() * platform::TwipsPerPixelY();
    m.TwipsPerPixelX = platform::TwipsPerPixelX();
    m.TwipsPerPixelY = platform::TwipsPerPixelY();
    const QFontMetricsF fm(target.Font, target.Device);
    const double unitX = target.UnitX;
    const double unitY = target.UnitY;
    m.TextWidth = [fm, unitX](const QString& s) {
        double widest = 0;
        for (const QString& line : s.split(u'\n'))
            widest = std::max(widest, fm.horizontalAdvance(line));
        return widest * unitX;
    };
    m.TextHeight = [fm, unitY](const QString& s) { return (s.count(u'\n') + 1) * fm.height() * unitY; };
    return m;
}

void uclMvkGraph::PaintGraph()
{
    if (!AutoRedraw() && !RefreshInProgress())
        return;
    const double tppX = platform::TwipsPerPixelX();
    const double tppY = platform::TwipsPerPixelY();
    if (SetDrawWidth() == 0.0f)
        setSetDrawWidth(static_cast<float>(m_picGraph->width() * tppX));
    if (SetDrawHeight() == 0.0f)
        setSetDrawHeight(static_cast<float>(m_picGraph->height() * tppY));
    if (SampleCount() <= 0)
        return;
    Cls();

    Target target;
    const bool onPicture = m_drawObj.Kind == TargetKind::Picture || (!m_drawObj.Device && !m_drawObj.Painter);
    if (onPicture) {
        target.Device = &m_picGraph->image;
        target.Font = Font();
        target.UnitX = tppX;
        target.UnitY = tppY;
        target.BackColor = m_backColor;
    } else {
        target.Kind = m_drawObj.Kind;
        target.HostPainter = m_drawObj.Painter;
        target.Device = m_drawObj.Painter ? m_drawObj.Painter->device() : m_drawObj.Device;
        target.Font = m_drawObj.Painter ? m_drawObj.Painter->font() : Font();
        target.UnitX = TwipsPerDeviceUnitX(*target.Device);
        target.UnitY = TwipsPerDeviceUnitY(*target.Device);
        target.BackColor = m_drawObj.BackColor;
    }

    const GraphLayout layout = CalcLayout(*this, Metrics(target));
    ApplyLayout(layout);
    if (onPicture) {
        // The picture follows the control, less the scroll bar while zoomed.
        const QRect inner = contentsRect();
        const int w = std::max(1, static_cast<int>(std::lround(layout.PictureWidth / tppX)));
        const int h = std::max(1, static_cast<int>(std::lround(layout.PictureHeight / tppY)));
        m_picGraph->setGeometry(inner.left(), inner.top(), w, h);
        if (m_picGraph->image.size() != QSize(w, h)) {
            QImage image(w, h, QImage::Format_RGB32);
            image.setDotsPerMeterX(m_picGraph->image.dotsPerMeterX());
            image.setDotsPerMeterY(m_picGraph->image.dotsPerMeterY());
            image.fill(ToQColor(m_backColor));
            m_picGraph->image = image;
        }
    }
    if (!m_hslWidth->isHidden()) {
        const int h = m_hslWidth->sizeHint().height();
        m_hslWidth->setGeometry(contentsRect().left(),
                                contentsRect().top() + static_cast<int>(std::lround((ScaleHeight() - 60) / tppY)) - h,
                                contentsRect().width(), h);
    }

    if (XFactor() > 0.0f) {
        PaintContext context;
        context.Kind = onPicture ? TargetKind::Picture : target.Kind;
        context.BackColor = target.BackColor;
        context.TwipsPerPixelX = tppX;
        context.TwipsPerPixelY = tppY;
        const double scaleWidth = onPicture ? layout.PictureWidth : target.Device->width() * target.UnitX;
        auto draw = [&](QPainter& painter) {
            PainterCanvas canvas(painter, target.UnitX, target.UnitY, scaleWidth);
            DrawScales(*this, canvas, context);
            m_currentX = static_cast<float>(canvas.CurrentX());
            m_currentY = static_cast<float>(canvas.CurrentY());
        };
        if (target.HostPainter) {
            draw(*target.HostPainter);
        } else {
            QPainter painter(target.Device);
            painter.setFont(target.Font);
            draw(painter);
        }
    }
    m_picGraph->update();
}
