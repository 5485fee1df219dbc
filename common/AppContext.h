// The settings values and the paths of a running program, held in one object so that a test can give each
// case its own folders.
#pragma once

#include "common/Settings.h"

#include <QString>

// The settings values (Settings.h, among them LoginPassword and DataLocation) are members through the base.
struct AppContext : Settings
{
    // Paths set at start-up.
    QString AppFolder;
    QString DataFolder;
    QString DatabasePath;
    QString DumpFilePath;
};
