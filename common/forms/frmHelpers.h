// The window helpers of modMain (font copy, client size in twips, locale texts), kept apart from
// modMain.cpp so that the message routine stays free of QtWidgets.
#pragma once

#include "common/Settings.h"

#include <QFont>
#include <QString>

class QWidget;

namespace modMain {

// The target takes the source's bold, italic, family, size, strikeout, underline and weight.
void CopyFont(QFont& target, const QFont& source);

// The display font of the settings on top of a base font (an empty name keeps the base family).
QFont DisplayFontOf(const DisplayFontSetting& setting, const QFont& base);

// What every form but the splash does when it loads: each of its controls takes the display font.
void ApplyDisplayFont(QWidget* form, const QFont& displayFont);

// The window's client area in twips, each rounded to a whole number.
void GetClientSizeTwips(const QWidget* window, int& width, int& height);

// Locale items asked for by the views (Windows LCTYPE codes).
constexpr qint32 LOCALE_SSHORTDATE = 0x1F;
constexpr qint32 LOCALE_SLONGDATE = 0x20;
constexpr qint32 LOCALE_SDATE = 0x1D;
constexpr qint32 LOCALE_STIME = 0x1E;
constexpr qint32 LOCALE_ICALENDARTYPE = 0x1009;

// The item's text for the user's locale; empty for an item this program does not know.
QString GetLocaleText(qint32 lcType);

} // namespace modMain
