// A read of the detector's settings as a user meets it in either program: a whole read, one the detector
// refuses, and one during which the link meets another detector (the line dropped and came back while the
// read went on). Both programs' tests walk this one table; each row says whether the page rests on the read
// afterwards, and what the next Update sends once a cell was typed.
#pragma once

#include "link/uclNvif.h"

#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

namespace readcases {

// What Update sends after the read.
enum class Next
{
    Write,         // the typed cell, without reading the detector again
    Refused,       // nothing: the page stands for no detector
};

struct Case
{
    const char* Name = "";
    QString Control;   // a simulator control before the read; lifted again before Update
    QByteArray MeetAt; // the read frame at whose sending the link meets another detector
    bool Stands = false; // the page rests on a read of the detector connected now
    Next Logger = Next::Write;
    Next Config = Next::Write;
};

inline const QList<Case>& Cases()
{
    static const QList<Case> cases{
        {"a whole read", {}, {}, true, Next::Write, Next::Write},
        // Both half-way, once the gases are known: the page stands for no detector, so nothing set on it
        // belongs to one, and Update is refused in both programs.
        {"the detector refuses the read", QStringLiteral("refuse A1,R"), {}, false, Next::Refused, Next::Refused},
        {"another detector met during the read", {}, QByteArrayLiteral("A1,R"), false, Next::Refused, Next::Refused},
    };
    return cases;
}

// The table as a test's data: one row a case, its index in the column "row".
inline void AddRows()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < Cases().size(); ++i)
        QTest::newRow(Cases()[i].Name) << i;
}

// The cell typed after the read: gas 3's warning point, and the frame that writes it to the simulator's
// detector.
inline constexpr int kTypedGas = 2;
inline constexpr float kTypedWarning = 12.5f;
inline const QString kTypedFrame = QStringLiteral("A1,W,   10, 19.5, 12.5,   25");
// A frame of every read of the settings.
inline const QString kReadFrame = QStringLiteral("GJ,R,");

// The link meets another detector when it sends a frame beginning with head, once.
inline void MeetAnotherAt(uclNvif& link, const QByteArray& head)
{
    if (head.isEmpty())
        return;
    auto met = std::make_shared<bool>(false);
    QObject::connect(&link, &uclNvif::StsTransmit, &link, [&link, head, met] {
        if (*met || !link.LastFrame().contains(head))
            return;
        *met = true;
        link.setLinkMode(uclNvif::ModeConnecting);
        link.setLinkMode(uclNvif::ModeCommand);
    });
}

// What the detector received from Update (polls left out) says of the row's Next.
inline bool Sent(const QStringList& frames, Next next)
{
    const bool read = frames.contains(kReadFrame);
    const bool written = frames.contains(kTypedFrame);
    switch (next) {
    case Next::Write: return written && !read;
    case Next::Refused: return frames.filter(QRegularExpression(QStringLiteral("^..,[RW],"))).isEmpty();
    }
    return false;
}

} // namespace readcases
