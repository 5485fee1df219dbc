// "No value": what a number of the model holds when it has none (a gas without a full scale, an alarm point
// not set, a reading not taken), and how a frame and a page write it.
#pragma once

#include <QString>

// Whole and real numbers alike.
inline constexpr int kNoValue = -101;

// A value field of the detector's frames that holds none.
inline const QString kNoValueFrameText = QStringLiteral("*****");

// No value on a page, a print or a graph's values.
inline const QString kNoValueShownText = QStringLiteral("-----");
