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
    void MarkLogTreeStale() override { calls << QStringLiteral("MarkLogTreeStale"); }
    void RestartAfterPowerOff() override { calls << QStringLiteral("RestartAfterPowerOff"); }
    void ReopenLinkPort() override { calls << QStringLiteral("ReopenLinkPort"); }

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

// The Option page's reads and holds go to the download controller, as the window sends them.
class RecordingOptionHost final : public OptionPageHost
{
public:
    explicit RecordingOptionHost(DownloadController& downloads) : m_downloads(downloads) {}

    bool ReadInstrument() override
    {
        ++reads;
        return m_downloads.ReadInstrument();
    }
    bool HoldLinkCommands() override
    {
        holds << true;
        return m_downloads.Hold();
    }
    void ReleaseLinkCommands() override
    {
        holds << false;
        m_downloads.Release();
    }
    void AppendInfoLog(const QString& text, qint32 colour) override { lines << qMakePair(text, colour); }

    int reads = 0;
    QList<bool> holds;
    QList<QPair<QString, qint32>> lines;

private:
    DownloadController& m_downloads;
};

class RecordingDataHost final : public DataPageHost
{
public:
    void SetMenuEnabled(bool enabled) override { menu << enabled; }
    void ShowStoredInstrument(qint64 seqNo) override { stored << seqNo; }
    void AddLinkLog(const QString& line) override { linkLog << line; }

    QList<bool> menu;
    QList<qint64> stored;
    QStringList linkLog;
};
