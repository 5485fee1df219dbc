// The title of the logger's message boxes and the colours of its red and green information lines.
#pragma once

#include "common/Settings.h"

#include <QString>

namespace MessageLooks {

inline const QString kBoxTitle = QStringLiteral("Nivora");
inline constexpr qint32 kRed = Settings::Rgb(255, 0, 0);
inline constexpr qint32 kGreen = Settings::Rgb(0, 192, 0);

} // namespace MessageLooks
