// The simulator and a link in command mode with it, short time-outs, one resend, whose writes go to the
// detector on the line at the start, made sure of before the test's own frames, as a program names it.
#pragma once

#include "SimFixture.h"

#include "link/uclNvif.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TargetRig : SimRig
{
    bool Start(const QStringList& controls = {})
    {
        if (!SimRig::Start(controls, 1))
            return false;
        const std::optional<DetectorIdentity> onLine = link.IdentityOnLine(std::nullopt, true);
        if (!onLine)
            return false;
        to.emplace(link, *onLine);
        return link.ConfirmTarget(true).Check == uclNvif::Confirmation::Confirmed;
    }

    // Command frames the detector received after the connect, once it has reported all of them, without the
    // link's identity reads.
    QStringList Sent()
    {
        sim.Get(QStringLiteral("VP")); // a barrier: the simulator reports in order
        QStringList sent = sim.Received();
        sent.removeAll(QStringLiteral("RC,R,"));
        return SimFixture::WithoutIdentityChecks(sent);
    }

    std::optional<uclNvif::WriteTo> to;
};
