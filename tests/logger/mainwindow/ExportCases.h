// The export's cases over one fixture of stored logs, shared by the runs in the usual and in a
// comma-decimal locale (the texts must be the same bytes in both).
#pragma once

#include "BrowseFixture.h"
#include "tests/logger/logs/HistoryEventPages.h"

#include "logger/pagelogic/LogTextExport.h"

#include <QBuffer>
#include <QFile>

namespace exportcases {

using namespace browsefixture;

// An interval trend of 3 samples and 2 events: gas 1 over its full scale once, gas 3 disabled, gas 4 with
// a stored STEL of -121 and an extreme without a date; a station ID that holds the separators.
inline IntervalSpec Interval()
{
    IntervalSpec spec;
    spec.rows = {{12.0f, 20.9f, 1.5f, 3.0f}, {140.0f, 20.8f, 1.5f, 4.0f}, {-104.0f, 20.7f, -101.0f, 5.0f}};
    spec.events = {{1, 0, -104}, {2, 1, -132}};
    spec.gases[0].Avr = 50.0f;
    spec.gases[0].Max = 140.0f;
    spec.gases[0].MaxDate = At(kStart, 1);
    spec.gases[0].Min = 12.0f;
    spec.gases[0].MinDate = At(kStart, 0);
    spec.gases[1].Avr = 20.8f;
    spec.gases[1].Max = 20.9f;
    spec.gases[1].MaxDate = At(kStart, 0);
    spec.gases[1].Min = 20.7f;
    spec.gases[1].MinDate = At(kStart, 2);
    spec.gases[2].Enable = false;
    spec.gases[3].Stel = -121.0f;
    spec.gases[3].Max = -118.0f;
    spec.gases[3].MinDate = OleDate::noDate();
    spec.last = At(kStart, 2);
    return spec;
}

inline QByteArray Calibration(quint16 ch4Before, quint16 ch4After, quint16 oxyBefore, quint16 oxyAfter)
{
    using dumpimage::Be16;
    return QByteArray(1, char(0x60)) + Be16(ch4Before) + Be16(ch4After) + QByteArray(1, char(0x61)) +
           Be16(oxyBefore) + Be16(oxyAfter);
}

inline QByteArray Bump(quint16 result, quint16 concentration, int judge)
{
    using dumpimage::Be16;
    return QByteArray(1, char(0x70)) + Be16(result) + Be16(concentration) + QByteArray(1, char(judge));
}

inline QByteArray Day(int day) { return dumpimage::DateBytes(24, 3, day, 9, 30, 0); }

// Stores the log of the kind in the fixture; its SeqNo.
inline qint64 Store(BrowseFixture& f, int kind)
{
    switch (kind) {
    case 1: {
        IntervalSpec spec = Interval();
        spec.name = QStringLiteral("iv05100000_A1234");
        return f.Store(spec);
    }
    case 2: {
        AlarmSpec spec;
        spec.rows = 4;
        spec.gases[3].Enable = false;
        spec.value = [](int r, int g) { return g == 0 && r == 2 ? 150.0f : float(r + g); };
        return f.Store(spec);
    }
    case 3:
    case 10: {
        const qint64 seqNo = kind == 3 ? f.StoreHistory({Calibration(10, 50, 209, 210), Calibration(12, 49, 200, 209)},
                                                        {Day(1), Day(2)})
                                       : f.StoreHistory({Bump(50, 50, 1), Bump(20, 50, 0)}, {Day(3), Day(4)});
        // The download time the store wrote, made fixed.
        platform::Db db(f.app.DatabasePath);
        if (seqNo <= 0 || !db.exec(QStringLiteral("UPDATE Log_Head SET Dates = '2024-03-06 12:00:00' WHERE SeqNo = ?"), {seqNo}))
            return -1;
        return seqNo;
    }
    case 5:
    case 6:
        return f.StoreRows(40000 + kind, kind, kind == 5 ? QStringLiteral("Alarm_Event") : QStringLiteral("Trouble_Event"),
                           {QStringLiteral("Dates"), QStringLiteral("GasName"), QStringLiteral("Alarm_Type")},
                           {{QStringLiteral("2024-03-06 07:00:00"), QStringLiteral("CO"), -104},
                            {QStringLiteral("2024-03-06 07:05:00"), QStringLiteral("H2S"), -103},
                            {QStringLiteral("2024-03-06 07:06:00"), QStringLiteral("OXY"), -101}});
    case 7:
        return f.StoreRows(40007, 7, QStringLiteral("Power_Event"), {QStringLiteral("Dates"), QStringLiteral("Power_Type")},
                           {{QStringLiteral("2024-03-06 07:00:00"), 1}, {QStringLiteral("2024-03-06 08:00:00"), 0}});
    case 8:
        return f.StoreRows(40008, 8, QStringLiteral("SensorHistory"),
                           {QStringLiteral("Dates"), QStringLiteral("SensorNo"), QStringLiteral("GasName"),
                            QStringLiteral("FullScale")},
                           {{QStringLiteral("2024-03-06 07:00:00"), QStringLiteral("S-77"), QStringLiteral("CO"), 500}});
    default: return -1;
    }
}

inline QString SeparatorName(const QString& separator) { return separator == QLatin1String("\t") ? QStringLiteral("tab") : QStringLiteral("comma"); }

inline QString GoldenName(int kind, const QString& separator)
{
    return QStringLiteral("data/export_%1_%2.txt").arg(kind).arg(SeparatorName(separator));
}

} // namespace exportcases
