// Frames of the file-move animation in a 288 x 64 design space.
#include "platform/widgets/FileMoveAnimation.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace platform {

namespace {

constexpr double kAnimationWidth = 288.0;
constexpr double kAnimationHeight = 64.0;
constexpr int FrameCount = 24;
constexpr int FrameMs = 60;

void DrawFolder(QPainter& p, double left, bool open)
{
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 90));
    QPainterPath back;
    back.moveTo(left, 20);
    back.lineTo(left + 14, 20);
    back.lineTo(left + 18, 24);
    back.lineTo(left + 48, 24);
    back.lineTo(left + 48, 56);
    back.lineTo(left, 56);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(open ? QColor(250, 220, 120) : QColor(245, 210, 105));
    QPainterPath front;
    // Just the top edge of the front moves: an open folder has it 6 units to the right, which
    // slants the flap.
    const double lean = open ? 6 : 0;
    front.moveTo(left + lean, 30);
    front.lineTo(left + 48 + lean, 30);
    front.lineTo(left + 48, 56);
    front.lineTo(left, 56);
    front.closeSubpath();
    p.drawPath(front);
}

} // namespace

FileMoveAnimation::FileMoveAnimation(QWidget* parent) : QWidget(parent)
{
    m_timer.setInterval(FrameMs);
    // 24 frames of 60 ms make a loop of 1.44 s. The frame advances here and is drawn in
    // paintEvent, so Stop leaves the sheet where it is and Play goes on from there.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % FrameCount;
        update();
    });
}

void FileMoveAnimation::Play()
{
    m_timer.start();
}

void FileMoveAnimation::Stop()
{
    m_timer.stop();
}

void FileMoveAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Keep the proportions and centre the scene in whatever size the window gives.
    const double scale = std::min(width() / kAnimationWidth, height() / kAnimationHeight);
    // The smaller factor decides: a widget of 576 x 64 gives 1, and the scene starts 144 pixels
    // from the left.
    p.translate((width() - kAnimationWidth * scale) / 2, (height() - kAnimationHeight * scale) / 2);
    p.scale(scale, scale);

    DrawFolder(p, 24, true);
    DrawFolder(p, 216, false);

    // The sheet rises out of the left folder, arcs over and drops into the right one.
    const double t = double(m_frame) / (FrameCount - 1);
    // t runs from 0 at frame 0 to exactly 1 at frame 23, hence the division by FrameCount - 1. On
    // the way y goes from 34 up to about 6 and back, and the tilt from -15 to 15 degrees.
    const double x = 38 + t * (228 - 38);
    const double y = 34 - std::sin(t * M_PI) * 28;
    const double tilt = (t - 0.5) * 30;
    p.save();
    p.translate(x + 10, y + 7);
    p.rotate(tilt);
    p.setPen(QPen(QColor(90, 90, 110), 1));
    p.setBrush(Qt::white);
    QPainterPath sheet;
    sheet.moveTo(-10, -13);
    sheet.lineTo(5, -13);
    sheet.lineTo(10, -8);
    sheet.lineTo(10, 13);
    sheet.lineTo(-10, 13);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.setPen(QPen(QColor(120, 140, 200), 1));
    for (int line = 0; line < 4; ++line)
        p.drawLine(QPointF(-6, -6 + line * 5), QPointF(6, -6 + line * 5));
    p.restore();

    // A dotted trail behind the sheet.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 140, 200, 120));
    // The dots lie on the path of the sheet's centre, (x + 10, y + 7), each 0.05 further back. tk
    // falls with k, so the first one not past the start ends the loop: at frame 2, t is 0.087 and
    // one dot is drawn.
    for (int k = 1; k <= 4; ++k) {
        const double tk = t - k * 0.05;
        if (tk <= 0)
            break;
        p.drawEllipse(QPointF(48 + tk * (228 - 38), 41 - std::sin(tk * M_PI) * 28), 1.8, 1.8);
    }
}

} // namespace platform
