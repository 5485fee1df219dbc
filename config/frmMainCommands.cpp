// The read, write and power-off commands of the main window, and the settings record they append to.
#include "config/frmMain.h"
#include "config/frmMainBusyGuard.h"

#include "common/forms/frmHelpers.h"
#include "common/forms/frmUpload.h"
#include "config/ConfigContext.h"
#include "config/ConfigSession.h"
#include "config/InstrumentReport.h"
#include "config/SettingsCsv.h"
#include "config/SettingsFile.h"
#include "config/SettingsPage.h"
#include "common/SettingRules.h"
#include "config/frmCalibration.h"
#include "config/modMain.h"
#include "instrument/clsInstrument.h"
#include "link/clsSerialLog.h"
#include "link/uclNvif.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>

namespace config {

namespace {

QString Now()
{
    return clsSerialLog::DateTimeText(QDateTime::currentDateTime());
}

// Hours, minutes and seconds since start, two digits each.
QString Elapsed(const QDateTime& start)
{
    const qint64 s = std::max<qint64>(start.secsTo(QDateTime::currentDateTime()), 0);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

void frmMain::cmdDown_Click(int index)
{
    switch (index) {
    case 1: InstrumentInformation(false); break;
    case 4: PowerOff(); break;
    case 5: InstrumentInformation(true); break;
    default: break;
    }
}

void frmMain::cmdOption_Click(int index)
{
    switch (index) {
    case 0: Update(); break;
    case 1: DateTimeSet(); break;
    case 2: Calibration(); break;
    default: break;
    }
}

void frmMain::ShowProgress(int captionNumber, int labelNumber)
{
    delete m_upload.data();
    m_upload = new frmUpload(m_session.Operation(), m_app);
    m_upload->setWindowTitle(modMain::GetMessage(captionNumber));
    m_upload->setUploadText(modMain::GetMessage(labelNumber));
    m_upload->show();
}

void frmMain::HideProgress()
{
    delete m_upload.data();
}

void frmMain::InstrumentInformation(bool save)
{
    if (RefuseWhileBusy())
        return;
    if (save) {
        // The suffix box's text is the suffix, also when the box still has the focus.
        SuffixValidate();
        if (!SettingsCsv::SuffixIsSafe(m_app.FactoryRecordSuffix)) {
            platform::MessageBoxes::Show(modMain::GetMessage(5382), modMain::AppTitle(), platform::MsgIcon::Critical,
                                         platform::MsgButtons::Ok, this);
            txtSuffix->setFocus();
            return;
        }
    }
    {
        BusyGuard guard(*this);
        ShowProgress(6056, 6004);
        if (DownloadInstrument()) {
            EnableCommands();
            if (save)
                deviceUpdateLog(m_app.DetectorInstrument());
        }
        HideProgress();
    }
    ClockCheck();
}

bool frmMain::DownloadInstrument()
{
    clsInstrument& d = m_app.DetectorInstrument();
    // The read replaces whatever a master file put on the page.
    if (ReadDetector(d, [this] { ApplyGasMask(); })) {
        m_source.Read(d);
        return true;
    }
    // The object now holds part of a read: Update must wait for a whole one (or a fresh import).
    m_source.Cleared(d);
    EnableCommands();
    return false;
}

bool frmMain::ReadDetector(clsInstrument& d, const std::function<void()>& settingsRead)
{
    if (!m_link->Connected()) {
        AddInfo(modMain::GetMessage(5417), kRed);
        m_link->AddLog(modMain::GetMessage(5522, {Now()}));
        return false;
    }
    AddInfo(modMain::GetMessage(5414), kGreen);
    m_link->AddLog(modMain::GetMessage(5517, {Now()}));
    const QDateTime start = QDateTime::currentDateTime();
    if (m_link->GetInstrument(&d)) {
        d.setCommFlags(-1);
        d.setImportFlag(false);
        if (settingsRead)
            settingsRead();
        m_link->GetLatestHistory(&d);
        m_link->GetLatestBumpHistory(&d);
        ShowAdcValues(d);
        AddInfo(modMain::GetMessage(5415), kGreen);
        m_link->AddLog(modMain::GetMessage(5519, {Now(), Elapsed(start)}));
        return true;
    }
    if (m_link->Cancel()) {
        AddInfo(modMain::GetMessage(5462), kRed);
        m_link->AddLog(modMain::GetMessage(5589, {Now()}));
        return false;
    }
    // A read that fails is a failure, also when the detector answered some of it.
    AddInfo(modMain::GetMessage(5416), kRed);
    m_link->AddLog(modMain::GetMessage(5520));
    if (d.FailLine() == QLatin1String("HC,R"))
        AddInfo(modMain::GetMessage(5590), kRed);
    m_link->AddLog(modMain::GetMessage(5521, {Now(), Elapsed(start)}));
    return false;
}

bool frmMain::ReadBeforeUpdate()
{
    BusyGuard guard(*this);
    ShowProgress(6056, 6004);
    clsInstrument& d = m_app.DetectorInstrument();
    // What the user typed and the master file set, counted before the read replaces the page.
    const PageSource::Carried carried = m_source.Carry(d);
    clsInstrument fresh(clsInstrument::Variant::Config);
    bool read = ReadDetector(fresh, {});
    if (read) {
        // The gas kinds the page carries over change this detector's gas types only to kinds its channels
        // offer: judged on what the write would hold, against the detector as just read.
        clsInstrument laid = fresh;
        for (const auto* cells : {&carried.Master, &carried.Edited})
            for (const SettingCell& cell : *cells)
                if (cell.Item == SettingItem::GasInfo)
                    PageSource::CopyCell(cell, laid, d);
        if (const int g = SettingRules::FirstGasNotOffered(laid, m_app.GasTable, &fresh); g >= 0) {
            const QString gas = (laid.GasName(g).trimmed() + QLatin1Char(' ') + laid.GasUnit(g).trimmed()).trimmed();
            QStringList offered;
            for (const SettingRules::GasKind& k : SettingRules::OfferedKinds(m_app.GasTable, &fresh, g))
                offered << (k.Name + QLatin1Char(' ') + k.Unit).trimmed();
            AddInfo(modMain::GetMessage(30751, {g + 1, gas, offered.join(modMain::GetMessage(30762))}), kRed);
            read = false;
        }
    }
    if (read) {
        m_source.Read(fresh);
        m_source.LayOver(carried, fresh, d);
        d = fresh;
        m_link->setInstrument(&d);
        m_link->setStatus(uclNvif::StatusDone);
        ApplyGasMask();
        EnableCommands();
    }
    HideProgress();
    return read;
}

void frmMain::ShowAdcValues(const clsInstrument& instrument)
{
    for (const QString& line : InstrumentReport::AdcValueLines(instrument))
        AddInfo(line, kDarkGreen);
}

void frmMain::ClockCheck()
{
    if (InstrumentReport::ClockIsOff(m_app.DetectorInstrument().SysDateOffset()))
        AddInfo(modMain::GetMessage(5591), kRed);
}

void frmMain::PowerOff()
{
    if (RefuseWhileBusy())
        return;
    if (platform::MessageBoxes::Show(modMain::GetMessage(5347), modMain::GetMessage(5348), platform::MsgIcon::Question,
                                     platform::MsgButtons::YesNo, this) != platform::MsgResult::Yes)
        return;
    {
        BusyGuard guard(*this, true);
        if (!m_link->Connected()) {
            AddInfo(modMain::GetMessage(5409), kRed);
        } else {
            AddInfo(modMain::GetMessage(5406), kGreen);
            const bool acknowledged = m_link->BodyPowerOff();

            // The window starts afresh, whatever the detector said.
            clsInstrument& d = m_app.DetectorInstrument();
            d.setCommFlags(0);
            d.setImportFlag(false);
            d.ClearDatas();
            m_source.Cleared(d);
            SaveIniFile();
            InitDefaults();
            ReadIniFile();
            ::modMain::ApplyDisplayFont(this, ::modMain::DisplayFontOf(m_app.DisplayFont, QApplication::font()));
            ResetSuffix();
            m_firstActivation = true;
            Activate();
            OpenLinkPort();
            // The fresh start empties the log; the outcome stands at its top.
            if (acknowledged)
                AddInfo(modMain::GetMessage(5407), kGreen);
            else
                AddInfo(modMain::GetMessage(5409), kRed);
        }
    }
    ClockCheck();
}

void frmMain::Update()
{
    if (RefuseWhileBusy())
        return;
    // The blank page, or one left half-filled by a failed read, would overwrite the detector with nothing
    // real; a read of it or an imported master file may be written.
    if (!SettingsToWrite() || !m_link->Connected()) {
        AddInfo(modMain::GetMessage(5472), kRed);
        return;
    }
    // A page that does not rest on a read of this detector in this connection (a master loaded without a
    // read, a detector connected since the read) is read afresh first: the detector keeps its identity and
    // every value neither the master file nor the user set.
    const bool readAfresh = !m_source.ReadInThisConnection();
    if (readAfresh && !ReadBeforeUpdate())
        return;
    clsInstrument& d = m_app.DetectorInstrument();
    d.SetChangeFlags(true);
    // The identity just read is this detector's own: it is written back only when the user typed another.
    if (readAfresh) {
        d.setChange_SerialNo(m_source.Carries(SettingItem::SerialNo));
        d.setChange_DummySerial(m_source.Carries(SettingItem::DummySerial));
    }
    bool inOrder = true;
    bool autoCal = true;
    bool anyGas = false;
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        inOrder = SettingsPage::CheckAlarmOrder(d, g) && inOrder;
        autoCal = modMain::CheckAutoCalRange(m_app, g, d.AutoCalib(g)) && autoCal;
        anyGas = anyGas || d.GasEnabled(g);
    }
    const auto refuse = [this](int prompt, int title) {
        platform::MessageBoxes::Show(modMain::GetMessage(prompt), modMain::GetMessage(title),
                                     platform::MsgIcon::Critical, platform::MsgButtons::Ok, this);
    };
    if (!inOrder)
        return refuse(5361, 5362);
    if (!autoCal)
        return refuse(5380, 5381);
    if (!anyGas)
        return refuse(5365, 5366);
    if (platform::MessageBoxes::Show(modMain::GetMessage(5309), modMain::GetMessage(5310), platform::MsgIcon::Question,
                                     platform::MsgButtons::YesNo, this) != platform::MsgResult::Yes)
        return;

    bool written = false;
    {
        BusyGuard guard(*this);
        SuffixValidate();
        ShowProgress(6057, 6001);
        m_link->AddLog(modMain::GetMessage(5535, {Now()}));
        AddInfo(modMain::GetMessage(5428), kGreen);
        written = m_link->SetInstrument(&d);
        if (written) {
            deviceUpdateLog(d);
            AddInfo(modMain::GetMessage(5429), kGreen);
        } else {
            AddInfo(modMain::GetMessage(5470), kRed);
            // Which setting the detector refused, and what it took before it.
            if (const QString refusal = InstrumentReport::WriteRefusal(m_link->LastWrite()); !refusal.isEmpty())
                AddInfo(refusal, kRed);
        }
        HideProgress();
    }
    if (written) {
        platform::MessageBoxes::Show(modMain::GetMessage(5311), modMain::GetMessage(5312),
                                     platform::MsgIcon::Information, platform::MsgButtons::Ok, this);
    }
}

void frmMain::DateTimeSet()
{
    if (RefuseWhileBusy())
        return;
    if (platform::MessageBoxes::Show(modMain::GetMessage(5309), modMain::GetMessage(5310), platform::MsgIcon::Question,
                                     platform::MsgButtons::YesNo, this) != platform::MsgResult::Yes)
        return;
    bool set = false;
    {
        BusyGuard guard(*this);
        ShowProgress(6057, 6001);
        m_link->AddLog(modMain::GetMessage(5535, {Now()}));
        AddInfo(modMain::GetMessage(5428), kGreen);
        set = m_link->SetDateTime(m_clock ? m_clock() : OleDate::now());
        if (set) {
            // The detector's clock now is the PC's.
            m_app.DetectorInstrument().setSysDateOffset(OleDate(0.0));
            AddInfo(modMain::GetMessage(5429), kGreen);
        } else {
            AddInfo(modMain::GetMessage(5471), kRed);
        }
        HideProgress();
    }
    if (set) {
        platform::MessageBoxes::Show(modMain::GetMessage(5311), modMain::GetMessage(5312),
                                     platform::MsgIcon::Information, platform::MsgButtons::Ok, this);
    }
}

void frmMain::Calibration()
{
    if (RefuseWhileBusy())
        return;
    BusyGuard guard(*this);
    // The window starts and stops the live readings itself; each opening reads the detector afresh.
    frmCalibration window(m_app, m_session, *m_link, [this](const QString& text, const QColor& colour) { AddInfo(text, colour); },
                          this);
    window.exec();
}

void frmMain::deviceUpdateLog(const clsInstrument& instrument)
{
    QString error;
    if (!SettingsCsv::AppendRecord(m_app.AppFolder, m_app.FactoryRecordSuffix, instrument,
                                   QDateTime::currentDateTime(), instrument.BumpSupported(), &error))
        AddInfo(modMain::GetMessage(5473, {error}), kRed);
}

} // namespace config
