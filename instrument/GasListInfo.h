// The per-gas view of a log record (interval trend, alarm trend, calibration history) that gas captions read.
#pragma once

#include <QVariant>

// Kinds of GasListInfo(gas, kind): the fields of a log record's gas list.
namespace GasListKind {
enum : int {
    Name = 0,     // text
    Full = 1,     // full scale, 4-byte real
    Desit = 2,    // resolution step, 4-byte real
    Point = 3,    // decimals, 16-bit
    Unit = 4,     // text
    Max = 5,
    Min = 6,
    Avr = 7,
    MaxDate = 8,  // date
    MinDate = 9,  // date
    Enable = 10,  // truth value
    Warning = 11,
    Alarm = 12,
    Stel = 13,
    Twa = 14,
    Ratio = 15,
};
} // namespace GasListKind

// Implemented by the log records. The record's own GasListInfo getter is the one the views use too.
class GasListInfoSource
{
public:
    virtual ~GasListInfoSource() = default;

    // One field of gas 0 to 3 by GasListKind: an invalid QVariant ("empty") for a gas index outside 0 to
    // 3, a null QVariant for an unknown kind.
    virtual QVariant GasListInfo(int gas, int kind) const = 0;

    // True for trend logs, whose gas 1 caption follows the unit conversion of the settings; False for
    // calibration histories, which always show the detector's own unit.
    virtual bool UsesUnitConversion() const = 0;

protected:
    GasListInfoSource() = default;
    GasListInfoSource(const GasListInfoSource&) = default;
    GasListInfoSource& operator=(const GasListInfoSource&) = default;
};
