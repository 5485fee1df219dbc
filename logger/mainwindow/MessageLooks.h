// The title of the logger's message boxes and the colour of its red information lines.
#pragma once

#include "common/Settings.h"

#include <QString>

namespace MessageLooks {

inline const QString kBoxTitle = QStringLiteral("Nivora");
inline constexpr qint32 kRed = Settings::Rgb(255, 0, 0);

} // namespace MessageLooks
