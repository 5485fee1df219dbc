// The frames of a settings write: one per flagged setting, in the detector's fixed order, each value
// checked against its field before anything is sent.
#include "link/modSettingsWrite.h"
#include "instrument/NoValue.h"
#include "messages/Messages.h"

#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace modSettingsWrite {

namespace {

using SettingItems::Format;
constexpr int kGases = clsInstrument::kGasCount;
// As wide as a filled definition (4 + 5 + 5 + 4 = 18), so that the gases after a disabled one keep
// their place in the frame.
const QString kEmptyGas = QStringLiteral("******************");

using Lower = std::function<void(clsInstrument&)>;

// Builds the field part of one frame. It holds references to the instrument and the problem list,
// so it must not outlive either. A misfit does not stop the work: the remaining fields are still
// checked, so one attempt reports them all.
class Builder
{
public:
    Builder(const clsInstrument& instrument, QStringList& problems) : m_in(instrument), m_problems(problems) {}

    // The fields of a frame, each in its format; false when one does not fit (each such adds a sentence).
    bool Fields(const SettingItems::Entry& entry, bool forFile, QString& out)
    {
        // Gas definitions have a fixed layout of their own, the same on the wire and in a file, so
        // forFile plays no part.
        if (entry.Definitions)
            return GasDefinitions(out);
        QStringList fields;
        bool fits = true;
        for (const SettingItems::Value* v : entry.Fields()) {
            // A value without a file format of its own uses its wire format in the file as well.
            const Format format = forFile && v->File != Format::None ? v->File : v->Wire;
            // Field stands before fits on purpose: the other way round, the first misfit would
            // short-circuit the call and hide later problems.
            fits = Field(*v, format, fields) && fits;
        }
        out = fields.join(QLatin1Char(','));
        return fits;
    }

private:
    bool Field(const SettingItems::Value& v, Format format, QStringList& fields)
    {
        QString out;
        QString reason;
        switch (format) {
        // Adds no field at all, not an empty one, so no stray comma appears.
        case Format::None: return true;
        case Format::Text16:
        case Format::Text20:
        case Format::AsIs: {
            // A text as it is goes whole; a refusal names the item, never the text.
            const QString text = v.Text(m_in);
            // AsIs takes the text's own length as the width, so it is neither padded nor too long;
            // the character check in FitText still applies.
            const int width = format == Format::Text16 ? 16 : format == Format::Text20 ? 20 : int(text.size());
            if (!FitText(text, width, out, reason)) {
                Refuse(QString::fromLatin1(v.Name), reason);
                return false;
            }
            fields << out;
            return true;
        }
        case Format::Decimal: fields << QString::number(v.Int(m_in)); return true;
        case Format::Switch: fields << (v.Int(m_in) != 0 ? QStringLiteral("1") : QStringLiteral("0")); return true;
        case Format::Hex4: fields << Hex4(v.Int(m_in)); return true;
        case Format::Point: {
            // Gases 1 to 4, each with its own decimals.
            bool fits = true;
            // One value becomes four fields here, whether or not the gas is enabled.
            for (int g = 0; g < kGases; ++g) {
                if (FitPoint(v.Number(m_in, g), m_in.GasPoint(g), out, reason))
                    fields << out;
                else {
                    Refuse(::modMain::GetMessage(30317, {QLatin1String(v.Name), g + 1}), reason);
                    fits = false;
                }
            }
            return fits;
        }
        }
        return true;
    }

    // The four 18-character gas definitions: name (3 and a blank), full scale, step, unit (4).
    bool GasDefinitions(QString& out)
    {
        QStringList fields;
        bool fits = true;
        for (int g = 0; g < kGases; ++g) {
            // The stored values of a disabled gas are not checked, so leftovers in them cannot
            // block the write.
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
                // FitPoint did not run when the sign test failed, and reason may still hold the
                // name's refusal, so a negative value brings its own message.
                Refuse(::modMain::GetMessage(30314, {gas}), m_in.GasFullScale(g) < 0.0f ? ::modMain::GetMessage(30318) : reason);
                fits = false;
            }
            // The step is written with the same decimals as the full scale.
            if (m_in.GasDesit(g) < 0.0f || !FitPoint(m_in.GasDesit(g), m_in.GasPoint(g), step, reason)) {
                Refuse(::modMain::GetMessage(30315, {gas}), m_in.GasDesit(g) < 0.0f ? ::modMain::GetMessage(30318) : reason);
                fits = false;
            }
            if (!FitText(m_in.GasUnit(g), 4, unit, reason)) {
                Refuse(::modMain::GetMessage(30316, {gas}), reason);
                fits = false;
            }
            // With "CO", 500, 1 and "ppm" at no decimals the parts are "CO  ", "  500", "    1"
            // and "ppm ". After a misfit a part may be empty, but the false result makes Frame
            // discard the text.
            fields << name + QLatin1Char(' ') + full + step + unit;
        }
        out = fields.join(QLatin1Char(','));
        return fits;
    }

    void Refuse(const QString& item, const QString& reason)
    {
        // Only appends; the list gathers the problems of all entries of a write.
        m_problems << ::modMain::GetMessage(30312, {item, reason});
    }

    const clsInstrument& m_in;
    QStringList& m_problems;
};

} // namespace

bool FitText(const QString& value, int width, QString& out, QString& reason)
{
    // Length is judged before content, so an overlong text with a comma is refused for its length.
    // On any refusal out stays as it was.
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
    // Must precede the sign test: NaN compares false with 0 and would go on as a number, and minus
    // infinity would pass as no value.
    if (!std::isfinite(value)) {
        reason = ::modMain::GetMessage(30322);
        return false;
    }
    if (value < 0.0f) {
        out = kNoValueFrameText;
        return true;
    }
    // 2 stays 2, while 4 or -1 becomes 0.
    const int shown = (decimals >= 1 && decimals <= 3) ? decimals : 0;
    QString text = modGasCommon::FormatNumber(value, modGasCommon::PointFormat(shown));
    // The detector reads a point whatever the PC's locale.
    text.replace(QLocale::system().decimalPoint(), QStringLiteral("."));
    // The limit counts the formatted text, point included: 1234.5 with one decimal needs six
    // characters and is refused, not shortened.
    if (text.size() > 5) {
        reason = ::modMain::GetMessage(30323, {text, text.size()});
        return false;
    }
    out = text.rightJustified(5, QLatin1Char(' '));
    return true;
}

QString Hex4(qint16 value)
{
    // The cast to unsigned gives the two's complement digits: 60 becomes "003C" and -1 becomes
    // "FFFF".
    return QStringLiteral("%1").arg(static_cast<quint16>(value), 4, 16, QLatin1Char('0')).toUpper();
}

std::optional<QByteArray> Frame(const SettingItems::Entry& entry, const clsInstrument& instrument, bool forFile,
                                 QStringList& problems)
{
    QString fields;
    // An entry without a command returns nothing and adds no problem; a misfit returns nothing and
    // adds at least one. Callers tell the two apart by the list.
    if (!entry.Command || !Builder(instrument, problems).Fields(entry, forFile, fields))
        return std::nullopt;
    // The Latin-1 conversion loses nothing, because FitText has already refused texts outside
    // printable ASCII.
    return QByteArray(entry.Command) + ",W," + fields.toLatin1();
}

void AddRow(std::vector<WriteRow>& rows, WriteItem item, const clsInstrument& in, bool bumpSupported,
            QStringList& problems)
{
    const SettingItems::Entry& entry = SettingItems::Of(item);
    // These tests come before Frame, so a bad value in a setting nobody changed, or in a bump row
    // the detector does not support, raises no problem.
    if (!entry.Command || (entry.Bump && !bumpSupported) || !SettingItems::Asked(entry, in))
        return;
    const std::optional<QByteArray> text = Frame(entry, in, false, problems);
    if (!text)
        return;
    // A frame answered without an echo leaves its flags raised.
    Lower lower;
    // The lambda keeps a reference to the entry, which must therefore live as long as the row.
    // Without an echo LowerFlags stays empty, and it must be tested before it is called.
    if (entry.Echo)
        lower = [&entry](clsInstrument& i) { SettingItems::Lower(entry, i); };
    rows.push_back({*text, std::move(lower), item});
}

std::vector<WriteRow> BuildRows(const clsInstrument& in, bool bumpSupported, QStringList& problems)
{
    using W = WriteItem;
    // This order is the order of the rows; an item missing from the list gets no row here, even
    // with its flag raised.
    static constexpr WriteItem kOrder[] = {
        W::UserID,       W::StationID,    W::SerialNo,     W::DummySerial,   W::GasInfo,   W::AlarmMode,
        W::DispCalLimit, W::CalCheck,     W::BumpFunction, W::DispBumpLimit, W::BumpLimit, W::BumpCheck,
        W::LogOverWrite, W::LcdBackLight, W::AlarmO2,      W::Warning,       W::Alarm,     W::Stel,
        W::Twa,          W::AutoCalib,    W::CalLimit,     W::Intervals,     W::SpecType,  W::AutoZero,
        W::DemandZero,   W::UserPassword, W::BumpSettings,
    };
    std::vector<WriteRow> rows;
    // A refused item does not end the loop, so the result can be a partial list. Whether the write
    // may go out is told by problems, not by the rows.
    for (WriteItem item : kOrder)
        AddRow(rows, item, in, bumpSupported, problems);
    return rows;
}

} // namespace modSettingsWrite
