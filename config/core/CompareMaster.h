// Compare Master: the detector's settings against an imported master, for every setting the master file
// held (its change flags), as the lines the information log shows and the sound that goes with them.
#pragma once

#include <QString>
#include <QStringList>

class clsInstrument;

namespace config::CompareMaster {

// The all-equal line, its leading blank included: one text in both languages, as " <> MASTER" of the
// difference lines is.
inline constexpr char kAllEqual[] = " Compare MASTER OK";
inline constexpr char kOkSound[] = "OK.wav";
inline constexpr char kNgSound[] = "NG.wav";

struct Result
{
    QStringList Differences; // one line per differing value, in the order of the comparison
    bool Equal() const { return Differences.isEmpty(); }
    QString Sound() const { return QLatin1String(Equal() ? kOkSound : kNgSound); }
};

// Texts, numbers and switches compared exactly (letter case and the last bit count); the bump-test settings
// only while the detector has bump tests. Each difference is its caption in the interface language and
// " <> MASTER"; the user and station IDs give their caption alone.
Result Compare(const clsInstrument& detector, const clsInstrument& master, bool bumpSupported);

} // namespace config::CompareMaster
