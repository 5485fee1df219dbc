// Doubles of what the download controller and the window's own pages ask of the main window: each records
// the calls a test looks at and answers the rest as the window would, so that a page or the controller runs
// without the window. The doubles of the page host and the Log Browse page's host lie in
// tests/logger/browse/PageHosts.h.
#pragma once

#include "common/AppContext.h"
#include "link/uclNvif.h"
#include "logger/core/LoggerSession.h"
#include "logger/mainwindow/DataPage.h"
#include "logger/mainwindow/DownloadController.h"
#include "logger/mainwindow/OptionPage.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// The information log's lines with their colours, and the window's buttons and pages as the controller
// asks for them.
class RecordingDownloadHost final : public DownloadHost
{
public:
    void AppendInfoLog(const QString& text, qint32 colour) override { lines << qMakePair(text, colour); }
    void LockOptionMenu() override { calls << QStringLiteral("LockOptionMenu"); }
    void RestoreOptionMenu() override { calls << QStringLiteral("RestoreOptionMenu"); }
    void EnableOptionMenu() override { calls << QStringLiteral("EnableOptionMenu"); }
    void LockExit(bool locked) override { calls << QStringLiteral("LockExit %1").arg(locked); }
    void RestartAfterPowerOff() override { calls << QStringLiteral("RestartAfterPowerOff"); }

    QStringList Texts() const
    {
        QStringList texts;
        for (const auto& line : lines)
            texts << line.first;
        return texts;
    }

    QList<QPair<QString, qint32>> lines;
    QStringList calls;
};

// The information log's lines of the Option page's writes.
class RecordingOptionHost final : public OptionPageHost
{
public:
    void AppendInfoLog(const QString& text, qint32 colour) override { lines << qMakePair(text, colour); }

    QList<QPair<QString, qint32>> lines;
};

class RecordingDataHost final : public DataPageHost
{
public:
    void SetMenuEnabled(bool enabled) override { menu << enabled; }
    void ShowStoredInstrument(qint64 seqNo) override { stored << seqNo; }

    QList<bool> menu;
    QList<qint64> stored;
};
