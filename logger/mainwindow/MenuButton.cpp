// Main-menu button drawing: the style's bevel, the picture in the upper part, the caption wrapped below.
#include "logger/mainwindow/MenuButton.h"

#include <QPainter>

#include <algorithm>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int kMargin = 4;
constexpr int kLargestPicture = 32; // pixels

} // namespace

MenuButton::MenuButton(QWidget* parent) : QPushButton(parent) {}

QSize MenuButton::sizeHint() const
{
    return {72, 48};
}

QSize MenuButton::minimumSizeHint() const
{
    return {24, 24};
}

void MenuButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Picture and caption are painted by hand below, so the option handed to the style carries
    // neither.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect inner = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QFontMetrics metrics(font());
    // The caption takes the lines it needs (at most three); the picture the rest above it.
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, inner.width(), 10000),
                                               Qt::AlignHCenter | Qt::TextWordWrap, text());
    const int textHeight = std::min(wrapped.height(), 3 * metrics.lineSpacing());
    // What the caption leaves of the height limits the picture: 40 pixels inside with a 16-pixel
    // caption give 40 - 16 - 4 = 20. A tall caption can make this negative, which the checks below
    // allow for.
    const int iconSide = std::min({inner.width(), inner.height() - textHeight - kMargin, kLargestPicture});
    // Picture, gap and caption are centred as one block.
    int top = inner.top() + (inner.height() - textHeight - (iconSide > 0 ? iconSide + kMargin : 0)) / 2;
    // With no icon, or less than 12 pixels for it, the caption stands alone. Its top is then
    // worked out again, since the first one may have counted a picture that is not drawn.
    if (iconSide >= 12 && !icon().isNull()) {
        const QRect iconRect(inner.left() + (inner.width() - iconSide) / 2, top, iconSide, iconSide);
        icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        top += iconSide + kMargin;
    } else {
        top = inner.top() + (inner.height() - textHeight) / 2;
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(QRect(inner.left(), top, inner.width(), textHeight),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}
