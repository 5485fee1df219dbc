// Print commands of the main window's pages: each hands the print window what its report needs.
#include "logger/mainwindow/frmMain.h"

#include "logger/print/PrintRequest.h"
#include "platform/widgets/Grid.h"

void frmMain::cmdLastCal_Click()
{
    PrintLatestList(m_printService ? *m_printService : PrintService::Default(), *vfgHistory,
                    PrintKind::LastCalibration);
}

void frmMain::cmdLastBump_Click()
{
    PrintLatestList(m_printService ? *m_printService : PrintService::Default(), *vfgBumpHistory,
                    PrintKind::LastBumpTest);
}
