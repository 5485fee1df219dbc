// Twips <-> pixels from the primary screen's logical DPI.
#include "platform/widgets/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace platform {

namespace {

// Converts between twips and pixels by a ratio worked out from the screen's DPI on every call,
// separately for each axis.
constexpr double TwipsPerInch = 1440.0;
constexpr double FallbackDpi = 96.0;

double Dpi(bool across)
{
    // The cast gives null without an application or with a non-GUI one, so primaryScreen() is not
    // asked then.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return FallbackDpi;
    const double dpi = across ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? dpi : FallbackDpi;
}

} // namespace

double TwipsPerPixelX() { return TwipsPerInch / Dpi(true); }
double TwipsPerPixelY() { return TwipsPerInch / Dpi(false); }

// At 96 DPI a pixel is 15 twips: 100 twips round to 7 pixels, which convert back to 105.
int TwipsToPixelsX(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int TwipsToPixelsY(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }
int PixelsToTwipsX(double pixels) { return static_cast<int>(std::lround(pixels * TwipsPerPixelX())); }
int PixelsToTwipsY(double pixels) { return static_cast<int>(std::lround(pixels * TwipsPerPixelY())); }

} // namespace platform
