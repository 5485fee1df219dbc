// The string-table numbers of the main window's captions, in the order they are set.
#pragma once

#include <span>

namespace modMain {

// One caption: the control's object name ("cmdInst(0)") and its text number.
struct CaptionNumber
{
    const char* control;
    int number;
};

// Every caption the main window takes from the string table, in order. The gas names of the browse
// page's gas boxes and the graph-colour buttons are set apart (they follow the default instrument).
std::span<const CaptionNumber> MainWindowCaptionNumbers();

// Text number of the window caption; the part number follows it.
inline constexpr int kMainWindowTitle = 5001;
// Text number of the graph-colour buttons and the headings of the calibration grid ("|"-separated).
inline constexpr int kGraphColorCaption = 5204;
inline constexpr int kCalibrationGridHeadings = 5217;

} // namespace modMain
