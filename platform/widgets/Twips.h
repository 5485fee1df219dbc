// Twips <-> screen pixels: every layout of the forms is written in twips (1440 to the inch).
#pragma once

namespace platform {

// Twips per screen pixel across and down (15 at 96 DPI); 15 when there is no screen.
double TwipsPerPixelX();
double TwipsPerPixelY();

// Lengths across (X) and down (Y), rounded to whole units.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
int PixelsToTwipsX(double pixels);
int PixelsToTwipsY(double pixels);

} // namespace platform
