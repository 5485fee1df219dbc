// Which detector is on the line: what the detector says it is. The link keeps the one its write frames go
// to and makes sure of it on the wire; the checks of both programs compare what reads and writes stand for.
#pragma once

#include <QString>
#include <QtGlobal>

class clsInstrument;

struct DetectorIdentity
{
    QString SerialNo; // empty: the detector has none, and the fields below tell it from another
    qint32 RomNumber = 0;
    QString UserID;
    QString StationID;
    QString DummySerial;

    // What the instrument says of the detector it was read from. A serial number alone names a detector that a
    // read stands for; the other fields are kept only where there is none.
    static DetectorIdentity Of(const clsInstrument& instrument);
    // The detector a write goes to: its serial number and the identity fields the page holds, so that two
    // detectors sharing a serial number but not a station, user or dummy serial are two (the ROM number
    // only where there is no serial number, as Of keeps it).
    static DetectorIdentity Whole(const clsInstrument& instrument);
    // The identity fields alone (no serial number): how a detector is known when its serial read failed.
    DetectorIdentity Fields() const;
    bool HasSerial() const { return !SerialNo.isEmpty(); }
    bool HasFields() const { return !UserID.isEmpty() || !StationID.isEmpty() || !DummySerial.isEmpty(); }
    // The detector onLine says it is is this one: every field this identity holds, the ROM number only where
    // this one holds one (an identity with a serial number holds none).
    bool Names(const DetectorIdentity& onLine) const;
    // As the texts name it: "serial number NV…", or the station and user of one without.
    QString Text() const;
    // A blank identity text is held as dashes.
    static QString OrBlank(const QString& text);

    friend bool operator==(const DetectorIdentity&, const DetectorIdentity&) = default;
};
