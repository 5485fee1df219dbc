// What a page of the logger needs around it without the main window, on the stored logs of the data page's
// fixture: the context naming them, the session, the page host, and the boxes shown (each answered OK).
#pragma once

#include "tests/logger/browse/PageHosts.h"
#include "tests/logger/pagelogic/DataPageFixture.h"

#include "common/AppContext.h"
#include "logger/core/LoggerSession.h"
#include "platform/widgets/MessageBoxes.h"

#include <QList>

struct StoredPageRig
{
    DataPageFixture db;
    AppContext app = [this] {
        AppContext a;
        a.DatabasePath = db.DatabasePath;
        a.DataFolder = db.DataFolder;
        return a;
    }();
    LoggerSession session;
    RecordingPageHost host;
    QList<platform::MsgRequest> boxes;
    platform::ScopedMessageBoxHandler handler{[this](const platform::MsgRequest& r) {
        boxes << r;
        return platform::MsgResult::Ok;
    }};
};
