// The configuration program's own gas helpers: reading a settings text back as a value, and a gas caption.
#include "config/core/modGasCommonConfig.h"

#include "instrument/modGasCommon.h"

#include <cmath>
#include <limits>

namespace modGasCommon::Config {

float TextToValue(const QString& text)
{
    double number = 0.0;
    if (ParseDecimal(text, number) && std::fabs(number) <= std::numeric_limits<float>::max())
        return static_cast<float>(number);
    const QString head = text.trimmed().left(3).toUpper();
    struct Prefix
    {
        const char* text;
        TrendValueCode code;
    };
    static constexpr Prefix kPrefixes[] = {
        {"OVE", Over}, {"WAR", Warning}, {"ALR", Alarm}, {"STE", Stel}, {"TWA", Twa}, {"NOR", Normal},
    };
    for (const Prefix& p : kPrefixes) {
        if (head == QLatin1String(p.text))
            return static_cast<float>(p.code);
    }
    return static_cast<float>(NoData);
}

QString GasCaption(const clsInstrument& instrument, int gas)
{
    return modGasCommon::GasCaption(instrument, gas, true);
}

} // namespace modGasCommon::Config
