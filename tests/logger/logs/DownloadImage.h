// A whole memory image holding logs of every kind, counted by hand, for the import and download tests.
#pragma once

#include "HistoryEventPages.h"

namespace dumpimage {

// What the image holds:
//   interval trends  one log (2009-03-05 14:00, every 60 s): three samples, two events   -> 1 Log_Head, 2
//   Interval_Event alarm trends     one log in block 0 with its 720 samples                               -> 1 Log_Head
//   alarm events     one page of two events                                                -> 1 Log_Head, 2 Alarm_Event
//   trouble events   one page of one event                                                 -> 1 Log_Head, 1
//   Trouble_Event histories        one page of one calibration and one bump-test record                  -> 2 Log_Head,
//   1 cHistory, 1 Bump power events     two blocks (an on and an off)                                         -> 1
//   Log_Head, 2 Power_Event
struct DownloadImage
{
    static constexpr qint32 kAlarmEventArea = 0x50000;
    static constexpr qint32 kTroubleEventArea = 0x60000;
    static constexpr qint32 kHistoryArea = 0x70000;

    // Whether each area gets its logs; spoiledIntervals adds interval trends whose trailer names gas slot 5
    // (logs that cannot be stored), one a page after the good one.
    bool intervals = true;
    bool alarms = true;
    bool alarmEvents = true;
    bool troubleEvents = true;
    bool histories = true;
    bool powerEvents = true;
    int spoiledIntervals = 0;
    // More whole interval trends, each a page after the one before (before the spoiled ones).
    int moreIntervals = 0;

    static Header TwoGases()
    {
        Header h;
        h.gases = {Gas(0x02, "CH4"), Gas(0x03, "OXY", 0x01)};
        return h;
    }

    QByteArray Build() const
    {
        QByteArray image = BlankImage();
        auto put = [&image](qint32 offset, const QByteArray& bytes) { image.replace(offset, bytes.size(), bytes); };
        if (intervals) {
            PageWriter w(image);
            w.Element(Header{}.Bytes())
                .Section({Run(0, 25, 3), Event(0x10, 20, 2), Event(0x10, 1000, 3)})
                .Element(Trailer({Summary{}}));
            for (int k = 0; k < moreIntervals; ++k) {
                Header later;
                later.start = DateBytes(9, 3, 6, 1 + k, 0, 0);
                w.NextPage().Element(later.Bytes()).Section({Run(0, 5, 1)}).Element(Trailer({Summary{}}));
            }
            for (int k = 0; k < spoiledIntervals; ++k) {
                Header later;
                later.start = DateBytes(9, 3, 5, 16 + k, 0, 0);
                w.NextPage().Element(later.Bytes()).Section({Run(0, 5, 1)}).Element(Trailer({Summary{0x25}}));
            }
        }
        if (alarms) {
            Header h;
            h.start = DateBytes(9, 6, 10, 15, 30, 0);
            PutAlarmLog(image, 0, 0, h, 40);
        }
        if (alarmEvents)
            put(kAlarmEventArea, LogPage(TwoGases(), ByteList({0x70, 0x02, 0x71, 0x02})));
        if (troubleEvents)
            put(kTroubleEventArea, LogPage(TwoGases(), ByteList({0x7F, 0x10})));
        if (histories)
            put(kHistoryArea, LogPage(TwoGases(), ByteList({0x60, 0, 1, 0, 2, 0x70, 0, 3, 0, 4, 1})));
        if (powerEvents) {
            put(0, ByteList({0, 1, 12, 3, 4, 5, 6, 7, 1}));
            put(0x100, ByteList({0, 2, 12, 3, 4, 5, 6, 8, 0}));
        }
        return image;
    }
};

} // namespace dumpimage
