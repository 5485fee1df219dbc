// The frames of a settings write: one per flagged setting, in the detector's fixed order, each value
// checked against its field before anything is sent.
#include "link/modSettingsWrite.h"
#include "messages/Messages.h"

#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

#include <QLocale>

#include <cmath>

namespace modSettingsWrite {

namespace {

constexpr int kGases = clsInstrument::kGasCount;
const QString kNoValue = QStringLiteral("*****");
const QString kEmptyGas = QStringLiteral("******************");

QString Decimal(qint16 value)
{
    return QString::number(value);
}

using Lower = std::function<void(clsInstrument&)>;

class Builder
{
public:
    Builder(const clsInstrument& instrument, QStringList& problems, std::vector<WriteRow>& rows)
        : m_in(instrument), m_problems(problems), m_rows(rows)
    {
    }

    void Add(const char* command, const QString& value, Lower lower = {})
    {
        m_rows.push_back({QByteArray(command) + value.toLatin1(), std::move(lower)});
    }

    // An identity text of `width` characters.
    void Text(const char* command, const char* item, const QString& value, int width, Lower lower)
    {
        QString out;
        QString reason;
        if (FitText(value, width, out, reason))
            Add(command, out, std::move(lower));
        else
            Refuse(QString::fromLatin1(item), reason);
    }

    // Four values of gases 1 to 4 in point(v) form; all four flags of the item are lowered.
    void GasList(const char* command, const char* item, float (clsInstrument::*get)(int) const,
                 void (clsInstrument::*setFlag)(int, bool))
    {
        QStringList values;
        bool fits = true;
        for (int g = 0; g < kGases; ++g) {
            QString out;
            QString reason;
            if (FitPoint((m_in.*get)(g), m_in.GasPoint(g), out, reason))
                values << out;
            else {
                Refuse(::modMain::GetMessage(30317, {QLatin1String(item), g + 1}), reason);
                fits = false;
            }
        }
        if (fits) {
            Add(command, values.join(QLatin1Char(',')), [setFlag](clsInstrument& i) {
                for (int g = 0; g < kGases; ++g)
                    (i.*setFlag)(g, false);
            });
        }
    }

    // The four 18-character gas definitions: name (3 and a blank), full scale, step, unit (4).
    void GasDefinitions()
    {
        QStringList fields;
        bool fits = true;
        for (int g = 0; g < kGases; ++g) {
            if (!m_in.GasEnabled(g)) {
                fields << kEmptyGas;
                continue;
            }
            const int gas = g + 1;
            QString name, full, step, unit, reason;
            if (!FitText(m_in.GasName(g), 3, name, reason)) {
                Refuse(::modMain::GetMessage(30313, {gas}), reason);
                fits = false;
            }
            // A definition without a full scale or step would not read back as a gas.
            if (m_in.GasFullScale(g) < 0.0f || !FitPoint(m_in.GasFullScale(g), m_in.GasPoint(g), full, reason)) {
                Refuse(::modMain::GetMessage(30314, {gas}), m_in.GasFullScale(g) < 0.0f ? ::modMain::GetMessage(30318) : reason);
                fits = false;
            }
            if (m_in.GasDesit(g) < 0.0f || !FitPoint(m_in.GasDesit(g), m_in.GasPoint(g), step, reason)) {
                Refuse(::modMain::GetMessage(30315, {gas}), m_in.GasDesit(g) < 0.0f ? ::modMain::GetMessage(30318) : reason);
                fits = false;
            }
            if (!FitText(m_in.GasUnit(g), 4, unit, reason)) {
                Refuse(::modMain::GetMessage(30316, {gas}), reason);
                fits = false;
            }
            fields << name + QLatin1Char(' ') + full + step + unit;
        }
        // The detector answers this row without an echo, so its flags stay raised.
        if (fits)
            Add("GJ,W,", fields.join(QLatin1Char(',')));
    }

    void Refuse(const QString& item, const QString& reason)
    {
        m_problems << ::modMain::GetMessage(30312, {item, reason});
    }

private:
    const clsInstrument& m_in;
    QStringList& m_problems;
    std::vector<WriteRow>& m_rows;
};

template <typename F> bool AnyGas(F flag)
{
    for (int g = 0; g < kGases; ++g) {
        if (flag(g))
            return true;
    }
    return false;
}

} // namespace

bool FitText(const QString& value, int width, QString& out, QString& reason)
{
    if (value.size() > width) {
        reason = ::modMain::GetMessage(30319, {value.size(), width});
        return false;
    }
    for (QChar c : value) {
        // A comma would split the reply into fields; controls and non-ASCII do not survive the line.
        if (c == u',') {
            reason = ::modMain::GetMessage(30320);
            return false;
        }
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            reason = ::modMain::GetMessage(30321);
            return false;
        }
    }
    out = value.leftJustified(width, QLatin1Char(' '));
    return true;
}

bool FitPoint(float value, int decimals, QString& out, QString& reason)
{
    if (!std::isfinite(value)) {
        reason = ::modMain::GetMessage(30322);
        return false;
    }
    if (value < 0.0f) {
        out = kNoValue;
        return true;
    }
    const int shown = (decimals >= 1 && decimals <= 3) ? decimals : 0;
    QString text = modGasCommon::FormatNumber(value, modGasCommon::PointFormat(shown));
    // The detector reads a point whatever the PC's locale.
    text.replace(QLocale::system().decimalPoint(), QStringLiteral("."));
    if (text.size() > 5) {
        reason = ::modMain::GetMessage(30323, {text, text.size()});
        return false;
    }
    out = text.rightJustified(5, QLatin1Char(' '));
    return true;
}

QString Hex4(qint16 value)
{
    return QStringLiteral("%1").arg(static_cast<quint16>(value), 4, 16, QLatin1Char('0')).toUpper();
}

void AddRow(std::vector<WriteRow>& rows, WriteItem item, const clsInstrument& in, bool bumpSupported,
            QStringList& problems)
{
    using I = clsInstrument;
    using W = WriteItem;
    Builder b(in, problems, rows);
    switch (item) {
    case W::UserID:
        if (in.Change_UserID())
            b.Text("XZ,W,", "UserID", in.UserID(), 16, [](I& i) { i.setChange_UserID(false); });
        return;
    case W::StationID:
        if (in.Change_StationID())
            b.Text("XS,W,", "StationID", in.StationID(), 16, [](I& i) { i.setChange_StationID(false); });
        return;
    case W::SerialNo:
        if (in.Change_SerialNo())
            b.Text("IN,W,", "SerialNo", in.SerialNo(), 20, [](I& i) { i.setChange_SerialNo(false); });
        return;
    case W::DummySerial:
        if (in.Change_DummySerial())
            b.Text("HN,W,", "DummySerial", in.DummySerial(), 20, [](I& i) { i.setChange_DummySerial(false); });
        return;
    case W::GasInfo:
        if (AnyGas([&](int g) { return in.Change_GasEnable(g); }))
            b.GasDefinitions();
        return;
    case W::AlarmMode:
        if (in.Change_AlarmMode())
            b.Add("AP,W,", Decimal(in.AlarmMode()), [](I& i) { i.setChange_AlarmMode(false); });
        return;
    case W::DispCalLimit:
        if (in.Change_DispCalLimit()) {
            b.Add("SD,W,", in.DispCalLimit() != 0 ? QStringLiteral("1") : QStringLiteral("0"),
                  [](I& i) { i.setChange_DispCalLimit(false); });
        }
        return;
    case W::CalLimit:
        if (in.Change_CalLimit())
            b.Add("SC,W,", Hex4(in.CalLimit()), [](I& i) { i.setChange_CalLimit(false); });
        return;
    case W::CalCheck:
        if (in.Change_CalCheck())
            b.Add("SM,W,", Decimal(in.CalCheck()), [](I& i) { i.setChange_CalCheck(false); });
        return;
    case W::BumpFunction:
        if (bumpSupported && in.Change_BumpFunction())
            b.Add("BV,W,", Decimal(in.BumpFunction()), [](I& i) { i.setChange_BumpFunction(false); });
        return;
    case W::DispBumpLimit:
        if (bumpSupported && in.Change_DispBumpLimit())
            b.Add("BJ,W,", Decimal(in.DispBumpLimit()), [](I& i) { i.setChange_DispBumpLimit(false); });
        return;
    case W::BumpLimit:
        if (bumpSupported && in.Change_BumpLimit())
            b.Add("BK,W,", Hex4(in.BumpLimit()), [](I& i) { i.setChange_BumpLimit(false); });
        return;
    case W::BumpCheck:
        if (bumpSupported && in.Change_BumpCheck())
            b.Add("BL,W,", Decimal(in.BumpCheck()), [](I& i) { i.setChange_BumpCheck(false); });
        return;
    case W::LogOverWrite:
        if (in.Change_LogOverWrite())
            b.Add("XW,W,", Decimal(in.LogOverWrite()), [](I& i) { i.setChange_LogOverWrite(false); });
        return;
    case W::LcdBackLight:
        if (in.Change_LcdBackLight())
            b.Add("XT,W,", Hex4(in.LcdBackLight()), [](I& i) { i.setChange_LcdBackLight(false); });
        return;
    case W::AlarmO2:
        if (in.Change_AlarmO2())
            b.Add("AT,W,", Decimal(in.AlarmO2()), [](I& i) { i.setChange_AlarmO2(false); });
        return;
    case W::Warning:
        if (AnyGas([&](int g) { return in.Change_Warn(g); }))
            b.GasList("A1,W,", "Warning", &I::Warning, &I::setChange_Warn);
        return;
    case W::Alarm:
        if (AnyGas([&](int g) { return in.Change_Alarm(g); }))
            b.GasList("A2,W,", "Alarm", &I::Alarm, &I::setChange_Alarm);
        return;
    case W::Stel:
        if (AnyGas([&](int g) { return in.Change_Stel(g); }))
            b.GasList("AS,W,", "Stel", &I::Stel, &I::setChange_Stel);
        return;
    case W::Twa:
        if (AnyGas([&](int g) { return in.Change_Twa(g); }))
            b.GasList("AW,W,", "Twa", &I::Twa, &I::setChange_Twa);
        return;
    case W::AutoCalib:
        if (AnyGas([&](int g) { return in.Change_AutoCal(g); }))
            b.GasList("SA,W,", "AutoCalib", &I::AutoCalib, &I::setChange_AutoCal);
        return;
    case W::Intervals:
        if (in.Change_Interval())
            b.Add("XP,W,", Hex4(in.Intervals()), [](I& i) { i.setChange_Interval(false); });
        return;
    case W::SpecType:
        if (in.Change_SpecType())
            b.Text("UJ,W,", "SpecType", in.SpecType(), static_cast<int>(in.SpecType().size()),
                   [](I& i) { i.setChange_SpecType(false); });
        return;
    case W::AutoZero:
        if (in.Change_AutoZero())
            b.Add("SJ,W,", Decimal(in.AutoZero()), [](I& i) { i.setChange_AutoZero(false); });
        return;
    case W::DemandZero:
        if (in.Change_DemandZero())
            b.Add("SG,W,", Decimal(in.DemandZero()), [](I& i) { i.setChange_DemandZero(false); });
        return;
    case W::UserPassword:
        if (in.Change_UserPassword())
            b.Add("MP,W,", Decimal(in.UserPassword()), [](I& i) { i.setChange_UserPassword(false); });
        return;
    case W::UserPasswordText:
        if (in.Change_UserPassword() || in.Change_UserPassword2()) {
            // The password goes as it is; a refusal names the item, never the text.
            QString password;
            QString reason;
            if (FitText(in.UserPassword2(), static_cast<int>(in.UserPassword2().size()), password, reason)) {
                b.Add("MP,W,", Decimal(in.UserPassword()) + QLatin1Char(',') + password, [](I& i) {
                    i.setChange_UserPassword(false);
                    i.setChange_UserPassword2(false);
                });
            } else {
                b.Refuse(QStringLiteral("UserPassword2"), reason);
            }
        }
        return;
    case W::BumpSettings:
        // Answered without an echo like the gas definitions: the flags stay raised.
        if (bumpSupported && (in.Change_BumpTime() || in.Change_BumpThreshold() || in.Change_BumpFailAfter() ||
                              in.Change_BumpFailCalTime())) {
            b.Add("BU,W,", QStringList{Decimal(in.BumpTime()), Decimal(in.BumpThreshold()),
                                       Decimal(in.BumpFailCalTime()), Decimal(in.BumpFailAfter())}
                               .join(QLatin1Char(',')));
        }
        return;
    }
}

std::vector<WriteRow> BuildRows(const clsInstrument& in, bool bumpSupported, QStringList& problems)
{
    using W = WriteItem;
    static constexpr WriteItem kOrder[] = {
        W::UserID,       W::StationID,    W::SerialNo,     W::DummySerial,   W::GasInfo,   W::AlarmMode,
        W::DispCalLimit, W::CalCheck,     W::BumpFunction, W::DispBumpLimit, W::BumpLimit, W::BumpCheck,
        W::LogOverWrite, W::LcdBackLight, W::AlarmO2,      W::Warning,       W::Alarm,     W::Stel,
        W::Twa,          W::AutoCalib,    W::CalLimit,     W::Intervals,     W::SpecType,  W::AutoZero,
        W::DemandZero,   W::UserPassword, W::BumpSettings,
    };
    std::vector<WriteRow> rows;
    for (WriteItem item : kOrder)
        AddRow(rows, item, in, bumpSupported, problems);
    return rows;
}

} // namespace modSettingsWrite
