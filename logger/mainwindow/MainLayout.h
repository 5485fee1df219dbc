// Layout rules of the main window as plain functions: client size and the few control sizes a rule reads
// in, places in twips out. The window applies them in one place (frmMainLayout.cpp).
#pragma once

#include <QRectF>
#include <QSizeF>

#include <vector>

namespace MainLayout {

// A place in twips: left, top, width, height.
using Rect = QRectF;

// The smallest outer size of the window (twips).
inline constexpr double kMinOuterWidth = 11640;
inline constexpr double kMinOuterHeight = 8250;

// The outer size raised to the minimum.
QSizeF ClampOuterSize(const QSizeF& outer);

// The frame of every run: the menu column width, the one rectangle all view frames share and the menu
// buttons stacked down the right-hand side.
struct Frame
{
    double MenuWidth = 0;
    Rect ViewFrame;
    std::vector<Rect> Menu;
};
Frame LayOutFrame(double clientWidth, double clientHeight, int menuButtons = 6);

// A column width: the nearest whole twip, halves to the even one.
int ColumnWidth(double twips);

} // namespace MainLayout
