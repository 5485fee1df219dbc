// An in-process transport for the link's tests: records what is written, delivers what the test injects.
#pragma once

#include "link/clsTransport.h"

#include <QByteArrayList>
#include <QTimer>

#include <functional>

// No Q_OBJECT: it only raises the interface's signals.
class FakeTransport : public clsTransport
{
public:
    explicit FakeTransport(bool available = true, QObject* parent = nullptr)
        : clsTransport(parent), m_available(available)
    {
    }

    bool Available() const override { return m_available; }
    bool Open() override
    {
        if (!m_canOpen) {
            m_lastError = QStringLiteral("no such device");
            return false;
        }
        m_open = true;
        return true;
    }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    bool Write(const QByteArray& bytes) override
    {
        if (!m_open || m_failWrites) {
            m_lastError = QStringLiteral("write refused");
            return false;
        }
        Written.append(bytes);
        if (Answer) {
            // After the write has returned, as a detector's answer comes.
            const QByteArray reply = Answer(bytes);
            if (!reply.isEmpty()) {
                m_waiting.append(reply);
                QTimer::singleShot(0, this, [this] { DeliverOne(); });
            }
        }
        return true;
    }
    // The answers the port holds that the link has not been told of yet are told now.
    void TakeWaiting() override
    {
        ++TakeWaitingCalls;
        while (!m_waiting.isEmpty())
            DeliverOne();
    }
    int TakeWaitingCalls = 0;
    // Answers not yet told of.
    int Waiting() const { return int(m_waiting.size()); }
    // The test's detector answering a frame (empty: no answer).
    std::function<QByteArray(const QByteArray& frame)> Answer;
    qint64 PurgeInput() override { return 0; }
    int ModemStatus() const override { return m_modem; }

    // What the link wrote, frame by frame.
    QByteArrayList Written;
    int WrittenCount(const QByteArray& text) const
    {
        int n = 0;
        for (const QByteArray& frame : Written)
            n += frame.contains(text) ? 1 : 0;
        return n;
    }

    // The test's side of the line.
    void Inject(const QByteArray& bytes) { emit Received(bytes); }
    void SetLines(int modem, LineEvent event = LineEvent::DsrChanged)
    {
        m_modem = modem;
        emit LineChanged(event);
    }
    void RaiseLineError(LineEvent event) { emit LineChanged(event); }
    void SetCanOpen(bool can) { m_canOpen = can; }
    void SetFailWrites(bool fail) { m_failWrites = fail; }

private:
    void DeliverOne()
    {
        if (!m_waiting.isEmpty())
            emit Received(m_waiting.takeFirst());
    }

    QByteArrayList m_waiting;
    bool m_available = true;
    bool m_open = false;
    bool m_canOpen = true;
    bool m_failWrites = false;
    int m_modem = 0;
};
