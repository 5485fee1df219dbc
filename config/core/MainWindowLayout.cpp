// Layout rules of the configuration program's main window.
#include "config/core/MainWindowLayout.h"

#include <algorithm>
#include <cmath>

namespace config::MainWindowLayout {

namespace {

// Whole twips, a half going to the even number.
double Whole(double twips)
{
    // Follows the current rounding mode, by default to nearest even: 2.5 gives 2, 3.5 gives 4.
    return std::nearbyint(twips);
}

} // namespace

QSizeF ClampOuterSize(const QSizeF& outer)
{
    return {std::max(outer.width(), kMinOuterWidth), std::max(outer.height(), kMinOuterHeight)};
}

Result LayOut(const Input& in)
{
    Result r;
    const double W = in.ClientWidth;
    const double H = in.ClientHeight;
    // The 450 is three gaps of 150: above the command frames, below them and under the status
    // frame. H = 8250 gives 3900 for both rows.
    const double A = Whole((H - 450) / 2);

    r.fraStatus = QRectF(150, H - A - 150, W - 300, A);
    r.vfgOption = QRectF(150, in.GridTop, r.fraStatus.width() - 300, A - 150 - in.GridTop);

    // The first column holds the gas captions; the others share the rest, the last one kept narrow.
    double first = 0;
    if (in.Language == QLatin1String("EN"))
        first = 0.15;
    else if (in.Language == QLatin1String("JP"))
        first = 0.13;
    // At least two columns are needed, since the rest is divided by GridCols - 1.
    if (first > 0 && in.GridCols > 1) {
        const double grid = r.vfgOption.width();
        r.ColumnWidths.push_back(static_cast<int>(Whole(grid * first)));
        for (int c = 1; c < in.GridCols; ++c)
            r.ColumnWidths.push_back(static_cast<int>(Whole(grid * (1.0 - first) / (in.GridCols - 1))));
        r.ColumnWidths.back() = 100;
    }

    // For W = 11640 the share is 1765, less than 2055 + 300, so D becomes 2355.
    double D = Whole(((W - 450) / 2 - 300) / 3);
    if (in.InCommandWidth[0] + 300 > D)
        D = in.InCommandWidth[0] + 300;
    for (int n = 2; n >= 0; --n) {
        // Placed from the right edge: frame 2 ends 150 short of W, and frame 0's left edge then
        // limits the status frame and log.
        r.fraCommand[n] = QRectF(W - (3 - n) * (D + 150), 150, D, H - A - 450);
        r.InCommandLeft[n] = D / 2 - in.InCommandWidth[n] / 2;
    }

    r.fraTransStatus = QRectF(150, 150, r.fraCommand[0].left() - 300, in.TransStatusHeight);
    for (int i = 0; i < in.LampCount; ++i) {
        // Multiplying the double by i before dividing keeps the fractions: a width of 3825 puts
        // the lamps at 150, 1325, 2500 and 3675.
        const double left = (r.fraTransStatus.width() - 300) * i / 3 + 150;
        r.LampLeft.push_back(left);
        r.LabelLeft.push_back(left + in.LampWidth + 60);
    }

    r.lblTitle = QPointF(150, r.fraTransStatus.bottom() + 150);
    const double logTop = r.lblTitle.y() + in.TitleHeight;
    r.rtbLog = QRectF(150, logTop, r.fraTransStatus.width(), r.fraCommand[0].bottom() - logTop);
    return r;
}

} // namespace config::MainWindowLayout
