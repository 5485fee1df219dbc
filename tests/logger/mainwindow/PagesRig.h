// The logger's pages and download controller as the main window builds them, without the window: each is
// given the detector model, the link and what else it works on, hosts record what they ask of the window,
// and the link runs on detector A of the two-detector rig (UpdateCases.h) behind a port name.
#pragma once

#include "tests/common/UpdateCases.h"
#include "tests/logger/browse/PageHosts.h"
#include "tests/logger/mainwindow/RecordingHosts.h"

#include "common/AppContext.h"
#include "link/modAddLib.h"
#include "link/modLinkPort.h"
#include "link/uclNvif.h"
#include "logger/browse/BrowsePage.h"
#include "logger/core/CreateDatabase.h"
#include "logger/mainwindow/DataPage.h"
#include "logger/mainwindow/DownloadController.h"
#include "logger/mainwindow/DownloadPage.h"
#include "logger/mainwindow/InstrumentsPage.h"
#include "logger/mainwindow/OptionPage.h"
#include "logger/pagelogic/LoggerDetector.h"
#include "platform/BoundedWait.h"
#include "platform/widgets/MessageBoxes.h"

#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>

#include <functional>

struct PagesRig
{
    PagesRig()
    {
        app.AppFolder = dir.path();
        app.DatabasePath = dir.filePath(QStringLiteral("Nivora.mdb"));
        link.setTimeout(1);
        link.setRetry(1);
        link.setSerialComm(false);
        link.setLogFolder(dir.path());
    }
    ~PagesRig() { qunsetenv(modAddLib::SerialPortVariable); }

    // The database made, A started and the port opened by the controller, as the window starts; true once
    // the link has met A.
    bool Open()
    {
        if (!modMain::CreateDatabase(app.DatabasePath) || !d.StartA({}))
            return false;
        qputenv(modAddLib::SerialPortVariable, d.port.toLocal8Bit());
        return downloads.OpenLinkPort() && platform::WaitFor([this] { return link.Connected(); }, 10000);
    }

    // A control of the Download page by its name ("lblStatus(5)").
    template <typename T>
    T* DownloadControl(const QString& name) const
    {
        return downloadFrame.findChild<T*>(name);
    }

    QTemporaryDir dir;
    AppContext app;
    updatecases::TwoDetectors d;
    uclNvif link;
    LoggerDetector detector{link, app.GasLocked};
    LoggerSession session;
    RecordingPageHost host;
    RecordingDownloadHost window;
    RecordingDataHost dataHost;
    RecordingOptionHost optionHost;
    RecordingBrowseHost browseHost;
    QGroupBox downloadFrame;
    QGroupBox instrumentsFrame;
    QGroupBox dataFrame;
    QGroupBox browseFrame;
    QGroupBox optionFrame;
    QLabel logTitle;
    QTextEdit log;
    DownloadPage page{&downloadFrame, &logTitle, &log};
    DataPage data{&dataFrame, host, app, session, dataHost, link};
    DownloadController downloads{host, app, session, window, link, detector, page, data};
    InstrumentsPage instruments{&instrumentsFrame, host, app, session, detector};
    OptionPage options{&optionFrame, host, app, session, optionHost, detector, link, downloads};
    BrowsePage browse{&browseFrame, host, app, session, browseHost, detector, *data.DetailControl()};
    // Every box is kept; a question runs onQuestion (the user's hand in the cradle) and is answered Yes.
    QList<platform::MsgRequest> shown;
    std::function<void()> onQuestion;
    platform::ScopedMessageBoxHandler boxes{[this](const platform::MsgRequest& box) {
        shown << box;
        if (box.buttons == platform::MsgButtons::YesNo && onQuestion)
            onQuestion();
        return platform::MsgResult::Yes;
    }};
};
