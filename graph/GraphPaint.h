// The graph's painting routines, in twips on any canvas: frame, titles, time axis, grid and value scales.
#pragma once

#include "graph/GraphCanvas.h"
#include "graph/GraphLayout.h"
#include "graph/GraphModel.h"

#include <functional>
#include <vector>

namespace graph {

// What the painting needs to know of the target besides its canvas.
struct PaintContext
{
    TargetKind Kind = TargetKind::Picture;
    qint32 BackColor = Rgb(255, 255, 255);  // the target's background (a printer page is white)
    double TwipsPerPixelX = 15;             // the screen's
    double TwipsPerPixelY = 15;
};

// One label of the time axis that is drawn (labels that would overlap the previous one are left out).
struct TimeLabel
{
    int Sample = 0;
    double X = 0;       // the sample's drawing X, where the tick stands
    double Width = 0;   // the label's text width
    QString Text;
    bool Grid = false;  // a vertical grid line too (none on the window's own edges)
};

// The time labels of the model's last layout, measured with the given text width.
std::vector<TimeLabel> TimeLabels(const GraphModel& model, const std::function<double(const QString&)>& textWidth);

// The date text of a time-axis entry: "mm/dd hh:nn:ss" with the user's separators, day first where the
// user's short date puts it first.
QString AxisDateText(OleDate date);

// Frame, titles, time axis with ticks, labels and vertical grid, horizontal grid, and the value scales.
void DrawScales(const GraphModel& model, GraphCanvas& canvas, const PaintContext& context);

// The segments of trace i, one for each sample inside the window, before thinning.
void TraceSegments(const GraphModel& model, int i, std::vector<QLineF>& segments);

// Thins a trace's segments to what a target with columns unitX twips wide can show: of the points of a
// joined run that fall in one column, only the lowest and the highest are kept, joined in their order;
// so every peak stays. Columns with one or two points, and points that stand alone, are kept as they are.
void ThinSegments(std::vector<QLineF>& segments, double unitX);

// The visible traces, one batch of segments each, from sample 0 to their last written sample, thinned
// to the canvas's columns.
void DrawTraces(const GraphModel& model, GraphCanvas& canvas);

// Event marks (filled triangles) with their flag texts per visible slot, then the shared flags, every
// mark in the window drawn; stores the rows drawn in MarkY and SharedMarkY. The texts are drawn smaller than
// the canvas's font; on a screen, texts of kanji or kana no smaller than their strokes need, a shared flag's
// as far below its mark as Latin letters would stand, the mark rising where the frame leaves too little room.
void DrawEvents(GraphModel& model, GraphCanvas& canvas, const PaintContext& context);

} // namespace graph
