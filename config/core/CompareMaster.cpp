// Compare Master.
#include "config/core/CompareMaster.h"

#include "config/core/modMain.h"
#include "instrument/clsInstrument.h"
#include "instrument/SettingItems.h"

namespace config::CompareMaster {

Result Compare(const clsInstrument& detector, const clsInstrument& master, bool bumpSupported)
{
    QStringList lines;
    const auto differs = [&](const SettingItems::Value& v, int gas) {
        if (v.Compare.Caption == 0 || v.SameAt(detector, master, gas))
            return;
        lines << modMain::GetMessage(v.Compare.Caption) + (v.Compare.Alone ? QString() : QStringLiteral(" <> MASTER"));
    };
    // An item the master file held, by the flags that ask for its frame; per-gas items over all four gases
    // (each gas's values in turn), whichever gas's flag is up.
    for (const SettingItems::Entry& e : SettingItems::Table()) {
        if ((e.Bump && !bumpSupported) || !SettingItems::Asked(e, master))
            continue;
        if (e.PerGas()) {
            for (int g = 0; g < clsInstrument::kGasCount; ++g) {
                for (const SettingItems::Value& v : e.Parts())
                    differs(v, g);
            }
        } else {
            for (const SettingItems::Value& v : e.Parts())
                differs(v, 0);
        }
    }
    return Result{lines};
}

} // namespace config::CompareMaster
