// Due rules of the calibration and bump-test dates on the window's clock.
#include "logger/mainwindow/frmMain.h"

#include "common/AppContext.h"
#include "logger/core/DueRules.h"
#include "logger/core/modMain.h"

// Answers due-date questions by forwarding to the modMain rules, supplying the current time from
// Now() and, for state and colour, m_app.LimitDays as well. The gas argument has no effect.
int frmMain::GetDueState(int /*gas*/, OleDate date, int limitDays) const
{
    return modMain::GetDueState(date, limitDays, m_app.LimitDays, Now());
}

qint32 frmMain::GetDueColor(OleDate date, int limitDays, bool enabled) const
{
    return modMain::GetDueColor(date, limitDays, enabled, m_app.LimitDays, Now());
}

QString frmMain::FormatLogDate(OleDate date)
{
    // Depends on the date alone, not on the clock.
    return modMain::FormatLogDate(date);
}

QString frmMain::GetDueText(OleDate date, int limitDays) const
{
    return modMain::GetDueText(date, limitDays, Now());
}
