// A main window started in a temporary folder of its own, with in-process link transports and message
// boxes answered by the test.
#pragma once

#include "common/AppContext.h"
#include "logger/core/LoggerSession.h"
#include "logger/core/SettingsFile.h"
#include "logger/mainwindow/frmMain.h"
#include "tests/logger/mainwindow/DownloadControls.h"
#include "platform/widgets/MessageBoxes.h"
#include "tests/link/FakeTransport.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Builds a main window on a temporary folder and two fake transports, and keeps each message box
// request for the test to inspect. The window is only constructed here, so a test can write
// settings before it loads the form. The folder is declared before the window and thus outlives
// it.
struct MainWindowFixture
{
    QTemporaryDir dir;
    AppContext app;
    LoggerSession session;
    // The link object made in the constructor takes ownership of both transports; these pointers
    // only let a test reach them.
    FakeTransport* serial = new FakeTransport;
    FakeTransport* irda = new FakeTransport;
    std::unique_ptr<frmMain> window;
    QList<platform::MsgRequest> boxes;
    platform::MsgResult answer = platform::MsgResult::Yes;
    platform::ScopedMessageBoxHandler handler{[this](const platform::MsgRequest& request) {
        boxes << request;
        return answer;
    }};

    MainWindowFixture()
    {
        window = std::make_unique<frmMain>(
            app, session,
            std::make_unique<uclNvif>(uclNvifTestKey(), std::unique_ptr<clsTransport>(serial),
                                      std::unique_ptr<clsTransport>(irda)));
        window->setStartFolder(dir.path());
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // Nivora.ini with the given changes to the default settings.
    void WriteSettings(const std::function<void(Settings&)>& change)
    {
        Settings s;
        change(s);
        QVERIFY(modMain::WriteSettingsFile(dir.path(), s));
    }

    qint32 ExecuteCountInFile() const
    {
        Settings s;
        // Set beforehand so that a count the read leaves untouched shows as -1.
        s.ExecuteCount = -1;
        modMain::ReadSettingsFile(dir.path(), s, QStringLiteral("EN"));
        return s.ExecuteCount;
    }
};
