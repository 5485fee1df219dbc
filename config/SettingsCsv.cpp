// The settings record file.
#include "config/SettingsCsv.h"

#include "config/modMain.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

namespace config::SettingsCsv {

namespace {

const QString kNone = QStringLiteral("-----");

// Captions of the detector's 27 fields and of one gas's 12, by text number.
constexpr int kInstrumentCaptions[] = {5212, 5213, 5608, 8003, 5609, 5610, 8004, 5655, 8010, 8011, 5223, 8009, 8015, 8022,
                                       8023, 8019, 8020, 8021, 8024, 8083, 8080, 8081, 8082, 8029, 8030, 8032, 8031};
constexpr int kGasCaptions[] = {5648, 5650, 5651, 5652, 5653, 5654, 9001, 9002, 9003, 9004, 9005, 9006};

QString DateText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QString DateText(OleDate date)
{
    return DateText(date.toDateTime());
}

QString OnOff(qint16 value)
{
    return value == 1 ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// A coded setting: its text, or its number when the value is outside the table.
QString Coded(qint16 value, std::initializer_list<QString> texts)
{
    if (value >= 0 && value < static_cast<qint16>(texts.size()))
        return *(texts.begin() + value);
    return QString::number(value);
}

QString CalCheckText(qint16 value)
{
    return Coded(value, {modMain::GetMessage(8012), modMain::GetMessage(8013), modMain::GetMessage(8014)});
}

QString Reading(float value, int decimals)
{
    return modGasCommon::FormatPositive(value, decimals);
}

} // namespace

QStringList HeaderFields()
{
    QStringList fields;
    for (const int n : kInstrumentCaptions)
        fields << modMain::GetMessage(n);
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        for (const int n : kGasCaptions)
            fields << modMain::GetMessage(n);
    }
    return fields;
}

QStringList RecordFields(const clsInstrument& in, const QDateTime& now, bool bumpSupported)
{
    const auto bump = [bumpSupported](const QString& text) { return bumpSupported ? text : kNone; };
    const OleDate pc = OleDate::fromDateTime(now);
    const OleDate detector(pc.value() - in.SysDateOffset().value());

    QStringList f;
    f << DateText(now) << DateText(detector) << in.SerialNo() << in.DummySerial() << in.StationID() << in.UserID();
    f << modMain::GetMessage(in.AlarmMode() == 1 ? 8006 : 8005);
    f << QString::number(in.CalLimit()) << OnOff(in.DispCalLimit()) << CalCheckText(in.CalCheck());
    f << QString::number(in.Intervals()) << OnOff(in.LogOverWrite());
    f << modMain::GetMessage(in.SpecType() == QLatin1String("0") ? 8016 : 8017);
    f << (in.AlarmO2() == 0 ? QStringLiteral("H-L") : QStringLiteral("L-LL"));
    f << QString::number(in.LcdBackLight()) << OnOff(in.AutoZero()) << OnOff(in.DemandZero());
    f << OnOff(in.UserPassword());
    f << QString(in.UserPassword2().size(), QLatin1Char('*'));
    f << bump(OnOff(in.BumpFunction())) << bump(QString::number(in.BumpLimit())) << bump(OnOff(in.DispBumpLimit()));
    f << bump(CalCheckText(in.BumpCheck()));
    f << bump(Coded(in.BumpTime(), {QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60"), QStringLiteral("90")}));
    f << bump(Coded(in.BumpThreshold(), {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
                                         QStringLiteral("40"), QStringLiteral("50")}));
    f << bump(Coded(in.BumpFailCalTime(), {QStringLiteral("90"), QStringLiteral("120")}));
    f << bump(OnOff(in.BumpFailAfter()));

    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        if (!in.GasEnabled(g)) {
            for (int k = 0; k < 12; ++k)
                f << kNone;
            continue;
        }
        const int d = in.GasPoint(g);
        f << in.GasName(g) << Reading(in.Warning(g), d) << Reading(in.Alarm(g), d) << Reading(in.Stel(g), d)
          << Reading(in.Twa(g), d) << Reading(in.AutoCalib(g), d);
        f << DateText(in.CalibDate(g)) << Reading(in.CalibBefore(g), d) << Reading(in.CalibAfter(g), d);
        f << bump(DateText(in.BumpDates(g))) << bump(Reading(in.BumpResult(g), d))
          << bump(Reading(in.BumpConcentration(g), d));
    }
    return f;
}

bool AppendRecord(const QString& appFolder, const QString& suffix, const clsInstrument& instrument,
                  const QDateTime& now, bool bumpSupported, QString* error)
{
    return SettingsRecordFile::Append(appFolder, suffix, HeaderFields(), RecordFields(instrument, now, bumpSupported),
                                      error);
}

} // namespace config::SettingsCsv
