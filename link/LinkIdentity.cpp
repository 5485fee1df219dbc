// What a detector says it is.
#include "link/LinkIdentity.h"

#include "instrument/clsInstrument.h"
#include "messages/Messages.h"

QString DetectorIdentity::OrBlank(const QString& text)
{
    // One character other than a dash or white space is enough to return the text whole and
    // untrimmed: "-12-" stays "-12-", while "- -" becomes empty.
    for (const QChar c : text) {
        if (c != u'-' && !c.isSpace())
            return text;
    }
    return {};
}

DetectorIdentity DetectorIdentity::Of(const clsInstrument& instrument)
{
    DetectorIdentity id;
    id.SerialNo = OrBlank(instrument.SerialNo());
    if (id.HasSerial())
        return id;
    id.RomNumber = instrument.RomNumber();
    id.UserID = OrBlank(instrument.UserID());
    id.StationID = OrBlank(instrument.StationID());
    id.DummySerial = OrBlank(instrument.DummySerial());
    return id;
}

DetectorIdentity DetectorIdentity::Whole(const clsInstrument& instrument)
{
    // With a serial number, Of returns before these three texts are set, so they are filled here;
    // RomNumber then stays 0.
    DetectorIdentity id = Of(instrument);
    id.UserID = OrBlank(instrument.UserID());
    id.StationID = OrBlank(instrument.StationID());
    id.DummySerial = OrBlank(instrument.DummySerial());
    return id;
}

DetectorIdentity DetectorIdentity::Fields() const
{
    DetectorIdentity id = *this;
    id.SerialNo.clear();
    return id;
}

bool DetectorIdentity::Names(const DetectorIdentity& onLine) const
{
    DetectorIdentity said = onLine;
    // Only a ROM number of 0 matches any other, and only on this side. Blank texts are no
    // wildcards: an empty UserID here fails against a filled one.
    if (RomNumber == 0)
        said.RomNumber = 0;
    return said == *this;
}

QString DetectorIdentity::Text() const
{
    if (HasSerial())
        return modMain::GetMessage(31112, {SerialNo});
    return modMain::GetMessage(31113, {StationID, UserID});
}
