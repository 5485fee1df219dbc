// The value convention of gas readings (a measurement or a negative status code) and gas formatting.
#pragma once

#include "instrument/NoValue.h"

#include <QLocale>
#include <QString>

#include <array>

class clsInstrument;
class GasListInfoSource;

namespace modGasCommon {

// TrendValueCode: a gas value that equals one of these is a status, any other value a measurement.
enum TrendValueCode : int {
    NoData = kNoValue,
    Normal = -102,
    Warning = -103,
    Alarm = -104,
    Stel = -105,
    Twa = -106,
    Over = -107,
    RawCalOn = -118,   // 0xFE 0xFE in the memory image
    RawNoData = -121,  // 0xDD 0xDD in the memory image
    FailAir = -130,
    FailSpan = -131,
    FailSensor = -132,
    FailCom = -133,
    FailRam = -134,
    FailRom = -135,
    FailExt = -136,
    FailBatt = -150,
    FailBatt2 = -151,
    FailFlow = -152,
    FailUnitRam = -153,
    FailUnitRom = -154,
    FailFram = -155,
    FailFlash = -156,
    FailClock = -157,
    CalOn = -170,
    CalOff = -171,
    Clear = -172,
    UnitLel = -173,
    UnitPpm = -174,
    UnitVol = -175,
    ElectroOn = -176,
    ElectroOff = -177,
    CatalyticOn = -178,
    CatalyticOff = -179,
    AirCal = -180,
};

// The unit conversion of gas 1, as the settings hold it. Passed where a text follows it; a null pointer
// means no conversion.
struct GasConversion
{
    double ConversionFactor = 0.0;
    bool ConvertUnits = false;
    std::array<QString, 2> ConversionUnitNames;  // before and after conversion
};

// A decimal number as the detector and the log texts write it ("." as the point, blanks around it
// allowed, finite); false for anything else.
bool ParseDecimal(const QString& text, double& value);
// Whether the text is written as ParseDecimal takes it, whatever its size, and its value: infinite beyond a
// double's range, 0 below its least magnitude ("1e400", "1e-400"); the text's digits tell the number.
bool ReadDecimalForm(const QString& text, double& value);
// A number as a user types it into a page, read as the user's locale reads it: with the decimal separator
// the pages show (the locale's) or with the point, where the locale does not read the point as its group
// separator. A text the locale reads as a number with its group separator ("1.000" or "12.500" in German,
// "1,000" in English) is Grouped, never a decimal, whatever its value: the user may mean either number.
// Frames and files are never read this way.
struct TypedDecimal
{
    enum class Reading
    {
        Number,
        Grouped,
        NotANumber,
    };
    Reading Read = Reading::NotANumber;
    QString Plain;    // a Number: the text in ParseDecimal's form, the locale's separator made a point
    double Value = 0; // a Number: its value; beyond a double's range infinite, below its least magnitude 0
};
TypedDecimal ReadTypedDecimal(const QString& text, const QLocale& locale = QLocale::system());
// Whether ReadTypedDecimal reads the text as a Number a double holds, and its value.
bool ParseTypedDecimal(const QString& text, double& value);

// The display text of a code (exact match), of the raw readings 56797, 65287 and 65535, or of a
// measurement with 1 to 3 decimals (any other count: none), multiplied by convert's ConversionFactor when it is given.
QString FormatGasValue(double value, int decimals, const GasConversion* convert = nullptr);
// FormatGasValue without conversion, with "." as the decimal point whatever the locale (exported texts).
QString FormatGasValuePlain(double value, int decimals);
// Whether FormatGasValue writes the value as a number (not as a code's word or a raw reading's dashes).
bool ShowsNumber(double value);
// The number FormatGasValue shows for a value that ShowsNumber, rounded as it rounds, without conversion.
double RoundAsShown(double value, int decimals);
// The short word of a code; empty for -101 and everything that is not a code.
QString StatusShortText(qint32 code);
// A number text gives its number; otherwise the code named by the first three letters of the trimmed,
// upper-cased text ("OVE", "WAR", "ALR", "STE", "TWA", "NOR"); "FAI", "MAX" and "MIN" give 0; else -101.
float TextToValue(const QString& text);
// The code of a detector status number given as decimal text; 0 for a text that is no number, -101 for
// a number that is not a status.
qint16 StatusNumberToCode(const QString& text);
// A summary value against the full scale: "-----" without a gas (full scale -101), "OVER" for a number
// below 0 or above the full scale, else the text unchanged.
QString FormatOverValue(const QString& text, double fullScale);
// FormatOverValue of FormatGasValue's text, decided on the value itself (rounded as shown, converted when
// convert), so the system's decimal separator never matters.
QString FormatOverValue(double value, int decimals, double fullScale, const GasConversion* convert = nullptr);
// Right-aligned in five characters (a longer text keeps its last five); "*****" for a negative value.
QString FormatPositive(double value, int decimals);
// "#0", "#0.0" ... "#0.000000000" for 0 to 9 decimals; empty for any other count.
QString PointFormat(int decimals);
// The number of characters behind the first "." (blanks included); 0 without a ".".
qint16 CountDecimals(const QString& text);
// A number written in a PointFormat format; the empty format writes it in the general form.
QString FormatNumber(double value, const QString& format);

// name(full scale unit), e.g. "CO(150ppm)"; name(unit) without full scale or for gas index 4;
// "----(---)" for a blank name. Gas 1 of a log that follows the unit conversion shows it when convert is
// given and switched on.
QString GasCaption(const clsInstrument& instrument, int gas, bool withFullScale);
QString GasCaption(const GasListInfoSource& log, int gas, bool withFullScale, const GasConversion* convert);
// "----(---)" for a blank name, name(unit) for a full scale of exactly -1, else name(full scale unit).
// GasCaption with the full scale, with "." as the decimal point whatever the locale (exported texts).
QString GasCaptionPlain(const GasListInfoSource& log, int gas, const GasConversion* convert);
QString GasCaptionOf(const QString& name, const QString& unit, double fullScale, int decimals);

// Fills gas slot `gas` of the instrument from an 18-character GasInfoField through its write accessors.
// "******************" empties the slot. A field of another length, with a full scale or step that is
// no number, or a gas index outside 0 to 3 stores nothing and gives False.
bool SetGasInfo(const QString& field, clsInstrument& instrument, int gas);

// Position of a logging interval in the Option page's list; 5 for an interval not in the list.
qint16 IntervalIndex(qint16 seconds);
// The multiple of the step nearest to the value, a half going to the even multiple; 0 for a negative
// value or a zero step.
float RoundToStep(float value, float step);

} // namespace modGasCommon
