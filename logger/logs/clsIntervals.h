// The interval-trend logs of one import: filled from the memory image's ring (or reply lines), then stored.
#pragma once

#include "link/clsBinaryLogReader.h"
#include "logger/logs/LogCollection.h"
#include "logger/logs/clsInterval.h"

// Clear keeps a record whose Key has been emptied.
class clsIntervals : public LogCollection<clsInterval>, public clsBinaryLogReader
{
public:
    explicit clsIntervals(AppContext& ctx = App());

    // Walks the interval-trend ring of the image at path: one record per log header, keyed by the image
    // offset of the page where the header stands (a further header on the same page by its own offset).
    // Samples go to each log's staged trend file, events to its event rows, the trailer gives the
    // summaries and the end time. A bad element (a header or trailer that runs past its page or names
    // gas slot 5, a summary of a slot without gas block, a data record that runs past its page, a trend
    // file that cannot be written) spoils only its own log (Error set, nothing of it stored) and the walk
    // goes on at the next header. False when the image is missing or shorter than a whole image, the
    // ring holds nothing, or the image could not be read; the logs read before a read failure stay.
    bool ReadBinaryLog(const QString& path) override;
};
