// A program without a window for the commands both programs run: it records each box, log line and step of a
// write as the user would meet them, answers every question alike, and reads the detector through a hook.
#pragma once

#include "common/UpdateSequence.h"

#include <QString>
#include <QStringList>

#include <functional>

struct RecordingHost : UpdateHost
{
    void Refuse(const QString& text, const QString& title) override { said << "refuse|" + title + "|" + text; }
    bool Ask(const QString& text, const QString& title) override
    {
        said << "ask|" + title + "|" + text;
        if (onAsk)
            onAsk();
        return yes;
    }
    void Inform(const QString& text, const QString& title) override { said << "inform|" + title + "|" + text; }
    void Log(const QString& text, Tone tone) override
    {
        said << (tone == Tone::Progress ? "green|" : "red|") + text;
    }
    void WriteStarted() override { said << QStringLiteral("started"); }
    void WriteEnded() override { said << QStringLiteral("ended"); }
    bool ReadDetector(clsInstrument& fresh) override
    {
        said << QStringLiteral("read");
        return read && read(fresh);
    }
    void ShowPage() override { said << QStringLiteral("shown"); }
    void Written(const clsInstrument&) override { said << QStringLiteral("written"); }

    QStringList said;
    bool yes = true;
    std::function<void()> onAsk;
    std::function<bool(clsInstrument&)> read;
};
