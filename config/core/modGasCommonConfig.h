// The configuration program's own gas helpers: reading a settings text back as a value, and a gas caption.
#pragma once

#include <QString>

class clsInstrument;

namespace modGasCommon::Config {

// A number text ("." as the point, whatever the locale) gives its number; otherwise the code named by the
// first three letters of the trimmed, upper-cased text ("OVE", "WAR", "ALR", "STE", "TWA", "NOR"); any
// other text -101. Unlike the logger's reading, "FAI", "MAX" and "MIN" name nothing here.
float TextToValue(const QString& text);

// name(full scale unit) of gas 0 to 3, the full scale with the gas's decimals; "----(---)" for a blank name.
QString GasCaption(const clsInstrument& instrument, int gas);

} // namespace modGasCommon::Config
