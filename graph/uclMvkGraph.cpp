// The graph control's widget side: children, drawing target, and the paint pipeline into the kept picture.
#include "graph/uclMvkGraph.h"

#include "graph/GraphInput.h"
#include "graph/GraphPaint.h"
#include "graph/PainterCanvas.h"
#include "platform/widgets/Twips.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <cmath>

namespace graph {

// The plot surface: keeps its drawing in an image and only shows it when asked to paint.
class PictureBox : public QWidget
{
public:
    // Qt doesn't erase behind an opaque widget, so paintEvent has to cover the whole area itself.
    // The one-pixel image stands in until the control gives the box its size, so there is an image
    // to paint and measure on from the start.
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
        // The image can be smaller than the widget; the fill covers what it leaves open.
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
        // Presses on the line go to the picture below it, so a click there still moves the cursor.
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
        // Draws along the widget's left edge. MoveCursor makes the widget one pixel wide and as
        // high as the plot, and so places the line.
        p.drawLine(0, 0, 0, height());
    }
};

} // namespace graph

using namespace graph;

namespace {

// The screen's DPI as an image carries it, so that texts on the picture measure as on the screen.
int DotsPerMeter(double twipsPerPixel)
{
    // 15 twips a pixel are 96 dots an inch, or 3779.5 a metre, stored as 3780.
    return static_cast<int>(std::lround(1440.0 / twipsPerPixel / 0.0254));
}

// The key codes hosts know (arrows 37 to 40, letters and digits as their capitals); 0 for any other key.
qint16 KeyCodeOf(int key)
{
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return KeyLeft;
    case Qt::Key_Up: return KeyUp;
    case Qt::Key_Right: return KeyRight;
    case Qt::Key_Down: return KeyDown;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
    }
    // Qt's values for digits and letters are their ASCII codes, letters as capitals, so they pass
    // through unchanged.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<qint16>(key);
    // The function keys run on from 112: F5 gives 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<qint16>(112 + key - Qt::Key_F1);
    return 0;
}

qint16 ShiftOf(Qt::KeyboardModifiers modifiers)
{
    // A sum of bits, 1 for Shift, 2 for Control and 4 for Alt, so Control with Shift gives 3.
    return static_cast<qint16>((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                               (modifiers & Qt::AltModifier ? 4 : 0));
}

qint16 ButtonsOf(Qt::MouseButtons buttons)
{
    // Left is 1, right 2, middle 4, added up when several are held. Other buttons add nothing, so
    // one of them alone gives 0.
    return static_cast<qint16>((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
                               (buttons & Qt::MiddleButton ? 4 : 0));
}

// Numbers without a shape of their own give the arrow. setMousePointer deals with 0 and 99 itself
// before it comes here.
Qt::CursorShape ShapeOf(qint16 pointer)
{
    switch (pointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5:
    case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

// What one paint or measurement works on. The units are twips per device unit. Device and
// HostPainter are borrowed, and HostPainter is null where the paint opens a painter of its own.
// TextWidth and TextHeight fill the fields by position, so their order matters.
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

// The cursor line and the label are children of the picture box: they are placed in its
// coordinates and shown above its image without being drawn into it. Input on the box arrives
// through the event filter, and mouse tracking makes moves arrive with no button held.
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
    m_picGraph->installEventFilter(this);
    m_picGraph->setMouseTracking(true);
    connect(m_hslWidth, &QScrollBar::valueChanged, this, &uclMvkGraph::OnScroll);
    // The frame comes first, because PlaceChildren works from the contents rectangle that the
    // frame leaves.
    ApplyFrame();
    PlaceChildren();
}

uclMvkGraph::~uclMvkGraph() = default;

// A border style of 0 wins over the appearance; with a border, appearance 0 is flat and any other
// value sunken. The frame changes the inner size, so the setters call PlaceChildren after this.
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

// The box's background changes at once, while the kept image takes the new colour when Cls next
// fills it.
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
    // Asks whether the line was hidden itself. isVisible would also be false while the control or
    // its window isn't shown.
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
    // The width inside the frame in twips: 400 pixels at 15 twips are 6000.
    return contentsRect().width() * platform::TwipsPerPixelX();
}

double uclMvkGraph::ScaleHeight() const
{
    return contentsRect().height() * platform::TwipsPerPixelY();
}

double uclMvkGraph::TextWidth(const QString& s) const
{
    // Measures with the picture image as device, so the result follows the image's resolution, the
    // same as when the text is drawn on it.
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

// The flag lets PaintGraph run even while automatic redrawing is off, and holds for this one
// paint.
void uclMvkGraph::Refresh()
{
    setRefreshInProgress(true);
    PaintGraph();
    setRefreshInProgress(false);
}

// The picture must have its new size before the graph is painted, since the paint reads the
// picture's width and height.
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
    // An inner area of zero size still gets an image of one pixel, because a painter can't be
    // opened on a null image.
    const QSize size = inner.size().expandedTo(QSize(1, 1));
    // With the size unchanged the image and its drawing stay. Otherwise a new one starts in the
    // back colour, and its resolution must be set again because a new QImage doesn't take over the
    // old one's.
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
    // Taken from the size hint, which is there even while the bar is hidden and has no geometry
    // yet.
    m.ScrollBarHeight = m_hslWidth->sizeHint().height() * platform::TwipsPerPixelY();
    m.TwipsPerPixelX = platform::TwipsPerPixelX();
    m.TwipsPerPixelY = platform::TwipsPerPixelY();
    const QFontMetricsF fm(target.Font, target.Device);
    const double unitX = target.UnitX;
    const double unitY = target.UnitY;
    // The font metrics and the unit are captured by value, since the functions are called after
    // this method has returned and the target may be gone. The width is that of the widest line.
    m.TextWidth = [fm, unitX](const QString& s) {
        double widest = 0;
        for (const QString& line : s.split(u'\n'))
            widest = std::max(widest, fm.horizontalAdvance(line));
        return widest * unitX;
    };
    // Counts one line more than there are breaks, so an empty text is one line high. Two lines of
    // 14 device units at 15 twips give 420.
    m.TextHeight = [fm, unitY](const QString& s) { return (s.count(u'\n') + 1) * fm.height() * unitY; };
    return m;
}

// Prepares the samples, picks the target, lays the graph out with the target's metrics, fits the
// picture and scroll bar to the layout, and then draws. The order matters: the layout depends on
// the target's font and units, and the picture's size on the layout.
void uclMvkGraph::PaintGraph()
{
    if (!AutoRedraw() && !RefreshInProgress())
        return;
    const double tppX = platform::TwipsPerPixelX();
    const double tppY = platform::TwipsPerPixelY();
    // A zero size is replaced by the picture's present one in twips; any other value is left
    // alone.
    if (SetDrawWidth() == 0.0f)
        setSetDrawWidth(static_cast<float>(m_picGraph->width() * tppX));
    if (SetDrawHeight() == 0.0f)
        setSetDrawHeight(static_cast<float>(m_picGraph->height() * tppY));
    if (m_designMode && SampleCount() == 0)
        MakeTestData();
    // Without samples the picture keeps what it shows.
    if (SampleCount() <= 0)
        return;
    // Clears the picture whichever target is drawn on, and only once there are samples to draw.
    Cls();

    Target target;
    // A target of another kind with neither device nor painter falls back to the picture, so
    // Device is never null further down.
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
        // A host's painter goes before a device given with it, and brings its own device and font.
        // A bare device is drawn on in the control's font.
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
        // Twips to whole pixels: 6000 at 15 is 400. At least one pixel is kept so that the image
        // isn't null.
        const int w = std::max(1, static_cast<int>(std::lround(layout.PictureWidth / tppX)));
        const int h = std::max(1, static_cast<int>(std::lround(layout.PictureHeight / tppY)));
        m_picGraph->setGeometry(inner.left(), inner.top(), w, h);
        if (m_picGraph->image.size() != QSize(w, h)) {
            QImage image(w, h, QImage::Format_RGB32);
            image.setDotsPerMeterX(m_picGraph->image.dotsPerMeterX());
            image.setDotsPerMeterY(m_picGraph->image.dotsPerMeterY());
            image.fill(ToQColor(m_backColor));
            // The assignment replaces the contents of the same image object, so target.Device,
            // which points at it, stays good. The new image has the back colour already, as Cls
            // filled only the old one.
            m_picGraph->image = image;
        }
    }
    if (!m_hslWidth->isHidden()) {
        const int h = m_hslWidth->sizeHint().height();
        // The bar's lower edge lies 60 twips above the inside bottom. With an inside height of
        // 3000 twips at 15 a pixel and a bar 16 high, its top is at 196 - 16 = 180 pixels.
        m_hslWidth->setGeometry(contentsRect().left(),
                                contentsRect().top() + static_cast<int>(std::lround((ScaleHeight() - 60) / tppY)) - h,
                                contentsRect().width(), h);
    }

    // Without a positive factor neither the graph is drawn nor the cursor moved; the cleared
    // picture is still shown.
    if (XFactor() > 0.0f) {
        PaintContext context;
        context.Kind = onPicture ? TargetKind::Picture : target.Kind;
        context.BackColor = target.BackColor;
        context.TwipsPerPixelX = tppX;
        context.TwipsPerPixelY = tppY;
        const double scaleWidth = onPicture ? layout.PictureWidth : target.Device->width() * target.UnitX;
        // Scales, traces and events share one canvas and are drawn in this order, so later ones
        // lie over earlier ones. The text position and the mark counts are copied out before the
        // canvas ends with the call.
        auto draw = [&](QPainter& painter) {
            PainterCanvas canvas(painter, target.UnitX, target.UnitY, scaleWidth);
            DrawScales(*this, canvas, context);
            DrawTraces(*this, canvas);
            DrawEvents(*this, canvas, context);
            m_currentX = static_cast<float>(canvas.CurrentX());
            m_currentY = static_cast<float>(canvas.CurrentY());
            m_markTextsDrawn = canvas.MarkTextsDrawn();
        };
        // The host's painter is used as it is, because Qt allows only one active painter on a
        // device. Its font needs no setting, since the target's font was read from it.
        if (target.HostPainter) {
            draw(*target.HostPainter);
        } else {
            // This painter lives in its own block, so it has ended before the picture is shown.
            QPainter painter(target.Device);
            painter.setFont(target.Font);
            draw(painter);
        }
        // The cursor line and the read-out float over the picture; they are never part of the drawing.
        MoveCursor();
    }
    m_picGraph->update();
}

// Moves the line and the read-out for the current cursor sample without redrawing the picture,
// which makes it cheap enough for each key press and click.
void uclMvkGraph::MoveCursor()
{
    const double tppX = platform::TwipsPerPixelX();
    const double tppY = platform::TwipsPerPixelY();
    setFormatX(QStringLiteral("mm/dd hh:nn:ss"));
    // A visible trace without a pattern keeps the read-out's one from now on.
    for (int i = 0; i < SampleDataCount(); ++i) {
        if (Trace(i).SampleVisible && Trace(i).FormatY.isEmpty())
            setFormatY(i, QStringLiteral("##0.0"));
    }
    const CursorReadout r = Readout(*this, tppY);
    // The sample is stored back as the read-out returns it, so the kept value and the line shown
    // agree.
    setCursorSample(r.CursorSample);

    const int x = static_cast<int>(std::lround(r.LineX / tppX));
    const int top = static_cast<int>(std::lround(r.LineTop / tppY));
    const int bottom = static_cast<int>(std::lround(r.LineBottom / tppY));
    // At least one pixel high, also when top and bottom round to the same row.
    m_linCursor->setGeometry(x, top, 1, std::max(1, bottom - top));

    // The kept text has its original line ends; only the copy for the label gets plain line feeds.
    m_readoutText = r.Text;
    QString shown = r.Text;
    m_lblMsg->setText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The label takes its new size first, because its position is worked out from its width and
    // height.
    m_lblMsg->adjustSize();
    const QPointF at = LabelPosition(r, m_lblMsg->width() * tppX, m_lblMsg->height() * tppY, LabelOffset(), tppX, tppY);
    m_lblMsg->move(static_cast<int>(std::lround(at.x() / tppX)), static_cast<int>(std::lround(at.y() / tppY)));
}

void uclMvkGraph::setZoom(qint32 NewValue)
{
    // A zoom that doesn't apply changes nothing: neither value, bar nor window.
    const ZoomWindow z = ZoomFor(*this, NewValue);
    if (!z.Applies)
        return;
    setZoomValue(NewValue);
    m_hslWidth->setVisible(z.BarVisible);
    const int old = m_hslWidth->value();
    {
        // Setting the range or the value can emit valueChanged, which would run OnScroll with the
        // bar half set up. The old value is read before this, as it is lost here.
        const QSignalBlocker quiet(m_hslWidth);
        m_hslWidth->setRange(0, std::max(0, z.Max));
        m_hslWidth->setPageStep(std::max(1, z.LargeChange));
        m_hslWidth->setSingleStep(1);
        m_hslWidth->setValue(0);
    }
    // The bar going back to 0 runs its change handling once (a redraw); the zoom's own window stays.
    if (old != 0)
        OnScroll(0);
    // Set last, because OnScroll writes its own window into the same two values.
    setMinX(z.MinX);
    setMaxX(z.MaxX);
}

// Goes through Refresh, so scrolling redraws even when automatic redrawing is off.
void uclMvkGraph::OnScroll(int value)
{
    const XWindow w = ScrollWindow(*this, value);
    setMinX(w.MinX);
    setMaxX(w.MaxX);
    Refresh();
}

void uclMvkGraph::SearchEvent(float valueX, qint32 valueY, OleDate& EvtDate, QString& EvtName) const
{
    // The qualifier is needed: inside the class the plain name would find this method and not the
    // free function.
    const FoundEvent found = graph::SearchEvent(*this, valueX, valueY);
    EvtDate = found.EvtDate;
    EvtName = found.EvtName;
}

void uclMvkGraph::OnKeyDown(qint16 KeyCode, qint16 Shift)
{
    // The picture's inside height in screen pixels bounds the label's offset.
    const float insideHeight = static_cast<float>(m_picGraph->height());
    const KeyMove m = KeyStep(KeyCode, Shift, CursorSample(), LabelOffset(), SampleCount(), insideHeight);
    // Keys that move nothing end here, among them those KeyCodeOf turned into 0 unless KeyStep
    // acts on that.
    if (!m.Moved)
        return;
    setCursorSample(m.CursorSample);
    setLabelOffset(m.LabelOffset);
    MoveCursor();
}

void uclMvkGraph::OnMouseDown(float X)
{
    // X is in twips from the picture's left edge; it is turned into a data value and then into a
    // sample index, which becomes the cursor sample.
    setCursorSample(static_cast<float>(FindSampleIndex(*this, xData(X))));
    MoveCursor();
}

// Turns the picture box's Qt events into the control's signals and cursor moves. Handled events
// still go on to the base filter, so the box gets its normal processing too.
bool uclMvkGraph::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_picGraph)
        return QFrame::eventFilter(watched, event);
    const double tppX = platform::TwipsPerPixelX();
    const double tppY = platform::TwipsPerPixelY();
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        qint16 code = KeyCodeOf(key->key());
        qint16 shift = ShiftOf(key->modifiers());
        // The signal goes out before the key moves the cursor, so a directly connected handler
        // still finds the old cursor sample. The same holds for MouseDown.
        emit KeyDown(code, shift);
        OnKeyDown(code, shift);
        // Only keys that yield text give a KeyPress, with the first character's code: a gives 97,
        // an arrow key nothing.
        if (!key->text().isEmpty()) {
            qint16 ascii = static_cast<qint16>(key->text().at(0).unicode());
            emit KeyPress(ascii);
        }
        break;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        qint16 code = KeyCodeOf(key->key());
        qint16 shift = ShiftOf(key->modifiers());
        emit KeyUp(code, shift);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A move reports the buttons held. A press or release reports the one that changed, since
        // a released button is no longer among those held.
        const Qt::MouseButtons held =
            event->type() == QEvent::MouseMove ? mouse->buttons() : Qt::MouseButtons(mouse->button());
        qint16 button = ButtonsOf(held);
        qint16 shift = ShiftOf(mouse->modifiers());
        // From pixels in the picture to twips: pixel 100 at 15 is 1500.
        float x = static_cast<float>(mouse->position().x() * tppX);
        float y = static_cast<float>(mouse->position().y() * tppY);
        if (event->type() == QEvent::MouseButtonPress) {
            emit MouseDown(button, shift, x, y);
            OnMouseDown(x);
        } else if (event->type() == QEvent::MouseMove) {
            emit MouseMove(button, shift, x, y);
        } else {
            emit MouseUp(button, shift, x, y);
            // A click counts only when the button is let go over the picture, and whichever button
            // it is.
            if (m_picGraph->rect().contains(mouse->position().toPoint()))
                emit Click();
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        // Qt sends this in place of the second press, so a double click gives no second MouseDown,
        // but its last release still gives MouseUp and Click.
        emit DblClick();
        break;
    case QEvent::FocusIn:
        // The solid line shows that the picture has the focus and takes the keys; without it the
        // line is dotted.
        m_linCursor->style = Qt::SolidLine;
        m_linCursor->update();
        break;
    case QEvent::FocusOut:
        m_linCursor->style = Qt::DotLine;
        m_linCursor->update();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void uclMvkGraph::setMousePointer(qint16 vals)
{
    m_mousePointer = vals;
    // 0 gives the pointer back to the parent's, 99 takes the icon from setMouseIcon, and other
    // numbers go through ShapeOf.
    if (vals == 0)
        m_picGraph->unsetCursor();
    else if (vals == 99)
        m_picGraph->setCursor(m_mouseIcon);
    else
        m_picGraph->setCursor(ShapeOf(vals));
}

void uclMvkGraph::setMouseIcon(const QCursor& vals)
{
    m_mouseIcon = vals;
    // In other modes the icon is only kept, and is used once the pointer is set to 99.
    if (m_mousePointer == 99)
        m_picGraph->setCursor(m_mouseIcon);
}

void uclMvkGraph::PopupMenu(QMenu* Menu, int Flags, const QVariant& X, const QVariant& Y, QAction* DefaultMenu)
{
    // The alignment flags of the original are not needed by any caller here.
    Q_UNUSED(Flags);
    if (!Menu)
        return;
    if (DefaultMenu)
        Menu->setDefaultAction(DefaultMenu);
    QPoint at = QCursor::pos();
    // The place is in twips from the picture's top-left corner and needs both coordinates; with
    // one missing the menu opens at the mouse.
    if (X.isValid() && Y.isValid()) {
        at = m_picGraph->mapToGlobal(QPoint(static_cast<int>(std::lround(X.toDouble() / platform::TwipsPerPixelX())),
                                            static_cast<int>(std::lround(Y.toDouble() / platform::TwipsPerPixelY()))));
    }
    // Returns only when the menu has closed.
    Menu->exec(at);
}
