// A link on two fake transports, its tick off (tests step it by hand, the link's clock moving 100 ms with each
// tick given through Tick()), logging into a temporary folder.
#pragma once

#include "FakeTransport.h"
#include "HandClock.h"

#include "link/modLinkFrame.h"
#include "link/uclNvif.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>

struct FakeLinkRig
{
    explicit FakeLinkRig(bool irdaAvailable = false)
    {
        auto serialPort = std::make_unique<FakeTransport>();
        auto irdaPort = std::make_unique<FakeTransport>(irdaAvailable);
        serial = serialPort.get();
        irda = irdaPort.get();
        link = std::make_unique<uclNvif>(uclNvifTestKey(), std::move(serialPort), std::move(irdaPort));
        link->setTimerEnabled(false);
        link->setClock(&clock);
        link->setLogFolder(dir.path());
    }

    // One tick of the link's 100 ms timer, its clock moved on as far.
    void Tick()
    {
        clock.now += 100;
        link->Tick();
    }

    QString Log() const
    {
        QFile file(link->LogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Command mode and a WriteTo scope naming the detector on the fake line (it answers every identity read
    // with "A"), made sure of on the wire: the test's own changing frames may leave, as a command's would.
    bool NameDetector()
    {
        link->setLinkMode(uclNvif::ModeCommand);
        const auto previous = serial->Answer;
        serial->Answer = [](const QByteArray& frame) -> QByteArray {
            for (const char* head : {"IN,R,", "XZ,R,", "XS,R,", "HN,R,"}) {
                if (frame.contains(head))
                    return modLinkFrame::BuildFrame(QByteArray(head) + "A", modLinkFrame::EOT);
            }
            return {};
        };
        const std::optional<DetectorIdentity> said = link->IdentityOnLine(std::nullopt, true);
        if (said)
            to.emplace(*link, *said);
        const bool confirmed = said && link->ConfirmTarget(true).Check == uclNvif::Confirmation::Confirmed;
        serial->Answer = previous;
        return confirmed;
    }

    // The clock the link measures quiet times by: it moves only as the test says.
    HandClock clock;
    QTemporaryDir dir;
    FakeTransport* serial = nullptr;
    FakeTransport* irda = nullptr;
    std::unique_ptr<uclNvif> link;
    std::optional<uclNvif::WriteTo> to; // after the link: it goes first
};
