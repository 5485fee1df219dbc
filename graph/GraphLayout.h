// The graph's layout maths: drawing area, plot rectangle, X window and the value scales of every trace.
#pragma once

#include "graph/GraphModel.h"

#include <QString>

#include <functional>
#include <vector>

namespace graph {

// Where a paint goes: the control's own picture, a form or the printer.
enum class TargetKind { Picture, Form, Printer };

// What the layout needs to know of the target and the control, all lengths in twips.
struct TargetMetrics
{
    TargetKind Kind = TargetKind::Picture;
    // The control's inner size and the height of its scroll bar.
    double ControlScaleWidth = 0;
    double ControlScaleHeight = 0;
    double ScrollBarHeight = 0;
    // Text measures on the target in its current font.
    std::function<double(const QString&)> TextWidth;
    std::function<double(const QString&)> TextHeight;
    // The screen's twips per pixel, across and down.
    double TwipsPerPixelX = 15;
    double TwipsPerPixelY = 15;
};

// A value scale's column is this wide at least; its texts end on the column's right edge.
inline constexpr double kScaleColumn = 530;
// The ticks of the horizontal grid stick out of the frame this many screen pixels on every target. Right of
// the plot the value-scale columns begin where these ticks end, so that a label there keeps a tick's length
// clear of them, as the labels left of the plot do: a label against a tick would read as a minus sign.
inline constexpr double kGridTickPixels = 4;

// One text of a value scale and the value it stands at.
struct ScaleLabel
{
    float Value = 0.0f;
    QString Text;
};

// The slots 0 to LeftScaleCount - 1 have their scales left of the plot.
int LeftScaleCount(int sampleDataCount);

// Each channel N(b + (a - b) * Ratio) of First (a) and Second (b).
qint32 BlendColor(qint32 First, qint32 Second, float Ratio);

// Y range, tick step and factor of every trace slot for a plot of that height.
std::vector<SlotScale> CalcYScales(const GraphModel& model, float plotHeight);

// The labels of a value scale from its lower end up: MinY and each step to MaxY, in the pattern formatY.
std::vector<ScaleLabel> ScaleLabels(float minY, float maxY, float posYStp, const QString& formatY);

// The whole layout pass; the caller stores it with GraphModel::ApplyLayout.
GraphLayout CalcLayout(const GraphModel& model, const TargetMetrics& metrics);

} // namespace graph
