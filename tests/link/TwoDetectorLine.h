// Two detectors behind a fake line for the link's tests, on the hand clock of FakeLinkRig: the test may stall
// the program (move the clock while the link does not run) or swap the detector at a chosen frame.
#pragma once

#include "tests/link/FakeLinkRig.h"

#include "link/modLinkFrame.h"
#include "link/uclNvif.h"

#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

// Two detectors behind a fake line, A in the cradle first: the one in the cradle answers each frame as it is
// written (identity reads with its own fields, writes echoed), and the test may act at a given frame, after its
// answer was made and before the link has it: move the clock (the program did not run), swap the detector, spoil
// the answer.
struct TwoDetectorLine
{
    explicit TwoDetectorLine(FakeLinkRig& rig) : rig(rig)
    {
        // Connected after the link: runs once the link has handled the answer, before anything else does.
        QObject::connect(rig.serial, &clsTransport::Received, rig.serial, [this] {
            if (!stallDue)
                return;
            stallDue = false;
            this->rig.clock.now += stallMs;
            if (tickAfter)
                this->rig.link->Tick();
        });
        rig.link->setRetry(1);
        rig.link->setTimeout(1);
        rig.link->setPortOpen(true);
        rig.link->setLinkMode(uclNvif::ModeCommand);
        rig.serial->Answer = [this](const QByteArray& frame) { return Answer(frame); };
    }

    QByteArray Answer(const QByteArray& frame)
    {
        const QByteArray text = frame.mid(5, frame.size() - 9);
        received.append({in, text});
        const QByteArray head = text.left(5);
        QByteArray reply = text;
        if (head.endsWith(",R,")) {
            const QByteArray mark = in == u'A' ? "A" : "B";
            reply = head + (head == "IN,R," ? "NV24031500" + QByteArray(in == u'A' ? "01" : "02") : "FIELD-" + mark);
        } else if (head == "DW,W," || head == "XC,W," || head == "XC,C,") {
            reply = head + '\x06';
        }
        QByteArray answer = modLinkFrame::BuildFrame(reply, modLinkFrame::EOT);
        if (at.isEmpty() || !text.startsWith(at) || --atCount > 0)
            return answer;
        if (--stalls <= 0)
            at.clear();
        if (stallMs > 0 && afterHeard)
            stallDue = true;
        else if (stallMs > 0)
            rig.clock.now += stallMs;
        if (swap)
            in = u'B';
        if (spoil)
            answer[answer.size() - 2] = answer.at(answer.size() - 2) == '0' ? '1' : '0';
        return answer;
    }

    // Frames the detector received, by head, from the given detector (none: both).
    QStringList Received(QChar by = QChar()) const
    {
        QStringList heads;
        for (const auto& [who, text] : received)
            if (by.isNull() || who == by)
                heads << QString::fromLatin1(text);
        return heads;
    }
    // Changing frames (writes, actions, queries of an action) B received.
    QStringList ChangesToB() const
    {
        return Received(u'B').filter(QRegularExpression(QStringLiteral("^..,[WC],")));
    }

    // Names A and makes sure of it on the wire, as a command's route does.
    bool NameA()
    {
        const std::optional<DetectorIdentity> a = rig.link->IdentityOnLine(std::nullopt, true);
        if (!a)
            return false;
        rig.to.emplace(*rig.link, *a);
        return rig.link->ConfirmTarget(true).Check == uclNvif::Confirmation::Confirmed;
    }

    FakeLinkRig& rig;
    QChar in = u'A';
    QList<std::pair<QChar, QByteArray>> received;
    // At the atCount-th frame whose text starts with at, after its answer: the clock moves stallMs on, B comes in
    // (swap), the answer is spoilt (spoil).
    QByteArray at;
    int atCount = 1;
    qint64 stallMs = 0;
    bool swap = false;
    bool spoil = false;
    // The stall comes once the link has heard and handled the answer (and a tick runs then, with tickAfter),
    // instead of before the link has it.
    bool afterHeard = false;
    bool tickAfter = false;
    // How many frames starting with at stall in a row (each atCount-th one first, then every one).
    int stalls = 1;

private:
    bool stallDue = false;
};

