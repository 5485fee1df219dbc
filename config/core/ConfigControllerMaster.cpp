// Master files: Load local file, Store local file and Compare Master.
#include "config/core/ConfigController.h"

#include "config/core/CompareMaster.h"
#include "config/core/ConfigContext.h"
#include "config/core/MasterFile.h"
#include "config/core/modMain.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "platform/sound/Sound.h"

#include <QCoreApplication>
#include <QDir>

namespace config {

void ConfigController::LoadMasterFile()
{
    if (RefuseWhileBusy())
        return;
    const QString path = m_host.ChooseMasterFile(false);
    if (path.isEmpty())
        return;
    BusyGuard guard(*this, true);
    clsInstrument& detector = m_detector;
    clsInstrument& master = m_master;
    // Each object is read into a copy; a file that fails anywhere changes neither.
    clsInstrument newDetector = detector;
    clsInstrument newMaster = master;
    QString error;
    std::vector<SettingItem> held;
    // A master changes a channel's gas only to a kind the gas choice offers for it, or keeps the gas the
    // detector read in this connection carries there.
    const bool readStands = m_link.Connected() && DetectorRead() && detector.CommFlags() != 0;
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
        // Refused as every other command's refusal is: a box where the user is looking, and its log line.
        const QString text = modMain::GetMessage(5475, {error});
        m_host.AddInfo(text, InfoLine::Failure);
        m_host.Refuse(text, modMain::GetMessage(5228));
        return;
    }
    newMaster.setImportFlag(true);
    const clsInstrument before = detector;
    detector = newDetector;
    master = newMaster;
    m_host.EnableCompareMaster();
    m_link.setInstrument(&detector);
    m_link.setStatus(uclNvif::StatusDone);
    ShowChangedPage();
    m_source.Imported(before, detector, std::move(held));
    m_host.EnableCommands();
}

void ConfigController::StoreMasterFile()
{
    // A blank page would store values no detector holds, which a later Update would write as a master's.
    if (RefuseWhileBusy() || RefuseWithoutSettings(5229))
        return;
    const QString path = m_host.ChooseMasterFile(true);
    if (path.isEmpty())
        return;
    QString error;
    if (!MasterFile::WriteSettingFile(m_detector, path, m_detector.BumpSupported(), &error))
        m_host.AddInfo(modMain::GetMessage(5474, {error}), InfoLine::Failure);
}

void ConfigController::CompareWithMaster()
{
    if (RefuseWhileBusy() || !m_master.ImportFlag())
        return;
    // With a detector connected, Compare speaks of it: its settings as read in this connection (and written
    // since), or a fresh read of it; the page keeps what it holds. Without one, the page is compared.
    const clsInstrument* detector = &m_detector;
    clsInstrument fresh(clsInstrument::Variant::Config);
    if (m_link.Connected()) {
        const quint64 connection = m_link.ConnectionId();
        detector = m_source.DetectorIn(connection);
        if (!detector) {
            if (!ReadDetector(fresh) || m_link.ConnectionId() != connection)
                return;
            detector = &fresh;
        }
    }
    const CompareMaster::Result result =
        CompareMaster::Compare(*detector, m_master, detector->BumpSupported());
    for (const QString& line : result.Differences)
        m_host.AddInfo(line, InfoLine::Failure);
    if (result.Equal())
        m_host.AddInfo(QString::fromLatin1(CompareMaster::kAllEqual), InfoLine::Match);
    // The sounds lie beside the program, wherever it was started from.
    platform::Sound::Play(QDir(QCoreApplication::applicationDirPath()).filePath(result.Sound()));
}

} // namespace config
