// The gas-choice dialog's layout in this program, as a plain function: an inner area smaller than
// 3000 x 2500 is laid out in units of that size and drawn smaller, so the window keeps its size.
#pragma once

#include <QRectF>

#include <vector>

namespace config::GasSelLayout {

inline constexpr double kMinUnitsWide = 3000;
inline constexpr double kMinUnitsHigh = 2500;

struct Input
{
    double InnerWidth = 0;  // twips
    double InnerHeight = 0; // twips
    double ButtonHeight = 0; // units; the buttons keep their height
    double OptionHeight = 0; // units; the options keep theirs
    int Buttons = 2;
    int Options = 8;
    int Columns = 0;
    int Rows = 0;
};

struct Result
{
    // Twips per unit across and down (1 while the inner area is large enough).
    double ScaleX = 1;
    double ScaleY = 1;
    // In units.
    QRectF Frame;
    std::vector<QRectF> Buttons;
    std::vector<QRectF> Options; // one per option button; an option outside the layout keeps an empty rectangle
};

Result LayOut(const Input& in);

} // namespace config::GasSelLayout
