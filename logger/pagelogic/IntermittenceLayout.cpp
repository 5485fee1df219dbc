#include "logger/pagelogic/IntermittenceLayout.h"

#include "logger/pagelogic/MainLayout.h"

#include <algorithm>
#include <cmath>

namespace IntermittenceLayout {

int ColumnWidth(double twips)
{
    return static_cast<int>(std::nearbyint(twips)); // the default rounding mode rounds halves to even
}

Layout LayOut(const Input& in)
{
    Layout l;
    const double sw = in.Client.width();
    const double sh = in.Client.height();
    // The frame leaves a strip of 12 % of the client width plus 240 free at the right.
    l.Frame = Rect(0, 120, 0.88 * sw - 240, sh - 180);
    const double fw = l.Frame.width();
    const double fh = l.Frame.height();

    l.HideBoxes = !in.GraphView;
    l.ZoomShown = in.GraphView;

    const Rect option0(120, 240, in.TableOption.width(), in.TableOption.height());
    l.Options[0] = option0.topLeft();
    l.Options[1] = QPointF(option0.right() + 120, 240);
    l.EventOnly = QPointF(l.Options[1].x() + in.GraphOption.width() + 120, 240);

    const double below = option0.bottom() + 120;
    const double width = fw - 240;
    // The graph's rows under it stay inside the frame line as the Log Browse page's do.
    const double underGraph =
        MainLayout::RoomUnderGraph(in.BoxHeight, std::max(in.BoxHeight, in.ZoomHeight)) + 120;
    if (in.SummaryShown) {
        l.Summary = Rect(120, below, width, 0.3 * fh);
        const double top = l.Summary.bottom() + 120;
        l.Table = Rect(120, top, width, fh - below - l.Summary.height() - 240);
        l.Graph = Rect(120, top, width, fh - below - l.Summary.height() - underGraph);
    } else {
        // Bottoms 120 (grid) and 800 (graph, more with taller rows under it) above the frame's.
        l.Table = Rect(120, below, width, fh - option0.bottom() - 240);
        l.Graph = Rect(120, below, width, fh - option0.bottom() - underGraph);
    }

    const double r1 = l.Graph.bottom() + 120;
    l.Boxes[0] = QPointF(120, r1);
    l.Boxes[1] = QPointF(fw / 4, r1);
    l.Boxes[2] = QPointF(fw / 2, r1);
    l.Boxes[3] = QPointF(3 * fw / 4, r1);
    const double r2 = r1 + in.BoxHeight;
    l.ZoomLabel = QPointF(120, r2);
    l.Zoom = QPointF(120 + in.ZoomLabelWidth + 240, r2);
    l.Boxes[4] = QPointF(fw / 4, r2);
    l.Boxes[5] = QPointF(fw / 2, r2);
    l.Boxes[6] = QPointF(3 * fw / 4, r2);

    // From the right: "Return" ends on the data grid's right edge, "Summary" 240 left of it, "Export" and
    // "Print" touching.
    const double buttonWidth = 0.12 * l.Table.width();
    const double buttonHeight = in.EventOnly.height();
    const double returnLeft = l.Table.left() + l.Table.width() - buttonWidth;
    l.Buttons[4] = Rect(returnLeft, 240, buttonWidth, buttonHeight);
    l.Buttons[3] = Rect(returnLeft - 240 - buttonWidth, 240, buttonWidth, buttonHeight);
    l.Buttons[2] = Rect(l.Buttons[3].left() - buttonWidth, 240, buttonWidth, buttonHeight);
    l.Buttons[0] = Rect(l.Buttons[2].left() - buttonWidth, 240, buttonWidth, buttonHeight);

    const double w = l.Table.width();
    l.TableWidths = {{0, ColumnWidth(0.07 * w)}, {1, ColumnWidth(0.19 * w)}};
    for (int c = 2; c <= 4; ++c)
        l.TableWidths.emplace_back(c, ColumnWidth(0.74 * w / 4));
    if (in.SummaryShown) {
        const double s = l.Summary.width();
        l.SummaryWidths.emplace_back(0, ColumnWidth(0.26 * s));
        for (int c = 1; c <= in.SummaryColumns - 2; ++c)
            l.SummaryWidths.emplace_back(c, ColumnWidth(0.74 * s / 4));
    }
    return l;
}

} // namespace IntermittenceLayout
