// The trend detail window's layout as a plain function: the client size, the view and the few control
// sizes it reads in, places in twips out. The window applies it on every resize.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <utility>
#include <vector>

namespace IntermittenceLayout {

// A place in twips: left, top, width, height.
using Rect = QRectF;
// Column widths to set, in this order.
using ColumnWidths = std::vector<std::pair<int, int>>;

// The smallest outer size of the window (twips).
inline constexpr double kMinOuterWidth = 11640;
inline constexpr double kMinOuterHeight = 8250;

// A column width: the nearest whole twip, halves to the even one.
int ColumnWidth(double twips);

struct Input
{
    QSizeF Client;             // SW, SH
    bool GraphView = false;    // optBrowse(1) selected
    bool SummaryShown = false; // vfgSummary
    QSizeF TableOption;        // optBrowse(0), kept
    QSizeF GraphOption;        // optBrowse(1), kept
    QSizeF EventOnly;          // chkEvent, kept (never shown; its height is the buttons')
    double BoxHeight = 0;      // chkBrowse(0..6), the tallest
    double ZoomLabelWidth = 0; // lblTitle(1)
    double ZoomHeight = 0;     // lblTitle(1) and cmbBrowse, the taller
    int SummaryColumns = 0;
};

struct Layout
{
    Rect Frame;                    // fraMenu, in the window
    std::array<QPointF, 2> Options; // optBrowse(0..1), in the frame from here on
    QPointF EventOnly;             // chkEvent
    Rect Summary;                  // only while shown
    Rect Table;                    // vfgBrowse
    Rect Graph;                    // mvkGraph
    std::array<QPointF, 7> Boxes;  // chkBrowse(0..6)
    QPointF ZoomLabel;             // lblTitle(1)
    QPointF Zoom;                  // cmbBrowse
    bool HideBoxes = false;        // every box hidden (not the graph view); the layout never shows one
    bool ZoomShown = false;        // label and list
    std::array<Rect, 5> Buttons;   // cmdBrowse(0..4); 1 (hidden) is not placed
    ColumnWidths TableWidths;      // columns 0 to 4 of the data grid
    ColumnWidths SummaryWidths;    // columns 0 to count - 2 of the summary, while shown
};

Layout LayOut(const Input& in);

} // namespace IntermittenceLayout
