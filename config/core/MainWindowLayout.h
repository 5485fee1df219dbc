// Layout rules of the configuration program's main window as plain functions: the client size and the few
// designed sizes the rules read go in, places in twips come out. frmMainLayout.cpp applies them.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <vector>

namespace config::MainWindowLayout {

// The smallest outer size of the window (twips).
inline constexpr double kMinOuterWidth = 11640;
inline constexpr double kMinOuterHeight = 8250;

// The outer size raised to the minimum.
QSizeF ClampOuterSize(const QSizeF& outer);

// What the rules read besides the client size (twips).
struct Input
{
    double ClientWidth = 0;
    double ClientHeight = 0;
    std::array<double, 3> InCommandWidth{2055, 1935, 1935}; // the button columns of the three command frames
    double GridTop = 1920;                                  // the settings grid's top inside its frame
    double TransStatusHeight = 615;                         // the status frame keeps its designed height
    double TitleHeight = 255;                               // "Download State" above the log
    double LampWidth = 200;
    int LampCount = 4;
    int GridCols = 7;
    QString Language; // text 101: "EN" or "JP" set the grid's column widths, anything else keeps them
};

struct Result
{
    QRectF fraStatus;
    QRectF vfgOption;
    std::vector<int> ColumnWidths; // of vfgOption; empty: keep the widths as they are
    std::array<QRectF, 3> fraCommand;
    std::array<double, 3> InCommandLeft{}; // inside each command frame; the inner frames move across only
    QRectF fraTransStatus;
    std::vector<double> LampLeft;  // lamps and their labels share the top LampTop
    std::vector<double> LabelLeft;
    double LampTop = 240;
    QPointF lblTitle;
    QRectF rtbLog;
};

// The settings frame takes the lower half of the client area less 450; the three command frames share
// the upper right, each at least as wide as its button column plus 300; the status frame, the title and
// the log fill the upper left down to the bottom of the command frames.
Result LayOut(const Input& in);

} // namespace config::MainWindowLayout
