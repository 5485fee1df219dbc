// Paces the detector's replies onto the line: whole, cut into small pieces, or throttled to a baud rate.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

class clsPty;

class clsOutput : public QObject
{
    Q_OBJECT
public:
    explicit clsOutput(clsPty& pty, QObject* parent = nullptr);

    // Pieces of at most this many bytes with a short pause between them (0: whole replies).
    void setSplit(int bytes) { m_split = bytes; }
    int Split() const { return m_split; }
    // Bits per second on the line, ten bits a byte (0: as fast as the terminal takes them).
    void setBaud(qint64 baud) { m_baud = baud; }
    qint64 Baud() const { return m_baud; }

    // pieceSize > 0: these bytes go in pieces of that size, whatever the split.
    void Send(const QByteArray& bytes, int pieceSize = 0);

private:
    void Pump();

    struct Piece
    {
        QByteArray Bytes;
        bool GapAfter = false; // a short pause follows it
    };

    clsPty& m_pty;
    int m_split = 0;
    qint64 m_baud = 0;
    QList<Piece> m_pieces;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_notBeforeNs = 0;   // pause after a piece
    qint64 m_streamStartNs = 0; // throttle: when the current burst began
    qint64 m_streamSent = 0;    // throttle: bytes sent since then
};
