// Process-wide values of the logger (paths and main-window state), held in one object so that a test
// can give each case its own folders.
#pragma once

#include "common/Settings.h"

#include <QString>

#include <array>

// The settings values (Settings.h, among them LoginPassword and DataLocation) are members through the base.
struct AppContext : Settings
{
    // Paths set at start-up.
    QString AppFolder;
    QString DataFolder;
    QString DatabasePath;
    QString DumpFilePath;

    // What a long operation is doing: 0 idle, 1 log-data or memory download, 3 zero calibration,
    // 4 span calibration, 5 all download, 6 automatic sequence, 8 file save.
    int OperationState = 0;
    std::array<float, 4> LiveGasValues{-101.0f, -101.0f, -101.0f, -101.0f};
    long TickCounter = 0;
    bool PasswordPassed = false;
    // The log chosen on the data page, which "View Data" opens: its Log_Head Types and SeqNo; 0 and 0 for none.
    qint32 SelectedLogType = 0;
    qint64 SelectedSeqNo = 0;
    // Browse page: show a large interval trend thinned to its changes. A reload switches it on for a log
    // too large to show whole, never off.
    bool CondensedView = false;
    bool DebugMode = false;      // "-DEBUG" on the command line
    bool ModelSwitch = false; // "-Nivora" on the command line
};

// The one instance of the running program; tests make their own.
AppContext& App();
