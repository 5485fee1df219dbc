// Compare Master.
#include "config/CompareMaster.h"

#include "config/modMain.h"
#include "instrument/clsInstrument.h"

namespace config::CompareMaster {

namespace {

// Gathers the difference lines in the order the calls are made, which is the order the user gets
// them. It keeps references only, so both instruments must outlive it.
class Comparison
{
public:
    Comparison(const clsInstrument& detector, const clsInstrument& master) : d(detector), m(master) {}

    // One line for each differing pair; a caption alone for the identity rows.
    template <typename T> void Row(bool compared, int caption, T (clsInstrument::*get)() const, bool alone = false)
    {
        // The same getter is called on both objects through a member pointer. With compared false,
        // neither getter is called.
        if (compared && (d.*get)() != (m.*get)())
            Add(caption, alone);
    }

    // Per-gas values of gases 0 to 3, one line for each gas that differs.
    template <typename T> void Gases(bool compared, int caption, T (clsInstrument::*get)(int) const)
    {
        if (!compared)
            return;
        // The line does not say which gas differs, so two differing gases give the same text
        // twice.
        for (int g = 0; g < clsInstrument::kGasCount; ++g) {
            if ((d.*get)(g) != (m.*get)(g))
                Add(caption, false);
        }
    }

    // Asks the master alone, as the detector's own flags play no part in what is compared. One
    // flagged gas is enough: if only gas 2 is flagged, a difference in gas 0 is still listed.
    template <typename F> bool AnyGas(F flag) const
    {
        for (int g = 0; g < clsInstrument::kGasCount; ++g) {
            if ((m.*flag)(g))
                return true;
        }
        return false;
    }

    void Add(int caption, bool alone)
    {
        m_lines << modMain::GetMessage(caption) + (alone ? QString() : QStringLiteral(" <> MASTER"));
    }

    QStringList Lines() const { return m_lines; }

    const clsInstrument& d;
    const clsInstrument& m;

private:
    QStringList m_lines;
};

} // namespace

Result Compare(const clsInstrument& detector, const clsInstrument& master, bool bumpSupported)
{
    using I = clsInstrument;
    Comparison c(detector, master);
    const I& m = master;
    c.Row(m.Change_UserID(), 5610, &I::UserID, true);
    c.Row(m.Change_StationID(), 5609, &I::StationID, true);
    c.Row(m.Change_SerialNo(), 5608, &I::SerialNo);
    c.Row(m.Change_DummySerial(), 8003, &I::DummySerial);
    if (c.AnyGas(&I::Change_GasEnable)) {
        // The six values of the definition of gas 0, then of gas 1, and so on.
        for (int g = 0; g < I::kGasCount; ++g) {
            // Each differing value adds its own 5648 line: if gas 1 differs in name and unit only,
            // the result holds that caption twice.
            const bool differ[] = {
                detector.GasEnabled(g) != m.GasEnabled(g),     detector.GasName(g) != m.GasName(g),
                detector.GasFullScale(g) != m.GasFullScale(g), detector.GasDesit(g) != m.GasDesit(g),
                detector.GasPoint(g) != m.GasPoint(g),         detector.GasUnit(g) != m.GasUnit(g),
            };
            for (const bool d : differ) {
                if (d)
                    c.Add(5648, false);
            }
        }
    }
    c.Row(m.Change_AlarmMode(), 8004, &I::AlarmMode);
    c.Row(m.Change_DispCalLimit(), 8010, &I::DispCalLimit);
    c.Row(m.Change_CalLimit(), 5655, &I::CalLimit);
    c.Row(m.Change_CalCheck(), 8011, &I::CalCheck);
    // Bump rows need bumpSupported as well as the master's flag; without it they are skipped,
    // however the values differ.
    c.Row(m.Change_BumpFunction() && bumpSupported, 8083, &I::BumpFunction);
    c.Row(m.Change_DispBumpLimit() && bumpSupported, 8081, &I::DispBumpLimit);
    c.Row(m.Change_BumpLimit() && bumpSupported, 8080, &I::BumpLimit);
    c.Row(m.Change_BumpCheck() && bumpSupported, 8082, &I::BumpCheck);
    c.Row(m.Change_LogOverWrite(), 8009, &I::LogOverWrite);
    c.Row(m.Change_LcdBackLight(), 8023, &I::LcdBackLight);
    c.Row(m.Change_AlarmO2(), 8022, &I::AlarmO2);
    // The per-gas flags are folded into one answer first, so Gases compares either every gas or
    // none.
    c.Gases(c.AnyGas(&I::Change_Warn), 5650, &I::Warning);
    c.Gases(c.AnyGas(&I::Change_Alarm), 5651, &I::Alarm);
    c.Gases(c.AnyGas(&I::Change_AutoCal), 5654, &I::AutoCalib);
    c.Gases(c.AnyGas(&I::Change_Stel), 5652, &I::Stel);
    c.Gases(c.AnyGas(&I::Change_Twa), 5653, &I::Twa);
    c.Row(m.Change_Interval(), 5223, &I::Intervals);
    c.Row(m.Change_SpecType(), 8015, &I::SpecType);
    c.Row(m.Change_AutoZero(), 8019, &I::AutoZero);
    c.Row(m.Change_DemandZero(), 8020, &I::DemandZero);
    // Either flag brings both passwords into the comparison, so a difference in the second is
    // listed even when only the first is flagged.
    const bool password = m.Change_UserPassword() || m.Change_UserPassword2();
    c.Row(password, 8021, &I::UserPassword);
    c.Row(password, 8024, &I::UserPassword2);
    // The four bump test settings go together in the same way: with only Change_BumpTime set, a
    // differing threshold still gives its 8030 line.
    const bool bumpTest = bumpSupported && (m.Change_BumpTime() || m.Change_BumpThreshold() ||
                                            m.Change_BumpFailAfter() || m.Change_BumpFailCalTime());
    c.Row(bumpTest, 8029, &I::BumpTime);
    c.Row(bumpTest, 8030, &I::BumpThreshold);
    c.Row(bumpTest, 8031, &I::BumpFailAfter);
    c.Row(bumpTest, 8032, &I::BumpFailCalTime);
    // The list is empty when nothing flagged differs, and also when the master flags nothing.
    return Result{c.Lines()};
}

} // namespace config::CompareMaster
