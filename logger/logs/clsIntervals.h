// The interval-trend logs of one import: filled from the memory image's ring (or reply lines), then stored.
#pragma once

#include "link/LogCollections.h"
#include "link/clsBinaryLogReader.h"
#include "logger/logs/LogCollection.h"
#include "logger/logs/clsInterval.h"

// Clear keeps a record whose Key has been emptied.
class clsIntervals : public LogCollection<clsInterval>, public clsIntervalLines, public clsBinaryLogReader
{
public:
    explicit clsIntervals(const AppContext& ctx);

    // Walks the interval-trend ring of the image at path: one record per log header, keyed by the image
    // offset of the page where the header stands (a further header on the same page by its own offset).
    // Samples go to each log's staged trend file, events to its event rows, the trailer gives the
    // summaries and the end time. A bad element (a header or trailer that runs past its page or names
    // gas slot 5, a summary of a slot without gas block, a data record that runs past its page, a trend
    // file that cannot be written) spoils only its own log (Error set, nothing of it stored) and the walk
    // goes on at the next header. False when the image is missing or shorter than a whole image, the
    // ring holds nothing, or the image could not be read; the logs read before a read failure stay.
    bool ReadBinaryLog(const QString& path) override;

    // One reply line ("DR,R"). "/" heads a line of its own log number and tag when its third character
    // is "A", else of the latest line's; other lines carry samples of the latest one. AA and AB (user
    // and station ID, serial number and sampling digit) are taken here, the rest by the record's parsers.
    // A failing line of the check pass is added to FailLine after a CR LF.
    bool SetDatas(const QString& line, bool& checkOnly) override;

private:
    QString m_PreviousLogNo;
    QString m_PreviousTag;
};
