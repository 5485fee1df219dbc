// The Download page's controls as a user finds them on the main window: by their names.
#pragma once

#include "logger/mainwindow/DownloadController.h"
#include "logger/mainwindow/frmMain.h"
#include "platform/widgets/LampShape.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

template <typename T>
T* NamedControl(const frmMain& window, const QString& name)
{
    T* control = window.findChild<T*>(name);
    if (!control)
        qFatal("No control %s on the main window.", qPrintable(name));
    return control;
}

inline QString IndexedName(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// cmdDown(i): 0 all, 1 instrument, 2 logs, 3 data clear, 4 power-off, 5 settings record.
inline QPushButton* DownButton(const frmMain& window, int i)
{
    return NamedControl<QPushButton>(window, IndexedName("cmdDown", i));
}

inline QList<QPushButton*> DownButtons(const frmMain& window)
{
    QList<QPushButton*> out;
    for (int i = 0; i < DownloadPage::kCommands; ++i)
        out << DownButton(window, i);
    return out;
}

// shpStatus(k): serial port, connected, calibration unit, calibration gas.
inline platform::LampShape* StatusLamp(const frmMain& window, int k)
{
    return NamedControl<platform::LampShape>(window, IndexedName("shpStatus", k));
}

// lblStatus(k): 0, 1, 8, 9 lamp captions; 5-7 the identity's values.
inline QLabel* StatusLabel(const frmMain& window, int k)
{
    return NamedControl<QLabel>(window, IndexedName("lblStatus", k));
}

// chkAutoLoad(k): 0 download on connect, 1 removal after it.
inline QCheckBox* AutoBox(const frmMain& window, int k)
{
    return NamedControl<QCheckBox>(window, IndexedName("chkAutoLoad", k));
}

inline QPushButton* ImportButton(const frmMain& window)
{
    return NamedControl<QPushButton>(window, QStringLiteral("cmdInportDat"));
}
