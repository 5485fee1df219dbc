// The information log of the Download page.
#include "logger/mainwindow/frmMain.h"

#include "platform/widgets/FormControls.h"
#include "platform/widgets/InfoLog.h"

#include <QGroupBox>
#include <QLabel>

void frmMain::BuildInfoLog()
{
    // The heading and the log lie on the Download page, which places them.
    QGroupBox* page = fraMenu[PageDownload];
    lblTitle0 = platform::FormControls::MakeLabel(page, "lblTitle(0)");
    QFont bold = lblTitle0->font();
    bold.setBold(true);
    lblTitle0->setFont(bold);

    rtbLog = platform::InfoLog::Make(page, QStringLiteral("rtbLog"));
}

void frmMain::AppendInfoLog(const QString& text, Colour colour)
{
    platform::InfoLog::Append(*rtbLog, text, platform::FormControls::ToColor(colour));
}
