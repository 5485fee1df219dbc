// Data page: the detail grid below the list, and the selection it records.
#include "logger/mainwindow/frmMain.h"

#include "common/AppContext.h"
#include "logger/mainwindow/DetailSheetGrid.h"
#include "logger/mainwindow/LogDetail.h"
#include "platform/Db.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"

#include <QPushButton>

// Fills the detail grid for the list entry given by key and records what the page's commands work
// on. A sheet without a selection or alarm points leaves the earlier values in place, while both
// buttons follow DetailEnabled.
void frmMain::ShowLogDetail(const QString& key)
{
    const DetailSheet sheet = LogDetail::BuildLogDetail(key, {m_app.DatabasePath, m_app.DataFolder});
    if (sheet.Selects) {
        m_app.SelectedLogType = sheet.Selects->LogType;
        m_app.SelectedSeqNo = sheet.Selects->SeqNo;
    }
    if (sheet.AlarmPoints)
        AlarmPointValues = *sheet.AlarmPoints;
    ApplyDetailSheet(sheet, *vfgLog);
    cmdDetail->setEnabled(sheet.DetailEnabled);
    cmdLogInst->setEnabled(sheet.DetailEnabled);
    vfgLog->Refresh();
    Form_Resize();
    // The message box comes last, so the grid and buttons are already up to date while it waits
    // for an answer.
    if (!sheet.Error.isEmpty())
        platform::MessageBoxes::Show(sheet.Error, QStringLiteral("Nivora"), platform::MsgIcon::Critical,
                                     platform::MsgButtons::Ok, this);
}

void frmMain::ReadAlarmPointValues(qint64 seqNo)
{
    platform::Db db(m_app.DatabasePath);
    std::array<float, 4> values{};
    QString error;
    // A failed read replaces all four values, so none from a partial read or an earlier log
    // remains.
    if (!db.isOpen() || !LogDetail::ReadAlarmPointValues(seqNo, db, m_app.DataFolder, values, &error))
        values.fill(-101.0f);
    AlarmPointValues = values;
}
