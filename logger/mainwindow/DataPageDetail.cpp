// Data page: the detail grid below the list, and the selection it records.
#include "logger/mainwindow/DataPage.h"

#include "common/AppContext.h"
#include "instrument/NoValue.h"
#include "link/uclNvif.h"
#include "logger/mainwindow/DetailSheetGrid.h"
#include "logger/mainwindow/MessageLooks.h"
#include "logger/pagelogic/LogDetail.h"
#include "logger/pagekit/PageHost.h"
#include "platform/Db.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"

#include <QPushButton>

// Turns the key of a list item into the filled detail grid, and reads the readings of an alarm
// moment. BuildLogDetail does the lookup and returns a sheet; the page only applies it, reports
// refused files to the link's log and shows an error. Selection and AlarmPointValues are page
// state that outlives the call.
void DataPage::ShowLogDetail(const QString& key)
{
    const DetailSheet sheet = LogDetail::BuildLogDetail(key, {m_app.DatabasePath, m_app.DataFolder});
    // A sheet that selects nothing leaves the previous selection standing, and likewise
    // AlarmPointValues below.
    if (sheet.Selects) {
        m_selectedLogType = sheet.Selects->LogType;
        m_selectedSeqNo = sheet.Selects->SeqNo;
    }
    if (sheet.AlarmPoints)
        AlarmPointValues = *sheet.AlarmPoints;
    for (const QString& line : sheet.Refused)
        m_link.AddLog(line);
    ApplyDetailSheet(sheet, *vfgLog);
    cmdDetail->setEnabled(sheet.DetailEnabled);
    cmdLogInst->setEnabled(sheet.DetailEnabled);
    vfgLog->Refresh();
    m_host.Form_Resize();
    if (!sheet.Error.isEmpty())
        platform::MessageBoxes::Show(sheet.Error, MessageLooks::kBoxTitle, platform::MsgIcon::Critical,
                                     platform::MsgButtons::Ok, m_host.DialogParent());
}

void DataPage::ReadAlarmPointValues(qint64 seqNo)
{
    platform::Db db(m_app.DatabasePath);
    std::array<float, 4> values{};
    QString error;
    QStringList refused;
    // A database that does not open skips the read. Either failure overwrites all four values, so
    // a partly filled array never reaches AlarmPointValues.
    if (!db.isOpen()
        || !LogDetail::ReadAlarmPointValues(seqNo, db, m_app.DataFolder, values, &error, &refused))
        values.fill(kNoValue);
    for (const QString& line : refused)
        m_link.AddLog(line);
    AlarmPointValues = values;
}
