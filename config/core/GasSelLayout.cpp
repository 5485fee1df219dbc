// The gas-choice dialog's layout in this program.
#include "config/core/GasSelLayout.h"

#include <algorithm>

namespace config::GasSelLayout {

Result LayOut(const Input& in)
{
    Result r;
    const double width = std::max(in.InnerWidth, kMinUnitsWide);
    const double height = std::max(in.InnerHeight, kMinUnitsHigh);
    r.ScaleX = in.InnerWidth > 0 ? in.InnerWidth / width : 1;
    r.ScaleY = in.InnerHeight > 0 ? in.InnerHeight / height : 1;

    r.Frame = QRectF(0, 0, width, height - in.ButtonHeight - 360);
    // Each button half its gap in from its share's edges, so that none touches the window's border.
    for (int i = 0; i < in.Buttons; ++i)
        r.Buttons.emplace_back(width / in.Buttons * i + 30, r.Frame.height() + 180, width / in.Buttons - 60,
                               in.ButtonHeight);

    r.Options.assign(static_cast<size_t>(std::max(in.Options, 0)), QRectF());
    const double columnWidth = r.Frame.width() / (in.Columns + 0.1);
    for (int row = 0; row < in.Rows; ++row) {
        for (int c = 0; c < in.Columns; ++c) {
            const int k = c + row * in.Columns;
            if (k >= in.Options)
                continue;
            r.Options[static_cast<size_t>(k)] =
                QRectF(columnWidth * c + 60, r.Frame.height() / 3 * row + 240, columnWidth, in.OptionHeight);
        }
    }
    return r;
}

} // namespace config::GasSelLayout
