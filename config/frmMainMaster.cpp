// Master files on the main window: Load local file, Store local file and Compare Master.
#include "config/frmMain.h"
#include "config/frmMainBusyGuard.h"

#include "config/CompareMaster.h"
#include "config/ConfigContext.h"
#include "config/MasterFile.h"
#include "config/modMain.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/sound/Sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>

namespace config {

namespace {

const QString kMasterFilter = QStringLiteral("All files (*.*)|*.*|Config Data (*.seq)|*.seq|");

} // namespace

QString frmMain::ChooseMasterFile(bool save)
{
    platform::FileDialogRequest request;
    request.kind = save ? platform::FileDialogRequest::Kind::Save : platform::FileDialogRequest::Kind::Open;
    // Both commands share one dialog: each starts from the file either chose last.
    request.startPath = m_masterPath.isEmpty() ? m_app.AppFolder : m_masterPath;
    request.filter = kMasterFilter;
    request.filterIndex = 2;
    const QString path = platform::FileDialogs::Show(request, this);
    if (!path.isEmpty())
        m_masterPath = path;
    return path;
}

void frmMain::cmdImportSetting_Click()
{
    if (RefuseWhileBusy())
        return;
    const QString path = ChooseMasterFile(false);
    if (path.isEmpty())
        return;
    BusyGuard guard(*this, true);
    clsInstrument& detector = m_app.DetectorInstrument();
    clsInstrument& master = m_app.MasterInstrument();
    // Each object is read into a copy; a file that fails anywhere changes neither.
    clsInstrument newDetector = detector;
    clsInstrument newMaster = master;
    QString error;
    std::vector<SettingItem> held;
    // A master changes a channel's gas only to a kind the gas choice offers for it, or keeps the gas the
    // detector read in this connection carries there.
    const bool readStands = m_link->Connected() && m_source.ReadInThisConnection() && detector.CommFlags() != 0;
    const MasterFile::GasKinds kinds{m_app.GasTable, readStands ? &detector : nullptr};
    bool read = MasterFile::ReadSettingFile(newDetector, path, &error, &held, &kinds);
    if (read) {
        // Update writes every setting, not only those the file held.
        newDetector.SetChangeFlags(true);
        newDetector.setImportFlag(true);
        // The master's flags show exactly what the file holds; its other values stay.
        newMaster.setImportFlag(false);
        newMaster.SetChangeFlags(false);
        read = MasterFile::ReadSettingFile(newMaster, path, &error, nullptr, &kinds);
    }
    if (!read) {
        AddInfo(modMain::GetMessage(5475, {error}), kRed);
        return;
    }
    newMaster.setImportFlag(true);
    const clsInstrument before = detector;
    detector = newDetector;
    master = newMaster;
    cmdCompareMaster->setEnabled(true);
    m_link->setInstrument(&detector);
    m_link->setStatus(uclNvif::StatusDone);
    ApplyGasMask();
    m_source.Imported(before, detector, std::move(held));
    EnableCommands();
}

void frmMain::cmdExportSetting_Click()
{
    if (RefuseWhileBusy())
        return;
    const QString path = ChooseMasterFile(true);
    if (path.isEmpty())
        return;
    QString error;
    const clsInstrument& detector = m_app.DetectorInstrument();
    if (!MasterFile::WriteSettingFile(detector, path, detector.BumpSupported(), &error))
        AddInfo(modMain::GetMessage(5474, {error}), kRed);
}

void frmMain::cmdCompareMaster_Click()
{
    if (RefuseWhileBusy() || !m_app.MasterInstrument().ImportFlag())
        return;
    const CompareMaster::Result result =
        CompareMaster::Compare(m_app.DetectorInstrument(), m_app.MasterInstrument(),
                               m_app.DetectorInstrument().BumpSupported());
    for (const QString& line : result.Differences)
        AddInfo(line, kRed);
    if (result.Equal())
        AddInfo(QString::fromLatin1(CompareMaster::kAllEqual), kBrightGreen);
    // The sounds lie beside the program, wherever it was started from.
    platform::Sound::Play(QDir(QCoreApplication::applicationDirPath()).filePath(result.Sound()));
}

} // namespace config
