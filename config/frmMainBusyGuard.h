// The guard every command of the main window holds while it runs.
#pragma once

#include "config/frmMain.h"

#include <QApplication>

namespace config {

// Keeps the window's commands out of reach while one runs, and gives them back on every way out.
class frmMain::BusyGuard
{
public:
    explicit BusyGuard(frmMain& window, bool hourglass = false) : m_window(window)
    {
        if (window.m_busy)
            return;
        m_acquired = true;
        window.m_busy = true;
        window.centralWidget()->setEnabled(false);
        if (hourglass) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_hourglass = true;
        }
    }
    ~BusyGuard()
    {
        if (!m_acquired)
            return;
        m_window.centralWidget()->setEnabled(true);
        m_window.m_busy = false;
        if (m_hourglass)
            QApplication::restoreOverrideCursor();
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    explicit operator bool() const { return m_acquired; }

private:
    frmMain& m_window;
    bool m_acquired = false;
    bool m_hourglass = false;
};

} // namespace config
