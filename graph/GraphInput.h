// What the graph does with keys, clicks, the event search, zoom and the scroll bar, and what the cursor's
// read-out shows: plain functions over the model.
#pragma once

#include "graph/GraphModel.h"

#include <QPointF>
#include <QString>

namespace graph {

// Key codes of the arrow keys and the Shift bit of the key events.
enum KeyCodes : int { KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40 };
constexpr int ShiftMask = 1;

// Cursor sample and label offset after a key; Moved is false when the key changes nothing.
struct KeyMove
{
    bool Moved = false;
    float CursorSample = 0;
    float LabelOffset = 0;
};
// H is the picture's inside height in screen pixels.
KeyMove KeyStep(int KeyCode, int Shift, float cursorSample, float labelOffset, int sampleCount, float H);

// The sample a click at x seconds selects: the first one after x; 0 at or before entry 0 and in a graph
// without samples; the last one beyond the end.
int FindSampleIndex(const GraphModel& model, float x);

// The event mark nearest to (valueX seconds, valueY drawing units); the zero date and "" when none is
// near enough.
struct FoundEvent
{
    OleDate EvtDate;
    QString EvtName;
};
FoundEvent SearchEvent(const GraphModel& model, float valueX, qint32 valueY);

// What a Zoom write sets: the scroll bar and the X window. Applies is false when the write is ignored.
struct ZoomWindow
{
    bool Applies = false;
    bool BarVisible = false;
    int Max = 0;
    int LargeChange = 0;
    float MinX = 0;
    float MaxX = 0;
};
ZoomWindow ZoomFor(const GraphModel& model, int n);

// The X window with the scroll bar at value v.
struct XWindow
{
    float MinX = 0;
    float MaxX = 0;
};
XWindow ScrollWindow(const GraphModel& model, int v);

// The cursor after it was pulled into the X window, its line and the read-out text.
struct CursorReadout
{
    float CursorSample = 0;  // the new cursor, held on a sample of the log
    int Sample = 0;
    double LineX = 0;
    double LineTop = 0;
    double LineBottom = 0;
    QString Text;            // lines ended by CR LF
    double LowestY = 0;      // the lowest trace point at the cursor, held inside the frame
    bool LabelRight = true;  // the read-out opens to the right of the line
};
CursorReadout Readout(const GraphModel& model, double twipsPerPixelY);

// Top-left corner of a read-out label of that size, in twips.
QPointF LabelPosition(const CursorReadout& readout, double width, double height, float labelOffset,
                      double twipsPerPixelX, double twipsPerPixelY);

} // namespace graph
