// The settings record file of "Get && Save".
#include "logger/mainwindow/SettingsRecord.h"
#include "messages/Messages.h"

#include "instrument/OleDate.h"
#include "instrument/SettingsRecordFile.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"

namespace SettingsRecord {

namespace {

const QString kNone = QStringLiteral("-----");
constexpr int kGasFields = 9;

// Captions of the detector's 18 fields and of one gas's 9, by text number.
constexpr int kInstrumentCaptions[] = {5212, 5213, 5608, 8003, 5609, 5610, 8004, 5655, 8010,
                                       8011, 5223, 8009, 8015, 8022, 8023, 8019, 8020, 8021};
// The order must be the one in which RecordFields adds a gas's values, since a value meets its
// caption by position alone.
constexpr int kGasCaptions[kGasFields] = {5648, 5650, 5651, 5652, 5653, 5654, 9001, 9002, 9003};

// An invalid date gives an empty string, so the field keeps its place but is blank.
QString DateText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

// Only 1 counts as on; another non-zero value, such as -1, gives OFF.
QString OnOff(qint16 value)
{
    return value == 1 ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString CalCheckText(qint16 value)
{
    switch (value) {
    case 0: return modMain::GetMessage(8012);
    case 1: return modMain::GetMessage(8013);
    case 2: return modMain::GetMessage(8014);
    default: return QString::number(value); // no text of its own: the number keeps the field
    }
}

// Right-aligned in five characters; a value that needs more is written whole rather than cut.
QString GasNumber(float value, int decimals)
{
    const QString five = modGasCommon::FormatPositive(value, decimals);
    // A negative value leaves here with what FormatPositive made of it; the length test below
    // could otherwise put a long signed number such as -100.25 in its place.
    if (value < 0)
        return five;
    // Point counts other than 1 to 3 are treated as none. With one decimal, 12345.6 needs seven
    // characters, two more than the five, so the whole text is returned.
    const int shown = decimals >= 1 && decimals <= 3 ? decimals : 0;
    const QString whole = modGasCommon::FormatNumber(value, modGasCommon::PointFormat(shown));
    return whole.size() > five.size() ? whole : five;
}

} // namespace

QStringList HeaderFields()
{
    QStringList fields;
    for (const int n : kInstrumentCaptions)
        fields << modMain::GetMessage(n);
    // Four gases of nine captions follow the detector's 18, and 18 + 4 x 9 = 54 is the count
    // RecordFields has to match.
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        for (const int n : kGasCaptions)
            fields << modMain::GetMessage(n);
    }
    return fields;
}

QStringList RecordFields(const clsInstrument& in, const QDateTime& now)
{
    // Both clocks from the one reading, so the two columns differ by the offset alone.
    const OleDate pc = OleDate::fromDateTime(now);
    // OleDate counts in days, so an offset of 0.25 puts the detector's clock six hours behind the
    // PC's.
    const OleDate detector(pc.value() - in.SysDateOffset().value());

    QStringList f;
    f << DateText(now) << DateText(detector.toDateTime()) << in.SerialNo() << in.DummySerial() << in.StationID()
      << in.UserID();
    f << modMain::GetMessage(in.AlarmMode() == 1 ? 8006 : 8005);
    // DispCalLimit is on for any non-zero value, unlike the fields that go through OnOff.
    f << QString::number(in.CalLimit()) << (in.DispCalLimit() != 0 ? QStringLiteral("ON") : QStringLiteral("OFF"));
    f << CalCheckText(in.CalCheck());
    f << QString::number(in.Intervals()) << OnOff(in.LogOverWrite());
    f << modMain::GetMessage(in.SpecType() == QLatin1String("0") ? 8016 : 8017);
    f << (in.AlarmO2() == 0 ? QStringLiteral("H-L") : QStringLiteral("L-LL"));
    f << QString::number(in.LcdBackLight()) << OnOff(in.AutoZero()) << OnOff(in.DemandZero()) << OnOff(in.UserPassword());

    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        // A disabled gas still fills its nine columns, so the gases after it stay under their own
        // captions.
        if (!in.GasEnabled(g)) {
            for (int k = 0; k < kGasFields; ++k)
                f << kNone;
            continue;
        }
        const int d = in.GasPoint(g);
        f << in.GasName(g) << GasNumber(in.Warning(g), d) << GasNumber(in.Alarm(g), d) << GasNumber(in.Stel(g), d)
          << GasNumber(in.Twa(g), d) << GasNumber(in.AutoCalib(g), d);
        f << DateText(in.CalibDate(g).toDateTime()) << GasNumber(in.CalibBefore(g), d)
          << GasNumber(in.CalibAfter(g), d);
    }
    return f;
}

bool Append(const QString& appFolder, const QString& suffix, const clsInstrument& instrument, const QDateTime& now,
            QString* reason)
{
    if (SettingsRecordFile::Append(appFolder, suffix, HeaderFields(), RecordFields(instrument, now), reason))
        return true;
    // The caller may pass no reason. Otherwise the text SettingsRecordFile left there is read
    // first, as the argument of message 30342, and then overwritten by the finished message.
    if (reason)
        *reason = ::modMain::GetMessage(30342, {*reason});
    return false;
}

} // namespace SettingsRecord
