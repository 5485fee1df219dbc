// Making and placing the main window's controls.
#include "platform/widgets/FormControls.h"

#include "platform/widgets/Twips.h"

#include <algorithm>
#include <cmath>

namespace platform::FormControls {

void Place(QWidget* control, const TwipsRect& rect)
{
    if (!control)
        return;
    // Edges are converted, not sizes, so that neighbours that touch in twips touch on the screen.
    const int left = platform::TwipsToPixelsX(rect.left());
    const int top = platform::TwipsToPixelsY(rect.top());
    // At 15 twips to a pixel with rounding to the nearest, neighbours from 0 to 22 and 22 to 44
    // get the pixel edges 0, 1 and 3. A width converted on its own would give the second one
    // pixel, not two, and leave a gap before a neighbour at 44. A negative width or height counts
    // as 0.
    const int right = platform::TwipsToPixelsX(rect.left() + std::max(0.0, rect.width()));
    const int bottom = platform::TwipsToPixelsY(rect.top() + std::max(0.0, rect.height()));
    control->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void PlaceTwips(QWidget* control, double left, double top, double width, double height)
{
    // Position and size are rounded apart here, so the right edge can land a pixel beside that of
    // Place. The control must exist; Place and Move accept null.
    control->setGeometry(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top), platform::TwipsToPixelsX(width),
                         platform::TwipsToPixelsY(height));
}

void Place(QWidget* control, double left, double top, double width, double height)
{
    Place(control, TwipsRect(left, top, width, height));
}

void Move(QWidget* control, double left, double top)
{
    if (control)
        control->move(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top));
}

QSizeF SizeOf(const QWidget* control)
{
    return PlaceOf(control).size();
}

void GrowToText(QWidget* control)
{
    const TwipsRect place = PlaceOf(control);
    const QSize needed = control->sizeHint();
    // Width and height are compared in twips one by one, so a control may grow in one direction
    // alone. The control must exist, as its size hint is read.
    Place(control, place.left(), place.top(), std::max(place.width(), double(PixelsToTwipsX(needed.width()))),
          std::max(place.height(), double(PixelsToTwipsY(needed.height()))));
}

TwipsRect PlaceOf(const QWidget* control)
{
    if (!control)
        return {};
    const QRect g = control->geometry();
    return TwipsRect(platform::PixelsToTwipsX(g.x()), platform::PixelsToTwipsY(g.y()),
                     platform::PixelsToTwipsX(g.width()), platform::PixelsToTwipsY(g.height()));
}

QColor ToColor(qint32 colour)
{
    // Red sits in the lowest byte: 1971210 gives red 10, green 20 and blue 30, and FromColor turns
    // these back into 1971210. A fourth byte is ignored here, and FromColor drops the alpha.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

qint32 FromColor(const QColor& color)
{
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

QByteArray Indexed(const char* name, int index)
{
    return QByteArray(name) + '(' + QByteArray::number(index) + ')';
}

namespace {

template <typename T>
T* Named(T* control, const char* name)
{
    // The name is copied, so a pointer into the temporary array from Indexed has to last just for
    // the call. Returning T* keeps the concrete type for the makers.
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

} // namespace

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QGroupBox(caption, parent), name);
}

QWidget* MakePanel(QWidget* parent, const char* name)
{
    return Named(new QWidget(parent), name);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = Named(new QLabel(caption, parent), name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLabel* MakeValueBox(QWidget* parent, const char* name, Qt::Alignment alignment)
{
    auto* label = Named(new QLabel(parent), name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A QLabel paints no background of its own; without this the white set in the palette would
    // not show.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setAlignment(alignment);
    label->setMargin(1);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QPushButton(caption, parent), name);
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QCheckBox(caption, parent), name);
}

QRadioButton* MakeOption(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QRadioButton(caption, parent), name);
}

} // namespace platform::FormControls
