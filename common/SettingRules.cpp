// The checks of a detector's settings that both programs' pages and the master file share.
#include "common/SettingRules.h"

#include "common/GasTable.h"
#include "instrument/NoValue.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "messages/Messages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace SettingRules {

namespace {

constexpr int kGases = clsInstrument::kGasCount;

// Reference points of the auto-calibration check while a gas has no warning point, by channel.
constexpr float kAutoCalReferences[kGases] = {10.0f, 19.5f, 10.0f, 25.0f};

// The point an auto-calibration value of the gas (0 to 3) is judged against.
float AutoCalReference(const clsInstrument& in, int gas)
{
    return in.Warning(gas) >= 0.0f ? in.Warning(gas) : kAutoCalReferences[gas];
}

constexpr qint16 kIntervals[] = {10, 20, 30, 60, 180, 300, 600};

PointEdit Unset()
{
    return {true, kNoValue, kNoValueShownText, {}};
}

// The decimals a gas's value is shown and written with.
int WrittenDecimals(int decimals)
{
    return decimals >= 1 && decimals <= 3 ? decimals : 0;
}

// A gas's value with the gas's decimals, as the page shows it, or with the digits it holds where those
// decimals would hide them: 11.5 of a gas without decimals is not "12".
QString GasNumber(double value, int decimals)
{
    const int shown = WrittenDecimals(decimals);
    const auto v = static_cast<float>(value);
    if (std::isfinite(v) && static_cast<float>(modGasCommon::RoundAsShown(v, shown)) != v)
        return modGasCommon::FormatNumber(v, QString());
    return modGasCommon::FormatNumber(v, modGasCommon::PointFormat(shown));
}

QString ValueCaption(const char* name)
{
    return ::modMain::GetMessage(SettingItems::ValueNamed(name).Compare.Caption);
}

// Past this size an exponent puts every digit of a mantissa of fewer than half as many digits on the same side
// of any place a value is judged at (ten to the power 0 to -9): its size no longer matters ("0e" and twenty
// digits is 0, "1e-400" is finer than a whole).
constexpr qint64 kExponentBound = 100000;

// A decimal text ("499.0004", "-1.5e-3") taken apart, without its sign: the digits before and after the
// point, and the exponent held at the bound.
struct DecimalParts
{
    QStringView Whole;
    QStringView Fraction;
    qint64 Exponent = 0;
    // Whether the bound judges the text as its digits read: false for an exponent past the bound beside a
    // mantissa whose digits reach as far ("1", 120000 zeros, "e-150000" is neither 0 nor 10 to the 20000).
    bool Judged = true;
};

// nullopt for no exponent's digits after an "e".
std::optional<DecimalParts> SplitDecimal(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        text = text.mid(1);
    DecimalParts parts;
    const qsizetype e = text.indexOf(u'e', 0, Qt::CaseInsensitive);
    const QStringView mantissa = e < 0 ? text : text.left(e);
    bool past = false;
    if (e >= 0) {
        QStringView digits = text.mid(e + 1);
        const bool negative = digits.startsWith(u'-');
        if (negative || digits.startsWith(u'+'))
            digits = digits.mid(1);
        if (digits.isEmpty())
            return std::nullopt;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            parts.Exponent = parts.Exponent * 10 + (c.unicode() - u'0');
            if (parts.Exponent > kExponentBound) {
                parts.Exponent = kExponentBound;
                past = true;
            }
        }
        if (negative)
            parts.Exponent = -parts.Exponent;
    }
    const qsizetype point = mantissa.indexOf(u'.');
    parts.Whole = point < 0 ? mantissa : mantissa.left(point);
    parts.Fraction = point < 0 ? QStringView() : mantissa.mid(point + 1);
    // Zeros are 0 wherever they stand.
    const auto nonZero = [](QStringView digits) {
        return std::any_of(digits.begin(), digits.end(), [](QChar c) { return c != u'0'; });
    };
    parts.Judged = !past || parts.Whole.size() + parts.Fraction.size() < kExponentBound / 2 ||
                   !(nonZero(parts.Whole) || nonZero(parts.Fraction));
    return parts;
}

// Whether the bound judges a decimal text as its digits read (a text of no number's form is judged elsewhere).
bool Judged(QStringView text)
{
    const std::optional<DecimalParts> parts = SplitDecimal(text);
    return !parts || parts->Judged;
}

// A number of 0 or more, as its decimal text reads ("499.0004", "1e2"), in units of ten to the power -places:
// nullopt when a digit other than 0 lies finer than that, when the count does not fit, or when the bound
// cannot judge the text.
std::optional<qint64> Units(QStringView text, int places)
{
    const std::optional<DecimalParts> parts = SplitDecimal(text);
    if (!parts || !parts->Judged)
        return std::nullopt;
    // The digits before this index count whole units; every digit from it on must be 0.
    const qint64 cut = parts->Whole.size() + parts->Exponent + places;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max() / 10 - 9;
    qint64 units = 0;
    qint64 at = 0;
    for (const QStringView digits : {parts->Whole, parts->Fraction}) {
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            const int d = c.unicode() - u'0';
            if (at++ >= cut) {
                if (d != 0)
                    return std::nullopt;
            } else {
                if (units > kMax)
                    return std::nullopt;
                units = units * 10 + d;
            }
        }
    }
    for (; at < cut && units != 0; ++at) {
        if (units > kMax)
            return std::nullopt;
        units *= 10;
    }
    return units;
}

// Whether a digit other than 0 lies finer than ten to the power -places in a decimal text ("180.5", "1e-400"),
// whatever its size: judged on its digits alone. A text the bound cannot judge is never whole.
bool FinerThan(QStringView text, int places)
{
    const std::optional<DecimalParts> parts = SplitDecimal(text);
    if (!parts)
        return false;
    if (!parts->Judged)
        return true;
    // Digit i (not counting the point) stands for ten to the power whole - 1 - i + exponent.
    const qint64 whole = parts->Whole.size();
    qint64 at = 0;
    for (const QStringView digits : {parts->Whole, parts->Fraction}) {
        for (const QChar c : digits) {
            if (c != u'0' && whole - 1 - at + parts->Exponent < -places)
                return true;
            ++at;
        }
    }
    return false;
}

// The shortest decimal text that reads back as the single.
QString ShortestText(float value)
{
    char buffer[64];
    const std::to_chars_result end = std::to_chars(std::begin(buffer), std::end(buffer), value);
    return QString::fromLatin1(buffer, end.ptr - buffer);
}

// The one rule of a gas value's scale and step, on its decimal text as typed or read ("99.90009"; a held
// single's own shortest text when none is given): above the gas's full scale, or a number the page would
// show and the link write as another at the gas's decimals, or one off the gas's step, is refused. Judged on
// decimal digits, not on doubles with a tolerance: no value a little off its step is ever taken as the
// step's number.
Failure ScaleAndStep(const clsInstrument& in, int gas, float value, QStringView text = {})
{
    if (value > in.GasFullScale(gas))
        return Failure::AboveScale;
    const QString own = text.isEmpty() ? ShortestText(value) : QString();
    if (text.isEmpty())
        text = own;
    const int decimals = WrittenDecimals(in.GasPoint(gas));
    if (!Units(text, decimals))
        return Failure::Step;
    const float step = in.GasDesit(gas);
    if (!(step > 0.0f) || !std::isfinite(step))
        return Failure::None; // no step to judge by but the decimals
    // The step's own digits may reach finer than the gas's decimals (0.25 at one decimal).
    const QString stepText = ShortestText(step);
    for (int places = decimals; places <= 9; ++places) {
        const std::optional<qint64> stepUnits = Units(stepText, places);
        if (!stepUnits)
            continue;
        const std::optional<qint64> units = Units(text, places);
        if (*stepUnits == 0)
            return Failure::None;
        return units && *units % *stepUnits == 0 ? Failure::None : Failure::Step;
    }
    return Failure::None; // a step finer than any the detector writes: the decimals decide
}

// Sets the gas's value of a point item (Warning, Alarm, Stel, Twa, AutoCalib).
void SetPoint(clsInstrument& in, int gas, SettingItem item, float value)
{
    switch (item) {
    case SettingItem::Warning: in.setWarning(gas, value); break;
    case SettingItem::Alarm: in.setAlarm(gas, value); break;
    case SettingItem::Stel: in.setStel(gas, value); break;
    case SettingItem::Twa: in.setTwa(gas, value); break;
    case SettingItem::AutoCalib: in.setAutoCalib(gas, value); break;
    default: break;
    }
}

bool Holds(std::span<const SettingItem> items, SettingItem item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Every check of one value; gas values only at gas (all four for -1).
std::optional<Fault> CheckValue(const clsInstrument& in, const SettingItems::Entry& entry,
                                const SettingItems::Value& v, int gas = -1)
{
    const int first = gas < 0 ? 0 : gas;
    const int last = gas < 0 ? kGases - 1 : gas;
    const auto fault = [&](Failure why, int gas, double value, double low, double high) {
        Fault f{why, entry.Item, v.Name, gas, value, low, high, {}, 0, {}, {}};
        if (gas >= 0) {
            f.GasCaption = modGasCommon::GasCaption(in, gas, true);
            f.Decimals = in.GasPoint(gas);
        }
        return f;
    };
    const QLatin1String name(v.Name);
    if (v.Accepts.Given() && !v.Accepts.Holds(v.Int(in)))
        return fault(Failure::OutOfRange, -1, v.Int(in), v.Accepts.Low, v.Accepts.High);
    if (name == QLatin1String("Intervals") && !IntervalOffered(v.Int(in)))
        return fault(Failure::Interval, -1, v.Int(in), 0, 0);
    if (name == QLatin1String("UserID") || name == QLatin1String("StationID")) {
        QString text = v.Text(in);
        if (!IdentityText(1, text, false))
            return fault(Failure::Identity, -1, 0, 0, IdentityLimit(1));
    }
    // An empty password is what a detector without one holds; a password switched on needs one.
    if (name == QLatin1String("UserPassword2")) {
        const QString password = v.Text(in);
        if ((!password.isEmpty() || in.UserPassword() != 0) && !PasswordForm(password))
            return fault(Failure::Password, -1, 0, 0, 0);
    }
    if (v.Wire != SettingItems::Format::Point)
        return std::nullopt;
    for (int g = first; g <= last; ++g) {
        const float value = v.Number(in, g);
        if (!in.GasEnabled(g) || value < 0.0f)
            continue;
        switch (ScaleAndStep(in, g, value)) {
        case Failure::AboveScale: return fault(Failure::AboveScale, g, value, 0, in.GasFullScale(g));
        case Failure::Step: return fault(Failure::Step, g, value, 0, in.GasDesit(g));
        default: break;
        }
    }
    // A warning point moves both the order and the auto-calibration check of its gas; a page cell of one
    // gas is judged on both.
    const bool atOneGas = gas >= 0;
    if (entry.Item == SettingItem::Alarm || (atOneGas && entry.Item == SettingItem::Warning)) {
        for (int g = first; g <= last; ++g) {
            if (!AlarmOrderOk(in, g))
                return fault(Failure::AlarmOrder, g, in.Alarm(g), in.Warning(g), in.Warning(g));
        }
    }
    if (entry.Item == SettingItem::AutoCalib || (atOneGas && entry.Item == SettingItem::Warning)) {
        for (int g = first; g <= last; ++g) {
            if (!AutoCalInRange(in, g, in.AutoCalib(g))) {
                const float reference = AutoCalReference(in, g);
                return fault(Failure::AutoCal, g, in.AutoCalib(g), reference, reference);
            }
        }
    }
    return std::nullopt;
}

} // namespace

bool AlarmOrderOk(const clsInstrument& instrument, int gas)
{
    const float w = instrument.Warning(gas);
    const float a = instrument.Alarm(gas);
    if (w < 0.0f || a < 0.0f)
        return true;
    if (gas == 1 && instrument.AlarmO2() != 0)
        return w >= a;
    return w <= a;
}

bool AutoCalInRange(const clsInstrument& instrument, int gas, float concentration)
{
    if (concentration < 0.0f)
        return true; // unset
    if (gas < 0 || gas >= kGases)
        return true;
    const float reference = AutoCalReference(instrument, gas);
    // Oxygen alarms below its warning point and calibrates below it, every other gas above.
    if (instrument.GasName(gas) == QLatin1String("OXY"))
        return concentration <= reference;
    return concentration >= reference;
}

std::optional<Fault> CheckGasText(const clsInstrument& instrument, SettingItem item, int gas, const QString& text)
{
    // A number beyond a double's reach is judged too: infinite above the scale, or 0 with a finer digit.
    double number = 0.0;
    if (gas < 0 || gas >= kGases || !modGasCommon::ReadDecimalForm(text, number) || number < 0.0)
        return std::nullopt;
    const auto v = static_cast<float>(number);
    const Failure why = ScaleAndStep(instrument, gas, v, text);
    if (why == Failure::None)
        return std::nullopt;
    const double limit = why == Failure::AboveScale ? instrument.GasFullScale(gas) : instrument.GasDesit(gas);
    return Fault{why, item, SettingItems::Of(item).Parts().front().Name, gas, v, 0, limit,
                 modGasCommon::GasCaption(instrument, gas, true), instrument.GasPoint(gas), text.trimmed(), {}};
}

PointEdit EditPoint(const clsInstrument& instrument, int gas, SettingItem item, const QString& text)
{
    if (gas < 0 || gas >= kGases)
        return {};
    const char* name = SettingItems::Of(item).Parts().front().Name;
    const QString caption = modGasCommon::GasCaption(instrument, gas, true);
    const int decimals = instrument.GasPoint(gas);
    const auto refuse = [](const QString& why) { return PointEdit{false, kNoValue, {}, why}; };
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Unset();
    // The cell shows the locale's decimal separator and takes it, or the point; refusals name the text as typed,
    // blanks and all: a refusal of " 19,0 " after one of "19,0" names its own text.
    const modGasCommon::TypedDecimal typed = modGasCommon::ReadTypedDecimal(t);
    if (typed.Read == modGasCommon::TypedDecimal::Reading::Grouped)
        return refuse(::modMain::GetMessage(30907, {ValueCaption(name), caption, text}));
    // A number the bound cannot judge is refused as no number, never taken as what a double makes of it.
    if (typed.Read == modGasCommon::TypedDecimal::Reading::Number && Judged(typed.Plain)) {
        const double number = typed.Value;
        const auto v = static_cast<float>(number);
        if (number < 0.0)
            return refuse(::modMain::GetMessage(30904, {ValueCaption(name), caption, text}));
        // The cell takes a value as typed or not at all: the scale and the step hold for a gas switched off
        // too, since its values are written with the others.
        if (std::optional<Fault> fault = CheckGasText(instrument, item, gas, typed.Plain)) {
            fault->Shown = text;
            return refuse(FaultText(*fault));
        }
        // The rest are the checks every value of the item passes (the order of warning and alarm, the
        // auto-calibration value), judged on the page as it would stand.
        clsInstrument laid = instrument;
        SetPoint(laid, gas, item, v);
        if (std::optional<Fault> fault = CheckAt(laid, item, gas)) {
            // The typed value is named as typed: a typed warning is what the alarm and the auto-calibration
            // value are judged against.
            const bool againstIt = item == SettingItem::Warning &&
                                   (fault->Why == Failure::AlarmOrder || fault->Why == Failure::AutoCal);
            (againstIt ? fault->LowShown : fault->Shown) = text;
            return refuse(FaultText(*fault));
        }
        return {true, v, modGasCommon::FormatGasValue(v, decimals), {}};
    }
    if (t.contains(QLatin1String("--")))
        return Unset();
    return refuse(::modMain::GetMessage(30905, {ValueCaption(name), caption, text}));
}

WholeEdit EditWhole(const QString& caption, const QString& text, int low, int high)
{
    // Refusals name the text as typed, blanks and all.
    const QString t = text.trimmed();
    const auto refuse = [](const QString& why) { return WholeEdit{false, 0, why}; };
    const modGasCommon::TypedDecimal typed = modGasCommon::ReadTypedDecimal(t);
    if (typed.Read == modGasCommon::TypedDecimal::Reading::Grouped)
        return refuse(::modMain::GetMessage(30908, {caption, text}));
    // A number the bound cannot judge is none this cell can take: never rounded to what a double makes of it.
    if (typed.Read != modGasCommon::TypedDecimal::Reading::Number || !Judged(typed.Plain))
        return refuse(::modMain::GetMessage(30910, {caption, text}));
    // Whole where no digit other than 0 follows the separator, as the text reads ("180,0", "1.8e2"), of
    // any length ("0e" and twenty digits is 0).
    if (FinerThan(typed.Plain, 0))
        return refuse(::modMain::GetMessage(30909, {caption, text}));
    // A whole number too large for a double is infinite: out of range as any other.
    if (!(typed.Value >= low && typed.Value <= high))
        return refuse(::modMain::GetMessage(30753, {caption, text, low, high}));
    return {true, static_cast<int>(typed.Value), {}};
}

int IdentityLimit(int box)
{
    return box == 0 ? 20 : 16;
}

bool IdentityText(int box, QString& text, bool upperCase)
{
    if (box < 0 || box > 2 || text.size() > IdentityLimit(box))
        return false;
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // Backspace passes as a key, never as a character of the text.
        if (u == 8 || !::modMain::IsInputKey(u))
            return false;
        if (upperCase && u >= 'a' && u <= 'z')
            c = QChar(u - 'a' + 'A');
    }
    return true;
}

bool PasswordForm(const QString& password)
{
    return password.size() == 4 &&
           std::all_of(password.begin(), password.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool IntervalOffered(qint16 seconds)
{
    return std::find(std::begin(kIntervals), std::end(kIntervals), seconds) != std::end(kIntervals);
}

std::optional<Fault> Check(const clsInstrument& instrument, std::span<const SettingItem> items)
{
    for (const SettingItems::Entry& entry : SettingItems::Table()) {
        const bool held = Holds(items, entry.Item) ||
                          (entry.Item == SettingItem::UserPasswordText && Holds(items, SettingItem::UserPassword));
        if (!held)
            continue;
        for (const SettingItems::Value& v : entry.Parts()) {
            if (std::optional<Fault> fault = CheckValue(instrument, entry, v))
                return fault;
        }
    }
    return std::nullopt;
}

std::optional<Fault> CheckAt(const clsInstrument& instrument, SettingItem item, int gas)
{
    const SettingItems::Entry& entry = SettingItems::Of(item);
    const int at = gas >= 0 && gas < kGases ? gas : -1;
    for (const SettingItems::Value& v : entry.Parts()) {
        if (std::optional<Fault> fault = CheckValue(instrument, entry, v, v.PerGas() ? at : -1))
            return fault;
    }
    return std::nullopt;
}

QString FaultText(const Fault& f)
{
    const auto number = [](double v) { return QString::number(v, 'g', 7); };
    const auto gasNumber = [&f](double v) { return GasNumber(v, f.Decimals); };
    const QString value = f.Shown.isEmpty() ? gasNumber(f.Value) : f.Shown;
    const QString lowValue = f.LowShown.isEmpty() ? gasNumber(f.Low) : f.LowShown;
    switch (f.Why) {
    case Failure::None: break;
    case Failure::OutOfRange:
        return ::modMain::GetMessage(30753, {ValueCaption(f.Name), number(f.Value), number(f.Low), number(f.High)});
    case Failure::Interval: return ::modMain::GetMessage(30754, {ValueCaption(f.Name), number(f.Value)});
    case Failure::Identity: return ::modMain::GetMessage(30755, {ValueCaption(f.Name), number(f.High)});
    case Failure::Password: return ::modMain::GetMessage(30756);
    case Failure::AboveScale:
        return ::modMain::GetMessage(30900, {ValueCaption(f.Name), f.GasCaption, value, gasNumber(f.High)});
    case Failure::Step:
        return ::modMain::GetMessage(30901, {ValueCaption(f.Name), f.GasCaption, value, gasNumber(f.High)});
    case Failure::AlarmOrder:
        // Warning above alarm breaks the usual order; below it, the falling order of oxygen's L-LL type.
        return ::modMain::GetMessage(f.Low > f.Value ? 31400 : 31401, {lowValue, value, f.GasCaption});
    case Failure::AutoCal:
        return ::modMain::GetMessage(30903, {value, f.GasCaption, lowValue});
    }
    return {};
}

UpdateRefusal CheckUpdate(const clsInstrument& instrument)
{
    for (int g = 0; g < kGases; ++g) {
        if (!AlarmOrderOk(instrument, g))
            return UpdateRefusal::AlarmOrder;
    }
    for (int g = 0; g < kGases; ++g) {
        if (!AutoCalInRange(instrument, g, instrument.AutoCalib(g)))
            return UpdateRefusal::AutoCal;
    }
    for (int g = 0; g < kGases; ++g) {
        if (instrument.GasEnabled(g))
            return UpdateRefusal::None;
    }
    return UpdateRefusal::NoSensor;
}

QString NotOfferedText(const clsInstrument& instrument, const GasTable& table, const clsInstrument* connected,
                       int channel)
{
    QStringList offered;
    for (const GasKind& k : OfferedKinds(table, connected, channel))
        offered << (k.Unit.isEmpty() ? k.Name : k.Name + QLatin1Char(' ') + k.Unit);
    // The gas as the page names it, with its full scale and decimals; what the channel offers are kinds.
    return ::modMain::GetMessage(31500, {modGasCommon::GasCaption(instrument, channel, true), channel + 1,
                                         offered.join(::modMain::GetMessage(30762))});
}

GasTable OfferedTable(const GasTable& table, const clsInstrument* connected, int channel)
{
    GasTable offered = table;
    if (!connected || channel < 0 || channel >= kGases || !connected->GasEnabled(channel))
        return offered;
    constexpr int kShown = 8; // the gas choice offers alternatives 0 to 7
    const QString name = connected->GasName(channel).trimmed();
    const QString unit = connected->GasUnit(channel).trimmed();
    int free = kShown - 1;
    for (int k = kShown - 1; k >= 0; --k) {
        const GasTableRow& row = offered.Row(channel, k);
        if (!row.Enabled) {
            free = k;
            continue;
        }
        if (row.Name.trimmed() == name && row.Unit.trimmed() == unit)
            return offered;
    }
    GasTableRow& own = offered.Row(channel, free);
    own = GasTableRow{};
    own.Name = connected->GasName(channel);
    own.Enabled = true;
    own.Points = connected->GasPoint(channel);
    own.Unit = connected->GasUnit(channel);
    own.Warning = connected->Warning(channel);
    own.Alarm = connected->Alarm(channel);
    own.Stel = connected->Stel(channel);
    own.Twa = connected->Twa(channel);
    own.Digit = connected->GasDesit(channel);
    own.FullScale = connected->GasFullScale(channel);
    own.AutoCal = connected->AutoCalib(channel);
    return offered;
}

QString KindText(const clsInstrument& instrument, int channel)
{
    if (channel < 0 || channel >= kGases || !instrument.GasEnabled(channel))
        return {};
    return (instrument.GasName(channel).trimmed() + QLatin1Char(' ') + instrument.GasUnit(channel).trimmed()).trimmed();
}

void SwitchLockedGasesOn(clsInstrument& instrument, std::span<const bool> locked)
{
    for (int g = 0; g < kGases && size_t(g) < locked.size(); ++g) {
        if (!instrument.GasEnabled(g) && locked[size_t(g)])
            instrument.setGasEnabled(g, true);
    }
}

bool MaySwitchOff(std::span<const bool> locked, int channel)
{
    return channel < 0 || size_t(channel) >= locked.size() || !locked[size_t(channel)];
}

std::vector<GasKind> OfferedKinds(const GasTable& table, const clsInstrument* connected, int channel)
{
    std::vector<GasKind> kinds;
    const auto add = [&kinds](const QString& name, const QString& unit) {
        GasKind kind{name.trimmed(), unit.trimmed()};
        if (kind.Name.isEmpty())
            return;
        const bool known = std::any_of(kinds.begin(), kinds.end(), [&kind](const GasKind& k) {
            return k.Name == kind.Name && k.Unit == kind.Unit;
        });
        if (!known)
            kinds.push_back(kind);
    };
    if (connected && channel >= 0 && channel < kGases && connected->GasEnabled(channel))
        add(connected->GasName(channel), connected->GasUnit(channel));
    for (int k = 0; GasTable::InRange(channel, k); ++k) {
        const GasTableRow& row = table.Row(channel, k);
        if (row.Enabled)
            add(row.Name, row.Unit);
    }
    return kinds;
}

int FirstGasNotOffered(const clsInstrument& instrument, const GasTable& table, const clsInstrument* connected)
{
    for (int g = 0; g < kGases; ++g) {
        if (!instrument.GasEnabled(g))
            continue;
        const QString name = instrument.GasName(g).trimmed();
        const QString unit = instrument.GasUnit(g).trimmed();
        const std::vector<GasKind> offered = OfferedKinds(table, connected, g);
        const bool ok = std::any_of(offered.begin(), offered.end(),
                                    [&](const GasKind& k) { return k.Name == name && k.Unit == unit; });
        if (!ok)
            return g;
    }
    return -1;
}

} // namespace SettingRules
