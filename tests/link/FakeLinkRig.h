// A link on two fake transports, its tick off (tests step it by hand), logging into a temporary folder.
#pragma once

#include "FakeTransport.h"

#include "link/uclNvif.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

struct FakeLinkRig
{
    explicit FakeLinkRig(bool irdaAvailable = false)
    {
        auto serialPort = std::make_unique<FakeTransport>();
        auto irdaPort = std::make_unique<FakeTransport>(irdaAvailable);
        serial = serialPort.get();
        irda = irdaPort.get();
        link = std::make_unique<uclNvif>(std::move(serialPort), std::move(irdaPort));
        link->setTimerEnabled(false);
        link->setLogFolder(dir.path());
    }

    QString Log() const
    {
        QFile file(link->LogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    FakeTransport* serial = nullptr;
    FakeTransport* irda = nullptr;
    std::unique_ptr<uclNvif> link;
};
