// Paces the detector's replies onto the line: whole, cut into small pieces, or throttled to a baud rate.
#include "clsOutput.h"

#include "clsPty.h"

#include <algorithm>

namespace {
// Pause between the pieces of a split reply, long enough for the PC to see separate arrivals.
constexpr qint64 kPieceGapNs = 3'000'000;
} // namespace

clsOutput::clsOutput(clsPty& pty, QObject* parent) : QObject(parent), m_pty(pty)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &clsOutput::Pump);
}

void clsOutput::Send(const QByteArray& bytes, int pieceSize)
{
    if (bytes.isEmpty())
        return;
    if (m_pieces.isEmpty()) {
        m_streamStartNs = m_clock.nsecsElapsed();
        m_streamSent = 0;
    }
    const int size = pieceSize > 0 ? pieceSize : m_split;
    if (size > 0) {
        for (qsizetype at = 0; at < bytes.size(); at += size)
            m_pieces.append({bytes.mid(at, size), true});
    } else {
        m_pieces.append({bytes, false});
    }
    Pump();
}

void clsOutput::Pump()
{
    while (!m_pieces.isEmpty()) {
        const qint64 now = m_clock.nsecsElapsed();
        if (now < m_notBeforeNs)
            break;
        QByteArray& piece = m_pieces.front().Bytes;
        qsizetype n = piece.size();
        if (m_baud > 0) {
            // Bytes the line could have carried since the burst began, less those already sent.
            const double carried =
                static_cast<double>(now - m_streamStartNs) * 1e-9 * static_cast<double>(m_baud) / 10.0;
            const qint64 budget = static_cast<qint64>(carried) - m_streamSent;
            if (budget <= 0)
                break;
            n = std::min<qsizetype>(n, budget);
        }
        m_pty.Write(piece.left(n));
        m_streamSent += n;
        piece.remove(0, n);
        if (piece.isEmpty()) {
            if (m_pieces.front().GapAfter)
                m_notBeforeNs = now + kPieceGapNs;
            m_pieces.pop_front();
        }
    }
    if (!m_pieces.isEmpty() && !m_timer.isActive())
        m_timer.start(1);
}
