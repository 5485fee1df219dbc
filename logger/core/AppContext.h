// Process-wide values of the logger (paths and main-window state), held in one object so that a test
// can give each case its own folders.
#pragma once

#include <QString>

#include <array>

struct AppContext
{
    // Paths set at start-up.
    QString AppFolder;
    QString DataLocation;
    QString DataFolder;
    QString DatabasePath;
    QString DumpFilePath;

    // What a long operation is doing: 0 idle, 1 log-data or memory download, 3 zero calibration,
    // 4 span calibration, 5 all download, 6 automatic sequence, 8 file save.
    int OperationState = 0;
    std::array<float, 4> LiveGasValues{-101.0f, -101.0f, -101.0f, -101.0f};
    long TickCounter = 0;
    QString LoginPassword;
    bool PasswordPassed = false;
    bool DebugMode = false;    // "-DEBUG" on the command line
    bool PowerEventMode = false; // "-Nivora" on the command line
};

// The one instance of the running program; tests make their own.
AppContext& App();
