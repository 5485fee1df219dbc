// The walk over the memory image's interval-trend ring: headers, data sections across pages, trailers.
#include "logger/logs/clsIntervals.h"
#include "logger/logs/LogDecode.h"
#include "messages/Messages.h"

#include "instrument/modBinaryDump.h"
#include "logger/logs/TrendFileStage.h"
#include "platform/BoundedWait.h"

#include <QCoreApplication>
#include <QFile>

namespace {

using namespace modBinaryDump;

constexpr quint8 kMarker = 0xEE;
constexpr quint8 kErased = 0xFF;
constexpr int kKindOffset = 4; // from the first marker byte

bool isHeaderKind(quint8 k) { return k == 0x00 || k == 0x40; }
bool isTrailerKind(quint8 k) { return (k >= 0x20 && k <= 0x25) || (k >= 0x60 && k <= 0x65); }

bool markerAt(const QByteArray& page, int pos)
{
    return pos >= 0 && pos + 1 < page.size() && logdecode::ByteAt(page, pos) == kMarker &&
           logdecode::ByteAt(page, pos + 1) == kMarker;
}

// Index of the next log header at or after from, or -1.
int nextHeader(const QByteArray& page, int from)
{
    for (int i = qMax(from, 0); i + kKindOffset < page.size(); ++i)
        if (markerAt(page, i) && isHeaderKind(logdecode::ByteAt(page, i + kKindOffset)))
            return i;
    return -1;
}

// One walk over the ring. The window is always a whole page; an unaligned first offset only moves the
// starting position inside the first page, so the page step never reads past the ring.
class RingWalk
{
public:
    RingWalk(clsIntervals& logs, QFile& image, qint32 last, qint16 state)
        : m_logs(logs), m_image(image), m_last(last), m_state(state)
    {
    }

    bool Run(qint32 first)
    {
        m_current = first - (first - kRingStart) % kRingPageSize;
        const std::optional<QByteArray> bytes = ReadBytes(m_image, m_current, kRingPageSize);
        if (!bytes)
            return false;
        m_page = *bytes;
        m_pos = first - m_current;
        walk();
        endLog();
        return !m_readFailed;
    }

private:
    // Takes the next page; False ends the walk.
    bool step()
    {
        qint16 position = 0;
        bool ok = true;
        const bool more = NextPage(m_state, m_image, m_last, m_current, position, kRingPageSize, m_page, m_blanks, &ok);
        m_pos = 0;
        m_headerOnPage = false;
        if (!ok)
            m_readFailed = true;
        // The window stays alive while a large image is read.
        if (QCoreApplication::instance())
            platform::RunPendingEvents();
        return more;
    }

    bool atEndOfData() const { return m_pos >= m_page.size() || logdecode::ByteAt(m_page, m_pos) == kErased; }

    // The open log ends (trailer, next header, end of the walk): its trend file is written out.
    void endLog()
    {
        if (!m_open)
            return;
        QString why;
        if (!m_open->Stage().Close(&why))
            m_open->Spoil(why);
        m_open = nullptr;
    }

    // A bad element spoils the log it belongs to; the walk looks for the next header from here on.
    void spoil(clsInterval* log, const QString& why)
    {
        // The import names the log with the reason once.
        if (log)
            log->Spoil(why);
        if (log == m_open)
            m_open = nullptr;
        m_seeking = true;
    }

    void walk()
    {
        for (;;) {
            if (m_seeking) {
                const int h = nextHeader(m_page, m_pos);
                if (h < 0) {
                    if (!step())
                        return;
                    continue;
                }
                m_pos = h;
                m_seeking = false;
            }
            if (!markerAt(m_page, m_pos)) {
                if (!step())
                    return;
            } else if (m_pos + kKindOffset >= m_page.size()) {
                // An element whose kind byte lies past the page.
                if (m_open) {
                    spoil(m_open, ::modMain::GetMessage(30665, {m_current + m_pos}));
                    m_pos += 2;
                    continue;
                }
                if (!step())
                    return;
            } else {
                const quint8 kind = logdecode::ByteAt(m_page, m_pos + kKindOffset);
                if (isHeaderKind(kind)) {
                    if (!header())
                        continue;
                } else if (isTrailerKind(kind)) {
                    if (m_open) {
                        int p = m_pos;
                        if (!m_open->SetTrailer(m_page, p)) {
                            spoil(m_open, m_open->LastError());
                            m_pos += 2;
                            continue;
                        }
                        m_pos = p;
                        endLog();
                    } else if (!step()) {
                        return;
                    }
                } else if (m_open) {
                    if (!section())
                        return;
                    if (m_seeking)
                        continue;
                } else if (!step()) {
                    return;
                }
            }
            if (atEndOfData() && !step())
                return;
        }
    }

    // A log header: its record is (re)filled. False when the header was bad (the walk seeks on).
    bool header()
    {
        endLog();
        // The first header of a page takes the page's key, a further one its own offset.
        const qint64 offset = m_headerOnPage ? qint64(m_current) + m_pos : qint64(m_current);
        m_headerOnPage = true;
        const QString key = LogKey(offset);
        clsInterval* log = m_logs.ItemOrAdd(key);
        log->ClearDatas();
        log->setKey(key); // the record keeps the key it sits under
        int p = m_pos;
        if (!log->SetHeader(m_page, p)) {
            spoil(log, log->LastError());
            m_pos += 2;
            return false;
        }
        m_pos = p;
        m_open = log;
        return true;
    }

    // A data section of the open log, running on over following pages until the next marker pair.
    // False when the walk ends inside it.
    bool section()
    {
        QString why;
        modTrendFile::TrendFileWriter* file = m_open->Stage().Open(
            DumpHeader::TrendFilePath(m_logs.Context().DataFolder, m_open->Header().FolderID, m_open->Header().Names),
            &why);
        if (!file) {
            spoil(m_open, why);
            m_pos += 2;
            return true;
        }
        m_pos += 2;
        for (;;) {
            if (markerAt(m_page, m_pos))
                return true;
            if (m_open->SetData(m_page, m_pos, *file) == clsInterval::DataResult::Bad) {
                spoil(m_open, m_open->LastError());
                return true;
            }
            if (atEndOfData() && !step())
                return false;
        }
    }

    clsIntervals& m_logs;
    QFile& m_image;
    qint32 m_last;
    qint16 m_state;
    qint32 m_current = 0;
    QByteArray m_page;
    int m_pos = 0;
    qint16 m_blanks = 0;
    bool m_readFailed = false;
    bool m_headerOnPage = false;
    bool m_seeking = false;
    clsInterval* m_open = nullptr;
};

} // namespace

clsIntervals::clsIntervals(const AppContext& ctx) : LogCollection<clsInterval>(ctx, ClearRule::KeepUnkeyed)
{
}

bool clsIntervals::ReadBinaryLog(const QString& path)
{
    QFile image(path);
    // Only a whole image is read: a short one is the remains of a failed download.
    if (!image.open(QIODevice::ReadOnly) || image.size() < kImageSize)
        return false;
    qint32 first = 0, last = 0;
    qint16 state = DumpAreaState::Nothing;
    if (!FindIntervalTrendArea(path, first, last, state) || state == DumpAreaState::Nothing)
        return false;
    if (first < kRingStart || first >= kRingEnd)
        return false;
    RingWalk walk(*this, image, last, state);
    return walk.Run(first);
}
