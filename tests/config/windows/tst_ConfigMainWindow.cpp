// The configuration program's main window, offscreen: its settings page and grid, and its read, write and
// power-off commands against the detector simulator on a pseudo-terminal.
#include "tests/CommaLocaleRun.h"
#include "tests/common/TypedValueCases.h"
#include "tests/common/forms/OpenCellCases.h"
#include "tests/config/core/PageSetup.h"
#include "tests/link/SimFixture.h"

#include "config/core/ConfigContext.h"
#include "config/core/ConfigSession.h"
#include "config/core/MasterFile.h"
#include "config/core/modMain.h"
#include "config/core/SettingsFile.h"
#include "config/core/SettingsPage.h"
#include "config/core/StringTable.h"
#include "config/windows/frmFsDialog.h"
#include "config/windows/frmMain.h"
#include "instrument/clsInstrument.h"
#include "link/clsSerialLog.h"
#include "link/uclNvif.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolTip>

using config::ConfigContext;
using config::frmMain;
using platform::MsgRequest;
using platform::MsgResult;
namespace P = config::SettingsPage;

namespace {

QString Text(int number, const QVariantList& args = {})
{
    return config::modMain::GetMessage(number, args);
}

// The lines of the information log; the blank lines that texts ending in a line break leave are dropped.
QStringList LogLines(const frmMain& w)
{
    return w.InfoLogText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A main window in a folder of its own; with the simulator it is connected before the test goes on.
struct Window
{
    explicit Window(MsgResult answer = MsgResult::Yes)
        : answer(answer), handler([this](const MsgRequest& r) {
              boxes << r;
              return this->answer;
          })
    {
    }

    // With portLink, the window opens a link of that name to the simulator's device, which a test can
    // point at another simulator later (another detector in the cradle).
    bool Open(bool simulator, const QStringList& controls = {}, const QString& portLink = {})
    {
        if (simulator) {
            if (!sim.StartWith(controls))
                return false;
            QString port = sim.PtyPath();
            if (!portLink.isEmpty()) {
                QFile::remove(portLink);
                if (!QFile::link(port, portLink))
                    return false;
                port = portLink;
            }
            qputenv(modAddLib::SerialPortVariable, port.toLocal8Bit());
        } else {
            qunsetenv(modAddLib::SerialPortVariable);
        }
        app.AppFolder = dir.path();
        w = std::make_unique<frmMain>(app, session);
        w->Link().setClock(&clock);
        w->Link().setTimeout(1);
        w->show();
        // Focus moves between the fields only in the active window.
        QApplication::setActiveWindow(w.get());
        return !simulator || platform::WaitFor([this] { return w->Link().Connected(); }, 5000);
    }

    // Frames the detector received after the connect, once it has reported all of them.
    QStringList Sent()
    {
        sim.Get(QStringLiteral("VP"));
        QStringList sent = sim.Received();
        sent.removeAll(QStringLiteral("RC,R,"));
        return SimFixture::WithoutIdentityChecks(sent);
    }

    QString SerialLog() const
    {
        QFile file(w->Link().LogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    platform::Grid& Grid() const { return *w->findChild<platform::Grid*>(QStringLiteral("vfgOption")); }
    QLineEdit* Field(int i) const { return w->findChild<QLineEdit*>(QStringLiteral("txtOption(%1)").arg(i)); }
    QPushButton* Button(const QString& name) const { return w->findChild<QPushButton*>(name); }
    // Types into an identity box as a user does: into the box, over all it held; the focus stays there.
    void TypeInto(int box, const QString& text)
    {
        // A command's progress window may have taken the activation; the user is back in this window.
        QApplication::setActiveWindow(w.get());
        QLineEdit* field = Field(box);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    // Types into a cell as a user does: the cell made current, its first key opens the editor, the rest goes
    // into the editor, which stays open. The editor, or null when none opened.
    QLineEdit* TypeIntoCell(int row, int col, const QString& text)
    {
        platform::Grid& grid = Grid();
        grid.setRow(row);
        grid.setCol(col);
        QApplication::setActiveWindow(w.get());
        grid.View()->setFocus();
        QTest::keyClick(grid.View(), text.at(0).toLatin1());
        QLineEdit* editor = nullptr;
        for (QLineEdit* line : grid.findChildren<QLineEdit*>()) {
            if (line->isVisible())
                editor = line;
        }
        if (editor)
            QTest::keyClicks(editor, text.mid(1));
        return editor;
    }
    // The page as a whole read leaves it, set up directly: it stands for a detector, and takes edits.
    void PageStandsForADetector()
    {
        config::PageSetup::Read(w->Controller());
        w->ShowSettings();
        w->EnableCommands();
    }
    // Toggles the enable box of a gas as a click would.
    void ToggleGas(int gas)
    {
        Grid().setRow(P::kFirstGasRow + gas);
        Grid().setCol(P::ColEnable);
        Grid().EditCell();
    }

    QTemporaryDir dir;
    ConfigContext app;
    config::ConfigSession session;
    SimFixture sim;
    MsgResult answer;
    QList<MsgRequest> boxes;
    platform::ScopedMessageBoxHandler handler;
    PacedClock clock; // before the window: its link goes first
    std::unique_ptr<frmMain> w;
};

// The settings of a detector that Update accepts: the simulator's, with oxygen alarming low ("L-LL") and
// an oxygen auto-calibration value below its warning level.
const QStringList kWritable{QStringLiteral("set AT 1"), QStringLiteral("set SA    50, 12.0, 25.0,   50")};

} // namespace

class tst_ConfigMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        platform::SetLanguage(platform::Language::English);
        config::UseStringTables();
    }
    void init()
    {
        // Every text this program shows, also in the dialogs it shares with the logger, is in its tables.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("String table .*no text")));
    }
    void firstActivationOpensTheBlankPage()
    {
        Window t;
        QVERIFY(t.Open(false));
        const clsInstrument& d = t.w->Detector();
        QVERIFY(d.ImportFlag());
        QVERIFY(d.Change_UserID() && d.Change_Warn(0));
        QVERIFY(!t.w->Master().ImportFlag());
        QCOMPARE(t.w->Link().status(), qint32(uclNvif::StatusDone));
        // Commands that need a detector wait for one; the blank page stands for no detector and takes no edits
        // until a read or a master file fills it.
        for (const char* name : {"cmdDown(1)", "cmdDown(5)", "cmdDown(4)", "cmdOption(0)", "cmdOption(1)"})
            QVERIFY2(!t.w->findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
        QVERIFY(!t.Field(2)->isEnabled());
        t.TypeInto(2, QStringLiteral("ABC"));
        QCOMPARE(t.Field(2)->text(), QString(16, u'-'));
        QVERIFY(!t.TypeIntoCell(P::kFirstGasRow + 2, P::ColWarning, QStringLiteral("12")));
        QVERIFY(t.w->findChild<QWidget*>(QStringLiteral("cmdImportSetting"))->isEnabled());
        QVERIFY(!t.w->findChild<QWidget*>(QStringLiteral("cmdCompareMaster"))->isEnabled());
        for (const char* name : {"cmdDown(2)", "cmdFRAMDump", "cmdOption(3)"})
            QVERIFY2(t.w->findChild<QWidget*>(QLatin1String(name))->isHidden(), name);
        QCOMPARE(t.Field(2)->text(), QString(16, u'-'));
        QVERIFY(t.SerialLog().contains(Text(5541, {QString()}).trimmed()));
    }

    void emptyPageWithoutDetector()
    {
        Window t;
        QVERIFY(t.Open(false));
        t.w->Link().setStatus(uclNvif::StatusIdle);
        t.w->ShowSettings();
        platform::Grid& grid = t.Grid();
        QCOMPARE(grid.TextMatrix(2, 0), QStringLiteral("CH4(100%LEL)"));
        QCOMPARE(grid.TextMatrix(3, 0), QStringLiteral("OXY(40.0VOL%)"));
        for (int row = 2; row < 6; ++row) {
            QCOMPARE(grid.CellChecked(row, P::ColEnable), platform::GridCheck::None);
            for (int col = 1; col < 7; ++col) {
                QCOMPARE(grid.CellBackColor(row, col), grid.BackColorFixed());
                grid.setRow(row);
                grid.setCol(col);
                QVERIFY(!grid.EditCell());
            }
        }
        QCOMPARE(t.w->findChild<QComboBox*>(QStringLiteral("cmbInterval"))->currentText(), QStringLiteral("300"));
        QCOMPARE(t.Field(0)->text(), QString());
        QCOMPARE(t.w->findChild<QLabel*>(QStringLiteral("lblInst(7)"))->text(), QString());
        // The merged caption stands over the four alarm-point columns.
        QCOMPARE(grid.MergedRange(0, 3), QRect(2, 0, 4, 1));
    }

    void intervalNotInTheListBecomes300()
    {
        Window t;
        QVERIFY(t.Open(false));
        config::PageSetup::Page(t.w->Controller()).setIntervals(120);
        t.w->ShowSettings();
        QCOMPARE(t.w->findChild<QComboBox*>(QStringLiteral("cmbInterval"))->currentText(), QStringLiteral("300"));
        QCOMPARE(t.w->Detector().Intervals(), qint16(300));
    }

    void lockedGasStaysEnabled()
    {
        Window t;
        QVERIFY(t.Open(false));
        config::modMain::SetGasDefaults(config::PageSetup::Page(t.w->Controller()), t.app.GasTable, 0, 0);
        t.app.GasLocked[0] = true;
        t.w->ShowSettings();
        // The box of a locked gas is read-only; a toggle that gets there anyway is turned back.
        QCOMPARE(t.Grid().CellBackColor(2, P::ColEnable), t.Grid().BackColorFixed());
        t.Grid().setCellBackColor(2, P::ColEnable, QColor());
        t.ToggleGas(0);
        QCOMPARE(t.boxes.size(), 1);
        QCOMPARE(t.boxes[0].text, Text(5331));
        QCOMPARE(t.Grid().CellChecked(2, P::ColEnable), platform::GridCheck::Checked);
        QVERIFY(t.w->Detector().GasEnabled(0));
    }

    void disablingAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps the gas") << false;
        QTest::newRow("Yes disables it") << true;
    }

    void disablingAsksFirst()
    {
        QFETCH(bool, yes);
        Window t(yes ? MsgResult::Yes : MsgResult::No);
        QVERIFY(t.Open(false));
        config::modMain::SetGasDefaults(config::PageSetup::Page(t.w->Controller()), t.app.GasTable, 3, 0);
        t.PageStandsForADetector();
        t.ToggleGas(3);
        QCOMPARE(t.boxes.size(), 1);
        QCOMPARE(t.boxes[0].text, Text(5335));
        QCOMPARE(t.boxes[0].buttons, platform::MsgButtons::YesNo);
        const clsInstrument& d = t.w->Detector();
        QCOMPARE(d.GasEnabled(3), !yes);
        QCOMPARE(t.Grid().CellChecked(5, P::ColEnable), yes ? platform::GridCheck::Unchecked : platform::GridCheck::Checked);
        QCOMPARE(t.Grid().TextMatrix(5, P::ColWarning), yes ? QStringLiteral("-----") : QStringLiteral("25"));
        QCOMPARE(d.AutoCalib(3), yes ? -101.0f : 50.0f);
    }

    void gasChoice_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("OK with oxygen") << true;
        QTest::newRow("Cancel") << false;
    }

    void gasChoice()
    {
        QFETCH(bool, chosen);
        Window t;
        QVERIFY(t.Open(false));
        clsInstrument& d = config::PageSetup::Page(t.w->Controller());
        d.setAlarmO2(1);
        t.PageStandsForADetector();
        QVERIFY(!d.GasEnabled(1));
        int offered = -1;
        t.w->setGasChoice([&](int channel, const GasTable&) -> std::optional<int> {
            offered = channel;
            return chosen ? std::optional<int>(0) : std::nullopt;
        });
        t.ToggleGas(1);
        QCOMPARE(offered, 1);
        QVERIFY(t.boxes.isEmpty());
        QCOMPARE(d.GasEnabled(1), chosen);
        QCOMPARE(t.Grid().CellChecked(3, P::ColEnable),
                 chosen ? platform::GridCheck::Checked : platform::GridCheck::Unchecked);
        QCOMPARE(d.AlarmO2(), chosen ? qint16(0) : qint16(1));
        QCOMPARE(d.OverScale(1), chosen ? qint16(1) : qint16(0));
        QCOMPARE(t.app.AutoCalValues[1], chosen ? 12.0f : t.app.DefaultSettings.AutoCalib(1));
        QCOMPARE(t.Grid().TextMatrix(3, 0), chosen ? QStringLiteral("OXY(40.0VOL%)") : QStringLiteral("----(---)"));
    }

    void editedValueIsStoredAsTyped()
    {
        Window t;
        QVERIFY(t.Open(false));
        clsInstrument& d = config::PageSetup::Page(t.w->Controller());
        config::modMain::SetGasDefaults(d, t.app.GasTable, 2, 0);
        t.PageStandsForADetector();
        platform::Grid& grid = t.Grid();
        grid.setRow(4);
        grid.setCol(P::ColWarning);
        QVERIFY(grid.EditCell());
        grid.setEditText(QStringLiteral("12.5"));
        QVERIFY(grid.FinishEditing());
        QCOMPARE(d.Warning(2), 12.5f);
        QCOMPARE(grid.TextMatrix(4, P::ColWarning), QStringLiteral("12.5"));
        // Above the alarm level: refused, the editor open with the text, nothing stored.
        QVERIFY(grid.EditCell());
        grid.setEditText(QStringLiteral("35"));
        QVERIFY(!grid.FinishEditing());
        QVERIFY(grid.IsEditing());
        QCOMPARE(grid.EditText(), QStringLiteral("35"));
        grid.CancelEditing();
        QCOMPARE(d.Warning(2), 12.5f);
        // A pair that came out of order is shown red; a warning typed in order mends it.
        d.setWarning(2, 35.0f);
        t.w->ShowSettings();
        QCOMPARE(grid.CellBackColor(4, P::ColWarning), QColor(255, 0, 0));
        QVERIFY(grid.EditCell());
        grid.setEditText(QStringLiteral("15"));
        QVERIFY(grid.FinishEditing());
        QCOMPARE(d.Warning(2), 15.0f);
        QCOMPARE(grid.CellBackColor(4, P::ColWarning), QColor());
        QVERIFY(grid.EditCell());
        grid.setEditText(QStringLiteral("abc"));
        QVERIFY(!grid.FinishEditing());
        grid.CancelEditing();
        QCOMPARE(d.Warning(2), 15.0f);
        // STEL and TWA of the first two gases cannot be edited.
        grid.setRow(3);
        grid.setCol(P::ColStel);
        QVERIFY(!grid.EditCell());
    }

    void identityFieldFilter()
    {
        Window t;
        QVERIFY(t.Open(false));
        t.PageStandsForADetector();
        QLineEdit* user = t.Field(2);
        user->setFocus();
        user->clear();
        QTest::keyClicks(user, QStringLiteral("ab.c_1"));
        QCOMPARE(user->text(), QStringLiteral("ABC1"));
        // Each refused key is said, with the field and what it takes.
        const auto refusals = [&t] {
            return LogLines(*t.w).filter(QStringLiteral("the detector takes letters A-Z")).size();
        };
        QCOMPARE(refusals(), 2);
        QVERIFY(LogLines(*t.w).last().startsWith(Text(5211) + QStringLiteral(": \"ABC_\"")));
        QLineEdit* station = t.Field(1);
        station->setText(QString(16, u'S'));
        station->setCursorPosition(16);
        QTest::keyClick(station, Qt::Key_X);
        QCOMPARE(station->text(), QString(16, u'S'));
        // Leaving a field stores what it holds; a pasted text the filter refuses gives the stored one back.
        t.Field(0)->setFocus();
        QCOMPARE(t.w->Detector().UserID(), QStringLiteral("ABC1"));
        t.Field(0)->insert(QStringLiteral("bad,text"));
        user->setFocus();
        QCOMPARE(t.Field(0)->text(), t.w->Detector().SerialNo());
        QCOMPARE(refusals(), 4); // the two keys, the 17th character of the station ID, the pasted text
    }

    // The A/D list's heading is one text in both languages; the lines around it are the program's own. Its
    // values show the decimal separator the grids show (a comma in a German session).
    void readLogsItsSteps_data()
    {
        QTest::addColumn<bool>("japanese");
        if (commarun::Active()) {
            QTest::newRow("German") << false;
            return;
        }
        QTest::newRow("English") << false;
        QTest::newRow("Japanese") << true;
    }

    void readLogsItsSteps()
    {
        QFETCH(bool, japanese);
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        const auto english = qScopeGuard([] { platform::SetLanguage(platform::Language::English); });
        Window t;
        QVERIFY2(t.Open(true), qPrintable(t.sim.PtyPath()));
        t.w->cmdDown_Click(1);
        const QStringList lines = LogLines(*t.w);
        const qsizetype start = lines.indexOf(Text(5414));
        const qsizetype adc = lines.indexOf(QStringLiteral("Nivora Analog to Digital Converter Values List"));
        const qsizetype done = lines.indexOf(Text(5415).trimmed());
        QVERIFY2(start >= 0 && adc > start && done == adc + 9, qPrintable(lines.join(u'|')));
        QCOMPARE(lines[adc + 1], QStringLiteral("ch0 HC  AMP(L)\t: ") + commarun::Shown(QStringLiteral("0.256V")));
        const QString separator = commarun::Shown(QStringLiteral("."));
        const QRegularExpression value(QStringLiteral("\t: -?\\d+") + QRegularExpression::escape(separator) +
                                       QStringLiteral("\\d{3}V$"));
        for (qsizetype i = adc + 1; i < done; ++i)
            QVERIFY2(lines[i].contains(value), qPrintable(lines[i]));
        const clsInstrument& d = t.w->Detector();
        QVERIFY(d.CommFlags() != 0 && !d.ImportFlag());
        QVERIFY(t.w->DetectorRead());
        QCOMPARE(t.Field(2)->text(), QStringLiteral("USER-A"));
        QVERIFY(t.w->findChild<QWidget*>(QStringLiteral("cmdOption(0)"))->isEnabled());
        QVERIFY(t.SerialLog().contains(QLatin1String("---Instrument Download Finished---")));
        // The simulator's clock is months behind the PC's.
        QCOMPARE(lines.count(Text(5591)), 1);
        QVERIFY(!QFile::exists(QDir(t.dir.path()).filePath(QStringLiteral("Nivora_Setting.csv"))));
    }

    // A read that fails at the detector's clock: 5590 follows its failure line only when the clock reply came
    // with a date that is no date. A clock read the detector refused or left unanswered says nothing of a date;
    // one stopped at it by the identity check (the cradle empty, then another detector) says what happened.
    void clockReadFails_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<int>("told"); // the red line right after the failure line (0: none)
        QTest::newRow("a date that is no date") << "set HC 241345093000" << false << 5590;
        QTest::newRow("a date that is no date, Japanese") << "set HC 241345093000" << true << 5590;
        QTest::newRow("refused") << "refuse HC,R" << false << 0;
        QTest::newRow("the cradle empty at HC,R, then another detector")
            << "detector B at HC,R gap 1" << false << 31110;
        QTest::newRow("the cradle empty at HC,R, then another detector, Japanese")
            << "detector B at HC,R gap 1" << true << 31110;
        QTest::newRow("no answer from HC,R on") << "mute HC,R" << false << 0;
    }

    void clockReadFails()
    {
        QFETCH(QString, control);
        QFETCH(bool, japanese);
        QFETCH(int, told);
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        const auto english = qScopeGuard([] { platform::SetLanguage(platform::Language::English); });
        Window t;
        QVERIFY(t.Open(true, {control}));
        t.w->cmdDown_Click(5);
        const QStringList lines = LogLines(*t.w);
        const qsizetype failed = lines.indexOf(Text(5416).trimmed());
        QVERIFY2(failed >= 0, qPrintable(lines.join(u'|')));
        if (told != 0) {
            const QString lead = Text(told, {QStringLiteral("\x01"), QStringLiteral("\x01")}).section(u'\x01', 0, 0);
            QVERIFY2(lines.value(failed + 1).startsWith(lead), qPrintable(lines.join(u'|')));
        }
        QCOMPARE(lines.count(Text(5590)), told == 5590 ? 1 : 0);
        QVERIFY(!lines.contains(Text(5415).trimmed()));
        QVERIFY(!t.w->DetectorRead());
        QVERIFY(!t.w->findChild<QWidget*>(QStringLiteral("cmdOption(0)"))->isEnabled());
        QVERIFY(!QFile::exists(QDir(t.dir.path()).filePath(QStringLiteral("Nivora_Setting.csv"))));
        QVERIFY(t.SerialLog().contains(QLatin1String("---Instrument Download Fail Line---")));
    }

    void getAndSaveRecordsTheRead()
    {
        Window t;
        QVERIFY(t.Open(true));
        t.w->findChild<QLineEdit*>(QStringLiteral("txtSuffix"))->setText(QStringLiteral("_L1"));
        t.w->cmdDown_Click(5);
        QCOMPARE(t.app.FactoryRecordSuffix, QStringLiteral("_L1"));
        QFile csv(QDir(t.dir.path()).filePath(QStringLiteral("Nivora_Setting_L1.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[1].contains(",NV2403150001,DUMMY-0001,STATION-7,USER-A,"));
    }

    // The suffix box takes what the settings file reads back (U+FFFD typed, a noncharacter from the input
    // method) and refuses, with the rule told, what it cannot keep (a line break or a control character
    // pasted, DEL, a C1 control): the box shows the suffix again and the suffix stays.
    void suffixBoxTakesWhatReadsBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("how"); // 0 typed, 1 from the input method, 2 pasted
        QTest::addColumn<bool>("taken");
        QTest::newRow("replacement character typed") << QStringLiteral("_\uFFFD") << 0 << true;
        QTest::newRow("noncharacter from the input method") << QStringLiteral("\uFDD0\uFFFE") << 1 << true;
        QTest::newRow("kanji from the input method") << QString::fromUtf8("_工場") << 1 << true;
        QTest::newRow("line break pasted") << QStringLiteral("a\nb") << 2 << false;
        QTest::newRow("control character pasted") << QStringLiteral("a\u0001") << 2 << false;
        // DEL and the C1 controls too: the settings file's reader takes them for damage.
        QTest::newRow("DEL pasted") << QStringLiteral("a\u007F") << 2 << false;
        QTest::newRow("CSI (U+009B) from the input method") << QStringLiteral("\u009B2J") << 1 << false;
    }
    void suffixBoxTakesWhatReadsBack()
    {
        QFETCH(QString, text);
        QFETCH(int, how);
        QFETCH(bool, taken);
        Window t;
        QVERIFY(t.Open(true));
        t.app.FactoryRecordSuffix = QStringLiteral("_old");
        auto* box = t.w->findChild<QLineEdit*>(QStringLiteral("txtSuffix"));
        box->setText(t.app.FactoryRecordSuffix);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (how == 0) {
            // Keys whose text no ASCII key gives, as a keyboard layout sends them.
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        } else if (how == 1) {
            QInputMethodEvent commit(QString(), {});
            commit.setCommitString(text);
            QApplication::sendEvent(box, &commit);
        } else {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(box->text(), text);
        QTest::keyClick(box, Qt::Key_Return);
        if (!taken) {
            QCOMPARE(t.boxes.size(), 1);
            QCOMPARE(t.boxes[0].text, Text(31300));
            QCOMPARE(box->text(), QStringLiteral("_old"));
            QCOMPARE(t.app.FactoryRecordSuffix, QStringLiteral("_old"));
            return;
        }
        QVERIFY(t.boxes.isEmpty());
        QCOMPARE(t.app.FactoryRecordSuffix, text);
        // Written at exit and read at the next start.
        QVERIFY(config::modMain::WriteSettingsFile(t.dir.path(), t.app));
        ConfigContext next;
        QCOMPARE(config::modMain::ReadSettingsFile(t.dir.path(), next), config::modMain::ReadResult::Read);
        QCOMPARE(next.FactoryRecordSuffix, text);
    }

    // Get & Save takes the box's text while the box still has the focus: a text the settings file cannot
    // keep is refused there too, and nothing is asked of the detector.
    void getAndSaveRefusesASuffixTheFileCannotKeep()
    {
        Window t;
        QVERIFY(t.Open(true));
        t.w->findChild<QLineEdit*>(QStringLiteral("txtSuffix"))->setText(QString(QChar(0xD800)));
        t.w->cmdDown_Click(5);
        QCOMPARE(t.boxes.size(), 1);
        QCOMPARE(t.boxes[0].text, Text(31300));
        QVERIFY(t.Sent().isEmpty());
        QCOMPARE(t.app.FactoryRecordSuffix, QString());
    }

    void getAndSaveRefusesABadSuffix()
    {
        Window t;
        QVERIFY(t.Open(true));
        t.w->findChild<QLineEdit*>(QStringLiteral("txtSuffix"))->setText(QStringLiteral("A:B"));
        t.w->cmdDown_Click(5);
        QCOMPARE(t.boxes.size(), 1);
        QCOMPARE(t.boxes[0].text, Text(5382));
        QCOMPARE(t.boxes[0].icon, platform::MsgIcon::Critical);
        QVERIFY(t.Sent().isEmpty());
        QVERIFY(!LogLines(*t.w).contains(Text(5414)));
    }

    void updateIsRefusedBeforeARead()
    {
        Window t;
        QVERIFY(t.Open(true, kWritable));
        QVERIFY(!t.w->findChild<QWidget*>(QStringLiteral("cmdOption(0)"))->isEnabled());
        t.w->cmdOption_Click(0);
        QVERIFY(t.boxes.isEmpty());
        QVERIFY(LogLines(*t.w).contains(Text(5472)));
        QVERIFY(t.Sent().isEmpty());
    }

    void updateWritesEverySetting()
    {
        Window t;
        QVERIFY(t.Open(true, kWritable));
        t.w->cmdDown_Click(1);
        QVERIFY(t.w->DetectorRead());
        const qsizetype reads = t.Sent().size();
        t.boxes.clear();
        t.w->cmdOption_Click(0);
        const QStringList golden = {
            "XZ,W,USER-A          ",
            "XS,W,STATION-7       ",
            "GJ,W,HC    100    1%LEL,OXY  25.0  0.1VOL%,H2S 100.0  0.1ppm ,CO    500    1ppm ",
            "AP,W,1",
            "SD,W,1",
            "SC,W,005A",
            "SM,W,1",
            "BV,W,1",
            "BJ,W,1",
            "BK,W,001E",
            "BL,W,0",
            "XW,W,0",
            "XT,W,000A",
            "AT,W,1",
            "A1,W,   10, 19.5, 10.0,   25",
            "A2,W,   50, 18.0, 15.0,   50",
            "SA,W,   50, 12.0, 25.0,   50",
            "AS,W,*****,*****,  5.0,  200",
            "AW,W,*****,*****,  1.0,   25",
            "XP,W,003C",
            "UJ,W,0",
            "SJ,W,1",
            "SG,W,0",
            "MP,W,0,",
            "BU,W,2,3,1,0",
            "DW,W,",
        };
        QCOMPARE(t.Sent().mid(reads), golden);
        // Confirmation, then the closing box.
        QCOMPARE(t.boxes.size(), 2);
        QCOMPARE(t.boxes[0].text, Text(5309));
        QCOMPARE(t.boxes[1].text, Text(5311));
        const QStringList lines = LogLines(*t.w);
        QVERIFY(lines.indexOf(Text(5429).trimmed()) > lines.indexOf(Text(5428)));
        QVERIFY(QFile::exists(QDir(t.dir.path()).filePath(QStringLiteral("Nivora_Setting.csv"))));
        QVERIFY(t.SerialLog().contains(QLatin1String("---Instrument Upload Start Sequence---")));
    }

    void updateChecksComeFirst_data()
    {
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<int>("prompt");
        const QString airCal = QStringLiteral("set SA    50, 20.9, 25.0,   50");
        QTest::newRow("oxygen in H-L order with a falling pair, and a bad auto-cal")
            << QStringList{QStringLiteral("set AT 0"), airCal} << 5361;
        QTest::newRow("oxygen auto-cal above its warning") << QStringList{QStringLiteral("set AT 1"), airCal} << 5380;
        QTest::newRow("no gas")
            << QStringList{QStringLiteral("set AT 1"), QStringLiteral("set SA *****,*****,*****,*****"),
                           QStringLiteral("set GJ ******************,******************,******************,"
                                          "******************")}
            << 5365;
    }

    void updateChecksComeFirst()
    {
        QFETCH(QStringList, controls);
        QFETCH(int, prompt);
        Window t;
        QVERIFY(t.Open(true, controls));
        t.w->cmdDown_Click(1);
        const qsizetype reads = t.Sent().size();
        t.boxes.clear();
        t.w->cmdOption_Click(0);
        QCOMPARE(t.boxes.size(), 1);
        QCOMPARE(t.boxes[0].text, Text(prompt));
        QCOMPARE(t.boxes[0].icon, platform::MsgIcon::Critical);
        QCOMPARE(t.Sent().size(), reads);
        QVERIFY(t.w->Detector().Change_UserID());
    }

    void refusedWriteIsAFailure()
    {
        Window t;
        QVERIFY(t.Open(true, kWritable));
        t.w->cmdDown_Click(1);
        QVERIFY(t.sim.Control(QStringLiteral("refuse GJ,W")));
        t.boxes.clear();
        t.w->cmdOption_Click(0);
        const QStringList lines = LogLines(*t.w);
        QVERIFY2(lines.contains(Text(5470).trimmed()), qPrintable(lines.join(u'|')));
        QVERIFY(!lines.contains(Text(5429).trimmed()));
        // The confirmation, then a box that names the refused setting as the log does.
        QCOMPARE(t.boxes.size(), 2);
        QCOMPARE(t.boxes[1].icon, platform::MsgIcon::Critical);
        QVERIFY2(t.boxes[1].text.contains(QLatin1String("(GJ,W)")) && lines.contains(t.boxes[1].text),
                 qPrintable(t.boxes[1].text));
        QVERIFY(!QFile::exists(QDir(t.dir.path()).filePath(QStringLiteral("Nivora_Setting.csv"))));
    }

    // The sample detector of --simulated (its identity as the sample gives it) is one the page accepts:
    // Read, Update with nothing changed, Store and Compare all succeed.
    void sampleDetectorRoundTrip()
    {
        Window t;
        QVERIFY(t.Open(true, {QStringLiteral("set IN NV2403150001"), QStringLiteral("set XS TANK-FARM-2"),
                              QStringLiteral("set XZ K-SATO")}));
        QString chosen;
        platform::ScopedFileDialogHandler dialogs([&chosen](const platform::FileDialogRequest&) { return chosen; });
        t.w->cmdDown_Click(1);
        QVERIFY(t.w->DetectorRead());
        t.boxes.clear();
        t.w->cmdOption_Click(0);
        QCOMPARE(t.boxes.size(), 2);
        QCOMPARE(t.boxes[1].text, Text(5311));
        chosen = t.dir.filePath(QStringLiteral("sample.seq"));
        t.w->cmdExportSetting_Click();
        t.w->cmdImportSetting_Click();
        const QStringList afterImport = LogLines(*t.w);
        QVERIFY2(!afterImport.last().startsWith(Text(5475, {QString()})), qPrintable(afterImport.last()));
        t.w->cmdDown_Click(1);
        t.w->cmdCompareMaster_Click();
        QCOMPARE(LogLines(*t.w).last(), QStringLiteral(" Compare MASTER OK"));
    }

    // A detector that refuses the third write frame: the log names that setting and the ones written before.
    void refusedWriteNamesTheSetting()
    {
        Window t;
        QVERIFY(t.Open(true));
        t.w->cmdDown_Click(1);
        QVERIFY(t.sim.Control(QStringLiteral("refuse write 3")));
        // Another serial number typed: written after the user and station IDs (the read's own is never sent).
        t.TypeInto(0, QStringLiteral("NV2403150009"));
        t.Field(1)->setFocus();
        const qsizetype reads = t.Sent().size();
        t.w->cmdOption_Click(0);
        // User ID, station ID, then the serial number, which the detector refuses; nothing after it.
        const QStringList sent = t.Sent().mid(reads);
        QVERIFY2(sent.size() >= 3 && sent[0].startsWith(QLatin1String("XZ,W,")) &&
                     sent[1].startsWith(QLatin1String("XS,W,")) && sent.mid(2).filter(QStringLiteral("IN,W,")) == sent.mid(2),
                 qPrintable(sent.join(u'|')));
        const QStringList lines = LogLines(*t.w);
        const QString named = Text(30760, {Text(5608), QStringLiteral("IN,W"),
                                           Text(5610) + QStringLiteral(" (XZ,W), ") + Text(5609) + QStringLiteral(" (XS,W)")});
        QVERIFY2(lines.contains(named), qPrintable(lines.join(u'|')));
        QCOMPARE(lines.indexOf(named), lines.indexOf(Text(5470).trimmed()) + 1);
    }

    // The identity boxes take paste, select-all and the usual editing keys; the filter applies to what is
    // inserted, whole.
    void identityBoxesTakePaste()
    {
        Window t;
        QVERIFY(t.Open(false));
        t.PageStandsForADetector();
        QLineEdit* user = t.Field(2);
        user->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("k-sato 7"));
        QTest::keyClick(user, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(user, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(user->text(), QStringLiteral("K-SATO 7"));
        QTest::keyClick(user, Qt::Key_Home);
        QTest::keyClick(user, Qt::Key_Delete);
        QTest::keyClick(user, Qt::Key_End);
        QTest::keyClick(user, Qt::Key_Backspace);
        QCOMPARE(user->text(), QStringLiteral("-SATO "));
        // A pasted text the detector cannot take is refused whole and said; the box keeps its text.
        QGuiApplication::clipboard()->setText(QStringLiteral("K.SATO"));
        QTest::keyClick(user, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(user, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(user->text(), QStringLiteral("-SATO "));
        QVERIFY(LogLines(*t.w).last().startsWith(Text(5211) + QStringLiteral(": \"K.SATO\"")));
        t.Field(1)->setFocus();
        QCOMPARE(t.w->Detector().UserID(), QStringLiteral("-SATO"));
    }

    // What the user types into an identity box is what the detector and the master file get, typed in lower
    // case (the box shows capitals) or in capitals, with the box left first or not: Tab, then the button; the
    // button clicked while the box has the focus; the button pressed with the focus left in the box (as a
    // platform whose buttons take no focus does).
    void typedIdentityIsWritten_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how"); // "tab", "click" or "press"
        QTest::addColumn<QString>("command"); // "cmdOption(0)" (Update) or "cmdExportSetting" (Store local file)
        for (const int box : {1, 2}) {
            const QString id = box == 1 ? QStringLiteral("only-s") : QStringLiteral("only-u");
            for (const QString& typed : {id, id.toUpper()}) {
                for (const char* how : {"tab", "click", "press"}) {
                    for (const char* command : {"cmdOption(0)", "cmdExportSetting"})
                        QTest::addRow("%s %s, %s %s", box == 1 ? "station ID" : "user ID", qPrintable(typed), how,
                                      command)
                            << box << typed << QString::fromLatin1(how) << QString::fromLatin1(command);
                }
            }
        }
    }

    void typedIdentityIsWritten()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QString, command);
        Window t;
        QVERIFY(t.Open(true, kWritable));
        t.w->cmdDown_Click(1);
        QVERIFY(t.w->DetectorRead());
        const qsizetype reads = t.Sent().size();
        const QString master = t.dir.filePath(QStringLiteral("typed.seq"));
        platform::ScopedFileDialogHandler dialogs([&](const platform::FileDialogRequest&) { return master; });
        t.boxes.clear();

        t.TypeInto(box, typed);
        QLineEdit* field = t.Field(box);
        QCOMPARE(field->text(), typed.toUpper());
        QVERIFY(field->hasFocus());
        QPushButton* button = t.Button(command);
        if (how == QLatin1String("tab")) {
            QTest::keyClick(field, Qt::Key_Tab);
            QVERIFY(!field->hasFocus());
        }
        if (how == QLatin1String("press"))
            button->click();
        else
            QTest::mouseClick(button, Qt::LeftButton);

        const QString head = box == 1 ? QStringLiteral("XS") : QStringLiteral("XZ");
        const QString frame = QStringLiteral("%1,W,%2").arg(head, typed.toUpper().leftJustified(16));
        if (command == QLatin1String("cmdOption(0)")) {
            QVERIFY2(t.Sent().mid(reads).contains(frame), qPrintable(t.Sent().mid(reads).join(u'|')));
            QCOMPARE(t.sim.Get(head).trimmed(), typed.toUpper());
            QCOMPARE(t.boxes.last().text, Text(5311));
        } else {
            QVERIFY(t.Sent().mid(reads).isEmpty());
            QFile file(master);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = file.readAll().split('\n');
            QCOMPARE(QString::fromLatin1(lines.value(box == 1 ? 1 : 0).trimmed()), frame + QLatin1Char(','));
        }
        QCOMPARE(field->text(), typed.toUpper());
    }

    // The function-settings dialog opened after typing sees the typed ID, and the page shows it after the
    // dialog, whether the box was left before the click or not; Update then writes it.
    void factorySettingKeepsTheTypedIdentity_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("clicked") << true;
        QTest::newRow("pressed with the focus in the box") << false;
    }

    void factorySettingKeepsTheTypedIdentity()
    {
        QFETCH(bool, click);
        Window t;
        QVERIFY(t.Open(true, kWritable));
        t.w->cmdDown_Click(1);
        t.TypeInto(2, QStringLiteral("only-u"));
        QString seen;
        QTimer::singleShot(0, this, [&] {
            if (auto* dialog = qobject_cast<config::frmFsDialog*>(QApplication::activeModalWidget())) {
                seen = dialog->Instrument()->UserID();
                dialog->reject();
            }
        });
        QPushButton* factory = t.Button(QStringLiteral("cmdFactorySetting"));
        if (click)
            QTest::mouseClick(factory, Qt::LeftButton);
        else
            factory->click();
        QCOMPARE(seen, QStringLiteral("ONLY-U"));
        QCOMPARE(t.Field(2)->text(), QStringLiteral("ONLY-U"));
        QTest::mouseClick(t.Button(QStringLiteral("cmdOption(0)")), Qt::LeftButton);
        QVERIFY2(t.Sent().contains(QStringLiteral("XZ,W,ONLY-U          ")), qPrintable(t.Sent().join(u'|')));
    }

    // Detail Settings' whole-number rows typed key by key, each as its own text, then OK and Update: a row
    // takes its text where it reads as a whole number in its range and Update writes that number; a refused
    // text is named and dropped, and Update writes what the detector held. Never a number with a key dropped.
    void detailSettingsWriteWhatWasTyped_data() { TypedWholeRows(); }
    void detailSettingsWriteWhatWasTyped()
    {
        QFETCH(int, row);
        if (row < 0) {
            QVERIFY(RerunTyped(TypedWholeCases(), row));
            return;
        }
        const TypedWholeCase& c = TypedWholeCases()[size_t(row)];
        const QString typed = QString::fromLatin1(c.Typed);
        Window t;
        QVERIFY(t.Open(true, kWritable));
        t.w->cmdDown_Click(1);
        QVERIFY(t.w->DetectorRead() && t.w->Detector().BumpSupported());
        struct Cell
        {
            int Row, Low, High;
            qint16 (clsInstrument::*Held)() const;
            const char* Frame;
        };
        const Cell cells[] = {{3, 1, 365, &clsInstrument::CalLimit, "SC,W,"},
                              {7, 0, 60, &clsInstrument::LcdBackLight, "XT,W,"},
                              {14, 0, 30, &clsInstrument::BumpLimit, "BK,W,"}};
        QStringList expected;
        for (const Cell& cell : cells) {
            const WholeOutcome outcome = OutcomeIn(c, cell.Low, cell.High);
            const int value = outcome.Taken ? outcome.Value : (t.w->Detector().*cell.Held)();
            expected << QString::fromLatin1(cell.Frame) +
                            QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
        }
        QStringList refusals;
        QStringList problems;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<config::frmFsDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                problems << QStringLiteral("no dialog");
                return;
            }
            platform::Grid& g = *dialog->DataGrid();
            for (const Cell& cell : cells) {
                g.setRow(cell.Row);
                g.setCol(1);
                QApplication::setActiveWindow(dialog);
                g.View()->setFocus();
                QTest::keyClicks(g.View(), typed.left(1));
                QLineEdit* line = nullptr;
                for (QLineEdit* l : g.findChildren<QLineEdit*>()) {
                    if (!l->isHidden())
                        line = l;
                }
                if (!line) {
                    problems << QStringLiteral("no editor in row %1").arg(cell.Row);
                    continue;
                }
                QTest::keyClicks(line, typed.mid(1));
                if (line->text() != typed)
                    problems << QStringLiteral("row %1 shows %2").arg(cell.Row).arg(line->text());
                QTest::keyClick(line, Qt::Key_Return);
                if (g.IsEditing()) {
                    refusals << g.EditRefusal();
                    QTest::keyClick(line, Qt::Key_Escape);
                }
            }
            dialog->Ok();
        });
        QTest::mouseClick(t.Button(QStringLiteral("cmdFactorySetting")), Qt::LeftButton);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'|')));
        for (const QString& why : refusals)
            QVERIFY2(NamesTyped(why, c), qPrintable(why));
        const qsizetype reads = t.Sent().size();
        t.boxes.clear();
        QTest::mouseClick(t.Button(QStringLiteral("cmdOption(0)")), Qt::LeftButton);
        const QStringList sent = t.Sent().mid(reads);
        for (const QString& frame : expected)
            QVERIFY2(sent.contains(frame), qPrintable(frame + QStringLiteral(" not in ") + sent.join(u'|')));
        QCOMPARE(t.boxes.size(), 2);
        QCOMPARE(t.boxes[1].text, Text(5311));
    }

    // The rows typed in another locale run in a run of this program under it.
    void localeRunTookEffect() { CheckLocaleRunTookEffect(); }

    // A cell typed and Update or Store pressed while its editor is still open (the rows both programs walk):
    // nothing reaches the detector or a file while the cell refuses its text.
    void openCellIsTakenFirst_data()
    {
        opencell::AddColumns();
        const opencell::Command update{0, "Update"};
        const opencell::Command store{1, "Store"};
        if (commarun::Active()) {
            // OXY(25,0VOL%): step 0,1, warning 19,5 above its alarm 18,0 (it alarms falling). The write frame
            // and the master file's line alike.
            opencell::AddCommaRows({1, "19,0", {"A1,W,   10, 19.0, 10.0,   25"}, "19,05", "0,1", "25,5", "25,0"},
                                   {update, store});
            return;
        }
        opencell::AddTypedRows("Update ", update.Index, "12.5", {"A1,W,   10, 19.5, 12.5,   25"});
        // H2S(100.0ppm): step 0.1, warning 10.0, alarm 15.0.
        opencell::AddWarningRuleRows({"10.25", "0.1", "999", "100.0", "60", "15.0", QStringLiteral("ﾜｰﾆﾝｸﾞ"),
                                      QStringLiteral("ｱﾗｰﾑ")},
                                     {update, store});
    }

    void openCellIsTakenFirst()
    {
        const auto [typed, command, how, japanese, sent, refusal, cellGas, shown] = opencell::FetchRow();
        Window t;
        QVERIFY(t.Open(true, kWritable));
        t.w->cmdDown_Click(1);
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        const auto english = qScopeGuard([] { platform::SetLanguage(platform::Language::English); });
        const qsizetype reads = t.Sent().size();
        t.boxes.clear();
        const int gas = cellGas < 0 ? 2 : cellGas;
        const int row = P::kFirstGasRow + gas;
        const float before = t.w->Detector().Warning(gas);
        QLineEdit* editor = t.TypeIntoCell(row, P::ColWarning, typed);
        QVERIFY(editor);
        QCOMPARE(editor->text(), typed);
        const QString caption = t.Grid().TextMatrix(row, P::ColGas);
        const QString why = refusal.isEmpty() ? QString() : refusal.arg(caption);
        const QString path = t.dir.filePath(QStringLiteral("stored.seq"));
        int dialogs = 0;
        platform::ScopedFileDialogHandler files([&dialogs, &path](const platform::FileDialogRequest&) {
            ++dialogs;
            return path;
        });
        if (opencell::LeftFirst(how)) {
            opencell::LeaveCell(t.Grid(), editor, how, row, P::ColWarning);
            // Said beside the cell, which stays open with the text; no box, nothing stored.
            QVERIFY(t.Grid().IsEditing());
            QCOMPARE(t.Grid().EditText(), typed);
            QCOMPARE(QToolTip::text(), why);
            QVERIFY(t.boxes.isEmpty());
            QCOMPARE(t.w->Detector().Warning(gas), before);
        }
        opencell::Press(t.Button(command == 0 ? QStringLiteral("cmdOption(0)") : QStringLiteral("cmdExportSetting")),
                        how);
        if (sent.isEmpty()) {
            // One box, the rule; nothing written, no file asked for or stored, no success told.
            QCOMPARE(t.boxes.size(), 1);
            QCOMPARE(t.boxes[0].text, why);
            QCOMPARE(t.boxes[0].icon, platform::MsgIcon::Critical);
            QCOMPARE(t.boxes[0].title, Text(30906));
            QCOMPARE(dialogs, 0);
            QVERIFY(!QFile::exists(path));
            QVERIFY2(t.Sent().mid(reads).isEmpty(), qPrintable(t.Sent().mid(reads).join(u'|')));
            QVERIFY(!LogLines(*t.w).contains(Text(5429).trimmed()));
            QVERIFY(t.Grid().IsEditing());
            QCOMPARE(t.Grid().EditText(), typed);
            QCOMPARE(t.w->Detector().Warning(gas), before);
            return;
        }
        QCOMPARE(t.Grid().TextMatrix(row, P::ColWarning), shown.isEmpty() ? typed : shown);
        if (command != 0) {
            // The master file holds the frames the write would send, each line closed by a comma; storing it
            // says nothing.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
            for (const QString& frame : sent)
                QVERIFY2(lines.contains(frame + u','), qPrintable(lines.join(u'|')));
            QCOMPARE(dialogs, 1);
            QVERIFY(t.boxes.isEmpty());
            return;
        }
        for (const QString& frame : sent)
            QVERIFY2(t.Sent().mid(reads).contains(frame), qPrintable(t.Sent().mid(reads).join(u'|')));
        QCOMPARE(t.boxes.last().text, Text(5311));
    }

    // The read in a session whose decimal separator is a comma.
    void readInACommaLocale()
    {
        if (commarun::Active())
            QSKIP("this is the comma run");
        QVERIFY(commarun::Rerun({QStringLiteral("readLogsItsSteps")}));
    }

    // The open cell in a session whose decimal separator is a comma, with that session's rows.
    void openCellInACommaLocale()
    {
        if (commarun::Active())
            QSKIP("this is the comma run");
        QVERIFY(commarun::Rerun({QStringLiteral("openCellIsTakenFirst")}));
    }

    // Texts refused one after another in a gas's cell, in German: each tip names the text just typed.
    void refusalsInACellNameTheirOwnTexts()
    {
        if (!commarun::Active()) {
            QVERIFY(commarun::Rerun({QStringLiteral("refusalsInACellNameTheirOwnTexts")}));
            return;
        }
        Window t;
        QVERIFY(t.Open(true, kWritable));
        t.w->cmdDown_Click(1);
        QLineEdit* editor = t.TypeIntoCell(P::kFirstGasRow, P::ColWarning, QStringLiteral("x"));
        QVERIFY(editor);
        for (const QString& typed : RefusedGasRunTexts()) {
            editor->selectAll();
            QTest::keyClicks(editor, typed);
            QCOMPARE(editor->text(), typed);
            QTest::keyClick(editor, Qt::Key_Return);
            QVERIFY(t.Grid().IsEditing());
            const QString why = t.Grid().EditRefusal();
            QVERIFY2(why.contains(QLatin1Char('"') + typed + QLatin1Char('"')), qPrintable(why));
            QCOMPARE(QToolTip::text(), why);
        }
        t.Grid().CancelEditing();
    }

    void commaLocaleTookEffect()
    {
        if (!commarun::Active())
            QSKIP("only in the comma run");
        QVERIFY(commarun::SystemWritesComma());
    }

    void dateTimeSetsTheClock()
    {
        Window t;
        QVERIFY(t.Open(true));
        t.w->cmdDown_Click(1);
        QVERIFY(t.w->Detector().SysDateOffset().value() > 1.0);
        const qsizetype reads = t.Sent().size();
        // The PC's clock as the window reads it.
        t.w->setClock([] { return OleDate::fromParts(2024, 6, 15, 12, 34, 56); });
        t.w->cmdOption_Click(1);
        QCOMPARE(t.Sent().mid(reads), QStringList{QStringLiteral("HC,W,240615123456")});
        QCOMPARE(t.w->Detector().SysDateOffset().value(), 0.0);
        QVERIFY(LogLines(*t.w).contains(Text(5429).trimmed()));
        // The clock's write starts with the start line of every write to the detector, as Update's does.
        QVERIFY(t.SerialLog().contains(Text(5535, {QString()})));
    }

    void refusedClockWriteKeepsTheOffset()
    {
        Window t;
        QVERIFY(t.Open(true, {QStringLiteral("refuse HC,W")}));
        t.w->cmdDown_Click(1);
        const double offset = t.w->Detector().SysDateOffset().value();
        t.boxes.clear();
        t.w->cmdOption_Click(1);
        QCOMPARE(t.w->Detector().SysDateOffset().value(), offset);
        QVERIFY(LogLines(*t.w).contains(Text(5471).trimmed()));
        // The question, then a box naming the refusal, as the log does.
        const QString why = Text(30834, {Text(30817, {Text(30821), QStringLiteral("HC,W")}), Text(30825)});
        QCOMPARE(t.boxes.size(), 2);
        QCOMPARE(t.boxes[1].text, why);
        QCOMPARE(t.boxes[1].icon, platform::MsgIcon::Critical);
        QVERIFY(LogLines(*t.w).contains(why));
    }

    void powerOffStartsAfresh()
    {
        Window t;
        QVERIFY(t.Open(true));
        t.w->cmdDown_Click(1);
        QCOMPARE(t.Field(2)->text(), QStringLiteral("USER-A"));
        const QString ini = config::modMain::SettingsFilePath(t.dir.path());
        QVERIFY(!QFile::exists(ini));
        t.w->cmdDown_Click(4);
        QCOMPARE(t.boxes.size(), 1);
        QCOMPARE(t.boxes[0].text, Text(5347));
        QVERIFY(t.Sent().contains(QStringLiteral("RO,W,")));
        QVERIFY(QFile::exists(ini));
        const clsInstrument& d = t.w->Detector();
        QCOMPARE(d.CommFlags(), qint16(0));
        QVERIFY(d.ImportFlag()); // the first-time block ran again
        QCOMPARE(t.Field(2)->text(), QString(16, u'-'));
        QVERIFY(!t.w->DetectorRead());
        QCOMPARE(LogLines(*t.w).first(), Text(5407).trimmed());
        QVERIFY(!t.w->Busy());
        QVERIFY(t.w->centralWidget()->isEnabled());
    }

    // The page a Power Off emptied stands for no detector: typing into a cell opens no editor, a click on a
    // gas's box offers no gas, the identity boxes take nothing, also once the detector is back on the line,
    // until a read fills the page again.
    void emptiedPageTakesNoEdit()
    {
        Window t;
        QVERIFY(t.Open(true));
        t.w->Link().setPowerOffTicks(1);
        t.w->Link().setReconnectTicks(1);
        t.w->cmdDown_Click(1);
        t.w->cmdDown_Click(4);
        // The detector comes back on the line; the page still stands for none until it is read.
        auto* read = t.w->findChild<QPushButton*>(QStringLiteral("cmdDown(1)"));
        QVERIFY(platform::WaitFor([&] { return t.w->Link().Connected() && read->isEnabled(); }, 60000));
        QVERIFY(!t.w->DetectorRead());
        const clsInstrument& d = t.w->Detector();
        int offered = 0;
        t.w->setGasChoice([&offered](int, const GasTable&) -> std::optional<int> {
            ++offered;
            return 0;
        });
        const qsizetype boxes = t.boxes.size();
        const QString station = d.StationID();
        for (int g = 0; g < clsInstrument::kGasCount; ++g) {
            const int row = P::kFirstGasRow + g;
            for (int col = P::ColWarning; col < P::kCols; ++col) {
                QVERIFY(!t.TypeIntoCell(row, col, QStringLiteral("12")));
                QVERIFY(!t.Grid().IsEditing());
            }
            QTableView* view = t.Grid().View();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(t.Grid().Model()->index(row, P::ColEnable)).center());
            QCOMPARE(d.Warning(g), -101.0f);
            QVERIFY(!d.GasEnabled(g));
        }
        QCOMPARE(offered, 0);
        QCOMPARE(t.boxes.size(), boxes);
        t.TypeInto(1, QStringLiteral("NORTH"));
        QCOMPARE(d.StationID(), station);
        // A read fills the page, and it takes edits again.
        t.w->cmdDown_Click(1);
        QVERIFY(t.w->DetectorRead());
        QVERIFY(t.TypeIntoCell(P::kFirstGasRow, P::ColWarning, QStringLiteral("1")));
        QVERIFY(t.Grid().IsEditing());
        t.Grid().CancelEditing();
    }

    // The page a Power Off emptied holds no detector's values: Store local file writes no file and Detail
    // Settings opens no dialog, out of reach as the cells are, and refused with a line when asked for all the
    // same, also once the detector is back on the line; a read gives both back.
    void emptiedPageStoresNothing()
    {
        Window t;
        QVERIFY(t.Open(true));
        t.w->Link().setPowerOffTicks(1);
        t.w->Link().setReconnectTicks(1);
        t.w->cmdDown_Click(1);
        QPushButton* store = t.Button(QStringLiteral("cmdExportSetting"));
        QPushButton* detail = t.Button(QStringLiteral("cmdFactorySetting"));
        QVERIFY(store->isEnabled() && detail->isEnabled());
        t.w->cmdDown_Click(4);
        auto* read = t.Button(QStringLiteral("cmdDown(1)"));
        QVERIFY(platform::WaitFor([&] { return t.w->Link().Connected() && read->isEnabled(); }, 60000));
        QVERIFY(!t.w->DetectorRead());
        QVERIFY(!store->isEnabled() && !detail->isEnabled());
        QVERIFY(t.Button(QStringLiteral("cmdImportSetting"))->isEnabled());

        const QString path = t.dir.filePath(QStringLiteral("emptied.seq"));
        int files = 0;
        platform::ScopedFileDialogHandler dialogs([&files, &path](const platform::FileDialogRequest&) {
            ++files;
            return path;
        });
        int opened = 0;
        const auto watchDialog = [this, &opened] {
            QTimer::singleShot(0, this, [&opened] {
                if (auto* dialog = qobject_cast<config::frmFsDialog*>(QApplication::activeModalWidget())) {
                    ++opened;
                    dialog->Ok();
                }
            });
        };
        QTest::mouseClick(store, Qt::LeftButton);
        watchDialog();
        QTest::mouseClick(detail, Qt::LeftButton);
        const QStringList before = LogLines(*t.w);
        t.w->cmdExportSetting_Click();
        watchDialog();
        t.w->cmdFactorySetting_Click();
        QCoreApplication::processEvents();
        QCOMPARE(files, 0);
        QCOMPARE(opened, 0);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(LogLines(*t.w).mid(before.size()),
                 (QStringList{Text(5476, {Text(5229)}), Text(5476, {Text(5226)})}));
        const clsInstrument emptied = t.w->Detector();
        clsInstrument edited = emptied;
        edited.setLcdBackLight(30);
        QVERIFY(!t.w->Controller().ApplyFunctionSettings(edited));
        QCOMPARE(t.w->Detector().LcdBackLight(), emptied.LcdBackLight());

        // A read fills the page: both work as before.
        t.w->cmdDown_Click(1);
        QVERIFY(t.w->DetectorRead());
        QVERIFY(store->isEnabled() && detail->isEnabled());
        QTest::mouseClick(store, Qt::LeftButton);
        QCOMPARE(files, 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("XZ,W,USER-A          ,"));
        watchDialog();
        QTest::mouseClick(detail, Qt::LeftButton);
        QCOMPARE(opened, 1);
    }

    void detectorAnsweringLateAfterPowerOffConnects()
    {
        Window t;
        // Off for five frames after the power-off: the three connect attempts and two more frames, about
        // 12 s at the link's own pace.
        QVERIFY(t.Open(true, {QStringLiteral("off 5")}));
        t.w->Link().setPowerOffTicks(1);
        t.w->Link().setReconnectTicks(1);
        t.w->cmdDown_Click(1); // Power Off goes only to the detector read
        t.w->cmdDown_Click(4);
        auto* read = t.w->findChild<QPushButton*>(QStringLiteral("cmdDown(1)"));
        QVERIFY(platform::WaitFor([&] { return t.w->Link().Connected() && read->isEnabled(); }, 60000));

        // Beyond the connect sequence, without a restart; its give-up shown once, and one line that the
        // link went on asking.
        t.sim.Get(QStringLiteral("VP")); // every frame it received reported
        const QStringList received = t.sim.Received();
        const qsizetype powerOff = received.indexOf(QStringLiteral("RO,W,"));
        QVERIFY(powerOff >= 0);
        QCOMPARE(received.mid(powerOff + 1).count(QStringLiteral("RC,R,")), 6);
        QCOMPARE(LogLines(*t.w).count(Text(5405).trimmed()), 1);
        const QString lineLead = Text(30403, {QString()}).trimmed();
        QCOMPARE(t.SerialLog().count(lineLead), 1);

        t.w->cmdDown_Click(1);
        QCOMPARE(t.Field(2)->text(), QStringLiteral("USER-A"));
    }

    void powerOffAnsweredNoDoesNothing()
    {
        Window t(MsgResult::No);
        QVERIFY(t.Open(true));
        t.w->cmdDown_Click(4);
        QVERIFY(t.Sent().isEmpty());
        QVERIFY(!QFile::exists(config::modMain::SettingsFilePath(t.dir.path())));
    }

    void factorySettingEditsTheDetectorObject()
    {
        Window t;
        QVERIFY(t.Open(true));
        t.w->cmdDown_Click(1);
        QVERIFY(t.w->DetectorRead());
        clsInstrument& d = config::PageSetup::Page(t.w->Controller());
        d.ClearChangeFlags();
        auto* button = t.w->findChild<QPushButton*>(QStringLiteral("cmdFactorySetting"));
        QVERIFY(button && button->isVisible() && button->isEnabled());
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<config::frmFsDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = dialog->Instrument() == &d;
            platform::Grid& g = *dialog->DataGrid();
            g.setRow(7);
            g.setCol(1);
            if (g.EditCell()) {
                for (QLineEdit* line : g.findChildren<QLineEdit*>()) {
                    if (!line->isHidden())
                        line->setText(QStringLiteral("30"));
                }
            }
            dialog->Ok();
        });
        button->click();
        QVERIFY(shown);
        QCOMPARE(d.LcdBackLight(), qint16(30));
        QVERIFY(d.Change_LcdBackLight());
        QVERIFY(!d.Change_UserID());
    }

    // A master file is what Update writes to a detector that was never read: import, then Update.
    void updateWritesAnImportedMaster()
    {
        QTemporaryDir files;
        const QString master = files.filePath(QStringLiteral("m.seq"));
        {
            Window source;
            QVERIFY(source.Open(true, kWritable));
            source.w->cmdDown_Click(1);
            QVERIFY(source.w->DetectorRead());
            config::PageSetup::Page(source.w->Controller()).setUserID(QStringLiteral("MASTER-U"));
            QVERIFY(config::MasterFile::WriteSettingFile(source.w->Detector(), master, false));
        }
        Window t;
        QVERIFY(t.Open(true, kWritable));
        QWidget* update = t.w->findChild<QWidget*>(QStringLiteral("cmdOption(0)"));
        // The blank page of the start is never written.
        QVERIFY(!update->isEnabled());
        platform::ScopedFileDialogHandler dialogs([&](const platform::FileDialogRequest&) { return master; });
        t.w->cmdImportSetting_Click();
        QVERIFY(t.w->MasterImported());
        QVERIFY(!t.w->DetectorRead());
        QVERIFY(update->isEnabled());
        t.boxes.clear();
        t.w->cmdOption_Click(0);
        QVERIFY(!LogLines(*t.w).contains(Text(5472)));
        QVERIFY2(t.Sent().contains(QStringLiteral("XZ,W,MASTER-U        ")), qPrintable(t.Sent().join(u'|')));
        // A read of the detector then replaces the imported page, and finds the master's values in it.
        t.w->cmdDown_Click(1);
        QVERIFY(!t.w->MasterImported());
        QVERIFY(t.w->DetectorRead());
        QCOMPARE(t.w->Detector().UserID(), QStringLiteral("MASTER-U"));
    }

    // A master loaded without a read: Update reads the detector first, so it keeps its own identity and
    // every setting the file does not hold, and the file's settings arrive, bump tests included.
    void updateAfterAMasterWithoutAReadKeepsTheIdentity()
    {
        QTemporaryDir files;
        const QString master = files.filePath(QStringLiteral("m.seq"));
        {
            Window source;
            QVERIFY(source.Open(true, kWritable));
            source.w->cmdDown_Click(1);
            QVERIFY(source.w->Detector().BumpSupported());
            clsInstrument m = source.w->Detector();
            m.setUserID(QStringLiteral("MASTER-U"));
            m.setStationID(QStringLiteral("MASTER-S"));
            m.setWarning(0, 12);
            m.setBumpTime(1); // 45 s: one the page offers, not the detector's own
            QVERIFY(config::MasterFile::WriteSettingFile(m, master, true));
        }
        Window t;
        QVERIFY(t.Open(true, kWritable));
        platform::ScopedFileDialogHandler dialogs([&](const platform::FileDialogRequest&) { return master; });
        t.w->cmdImportSetting_Click();
        QVERIFY(t.w->MasterImported() && !t.w->DetectorRead());
        t.w->cmdOption_Click(0);
        const QStringList sent = t.Sent();
        const QStringList writes = sent.filter(QRegularExpression(QStringLiteral("^..,W,")));
        // The detector was read before anything was written.
        QVERIFY(!sent.isEmpty() && sent.indexOf(QRegularExpression(QStringLiteral("^..,R,"))) == 0);
        QVERIFY2(writes.filter(QRegularExpression(QStringLiteral("^(IN|HN),W,"))).isEmpty(), qPrintable(writes.join(u'|')));
        QVERIFY2(!writes.join(u'|').contains(QLatin1String("----")), qPrintable(writes.join(u'|')));
        QVERIFY(!writes.join(u'|').contains(QLatin1String("7305")));
        QVERIFY(writes.contains(QStringLiteral("XZ,W,MASTER-U        ")));
        QVERIFY(writes.contains(QStringLiteral("A1,W,   12, 19.5, 10.0,   25")));
        QVERIFY(writes.contains(QStringLiteral("BU,W,1,3,1,0")));
        QCOMPARE(writes.last(), QStringLiteral("DW,W,"));
        QCOMPARE(t.sim.Get(QStringLiteral("IN")).trimmed(), QStringLiteral("NV2403150001"));
        QCOMPARE(t.sim.Get(QStringLiteral("HN")).trimmed(), QStringLiteral("DUMMY-0001"));
        QCOMPARE(t.sim.Get(QStringLiteral("XS")).trimmed(), QStringLiteral("MASTER-S"));
        QCOMPARE(t.boxes.last().text, Text(5311));
        // The page now rests on that read.
        QVERIFY(t.w->DetectorRead());
        QCOMPARE(t.w->Detector().SerialNo(), QStringLiteral("NV2403150001"));
    }

    // A detector read and a field typed on its page, then another one in the cradle: Update reads the new one,
    // finds it is not the detector the page stands for, and writes it nothing; the user is told.
    void updateAfterAnotherDetectorConnected()
    {
        QTemporaryDir links;
        const QString port = links.filePath(QStringLiteral("ttyIR"));
        Window t;
        QVERIFY(t.Open(true, kWritable, port));
        t.w->cmdDown_Click(1);
        QVERIFY(t.w->DetectorRead());
        t.TypeInto(1, QStringLiteral("EDITED"));

        SimFixture other;
        QVERIFY(other.Start());
        for (const QString& c : kWritable + QStringList{"set IN NV9999000002", "set HN DUMMY-0002", "set XZ USER-B"})
            QVERIFY(other.Control(c));
        t.sim.Stop();
        QVERIFY(QFile::remove(port) && QFile::link(other.PtyPath(), port));
        QVERIFY(platform::WaitFor([&] { return !t.w->DetectorRead() && t.w->Link().Connected(); }, 15000));
        QVERIFY(t.w->findChild<QWidget*>(QStringLiteral("cmdOption(0)"))->isEnabled());

        t.boxes.clear();
        t.w->cmdOption_Click(0);
        other.Get(QStringLiteral("VP"));
        QStringList sent = other.Received();
        QVERIFY2(sent.contains(QStringLiteral("GJ,R,")), qPrintable(sent.join(u'|')));
        QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^..,[WC],"))), QStringList{});
        QCOMPARE(other.Get(QStringLiteral("XS")).trimmed(), QStringLiteral("STATION-7"));
        QVERIFY(!t.boxes.isEmpty());
        QVERIFY2(t.boxes.last().text == Text(31120, {Text(5310), Text(31112, {QStringLiteral("NV9999000002")}),
                                                     Text(31112, {QStringLiteral("NV2403150001")})}),
                 qPrintable(t.boxes.last().text));
        QVERIFY(t.SerialLog().contains(t.boxes.last().text));
        // The page stands for the detector read, with what was typed on it.
        QCOMPARE(t.w->Detector().SerialNo(), QStringLiteral("NV2403150001"));
        QCOMPARE(t.w->Detector().StationID().trimmed(), QStringLiteral("EDITED"));
    }

    // Detector A read, one cell typed (or one gas switched off), A written or not, then A back in the cradle
    // with other settings set elsewhere: Update writes the detector's own values but for the cells the user
    // typed.
    void updateOnAnotherDetectorLaysOverOnlyTypedCells_data()
    {
        QTest::addColumn<int>("gasOff"); // the gas switched off, or -1: the H2S warning typed
        QTest::addColumn<bool>("writeAFirst");
        QTest::addColumn<QStringList>("expected"); // frames B must receive
        const QString bDefinitions =
            QStringLiteral("GJ,W,CH4   100    1%LEL,OXY  25.0  0.1VOL%,H2S 100.0  0.1ppm ,******************");
        QTest::newRow("H2S warning typed")
            << -1 << false
            << QStringList{bDefinitions, QStringLiteral("A1,W,   20, 19.0, 12.5,*****"),
                           QStringLiteral("A2,W,   60, 18.5, 20.0,*****")};
        // A's write made the typed value A's own: B keeps its own.
        QTest::newRow("H2S warning typed, A updated first")
            << -1 << true
            << QStringList{bDefinitions, QStringLiteral("A1,W,   20, 19.0, 15.0,*****"),
                           QStringLiteral("A2,W,   60, 18.5, 20.0,*****")};
        QTest::newRow("H2S switched off")
            << 2 << false
            << QStringList{QStringLiteral("GJ,W,CH4   100    1%LEL,OXY  25.0  0.1VOL%,******************,******************"),
                           QStringLiteral("A1,W,   20, 19.0,*****,*****"), QStringLiteral("A2,W,   60, 18.5,*****,*****")};
    }

    void updateOnAnotherDetectorLaysOverOnlyTypedCells()
    {
        QFETCH(int, gasOff);
        QFETCH(bool, writeAFirst);
        QFETCH(QStringList, expected);
        QTemporaryDir links;
        const QString port = links.filePath(QStringLiteral("ttyIR"));
        Window t;
        QVERIFY(t.Open(true, kWritable, port));
        t.w->cmdDown_Click(1);
        QVERIFY(t.w->DetectorRead());
        if (gasOff < 0) {
            platform::Grid& grid = t.Grid();
            grid.setRow(P::kFirstGasRow + 2);
            grid.setCol(P::ColWarning);
            QVERIFY(grid.EditCell());
            grid.setEditText(QStringLiteral("12.5"));
            QVERIFY(grid.FinishEditing());
        } else {
            t.ToggleGas(gasOff);
            QVERIFY(!t.w->Detector().GasEnabled(gasOff));
        }
        if (writeAFirst) {
            t.w->cmdOption_Click(0);
            QVERIFY(t.Sent().contains(QStringLiteral("A1,W,   10, 19.5, 12.5,   25")));
        }

        // A again: another sensor on the first channel and none on the last, other alarm points.
        SimFixture other;
        QVERIFY(other.Start());
        const QStringList b = kWritable + QStringList{
            QStringLiteral("set GJ CH4   100    1%LEL,OXY  25.0  0.1VOL%,H2S 100.0  0.1ppm ,******************"),
            QStringLiteral("set A1    20, 19.0, 15.0,*****"), QStringLiteral("set A2    60, 18.5, 20.0,*****")};
        for (const QString& c : b)
            QVERIFY2(other.Control(c), qPrintable(c));
        t.sim.Stop();
        QVERIFY(QFile::remove(port) && QFile::link(other.PtyPath(), port));
        QVERIFY(platform::WaitFor([&] { return !t.w->DetectorRead() && t.w->Link().Connected(); }, 15000));

        t.boxes.clear();
        t.w->cmdOption_Click(0);
        other.Get(QStringLiteral("VP"));
        const QStringList writes = other.Received().filter(QRegularExpression(QStringLiteral("^..,W,")));
        const QString all = writes.join(u'|');
        QVERIFY2(!writes.isEmpty() && writes.last() == QStringLiteral("DW,W,"),
                 qPrintable(all + u'\n' + LogLines(*t.w).join(u'\n')));
        QCOMPARE(t.boxes.last().text, Text(5311));
        for (const QString& frame : expected)
            QVERIFY2(writes.contains(frame), qPrintable(frame + u'\n' + all));
        // Nothing of the page as read before beside the typed cell: not its first sensor or its alarm points.
        QVERIFY(writes.filter(QRegularExpression(QStringLiteral("^(IN|HN),W,"))).isEmpty());
        QVERIFY2(!all.contains(QLatin1String("HC    100")), qPrintable(all));
        QVERIFY2(!all.contains(QLatin1String("   10, 19.5")) && !all.contains(QLatin1String("   50, 18.0")), qPrintable(all));
    }

    // A value the detector cannot take is refused before anything is sent, and the log says why.
    void refusedWriteSaysWhy()
    {
        Window t;
        QVERIFY(t.Open(true, kWritable));
        t.w->cmdDown_Click(1);
        const qsizetype reads = t.Sent().size();
        config::PageSetup::Page(t.w->Controller()).setGasName(0, QStringLiteral("LONG"));
        t.w->cmdOption_Click(0);
        QCOMPARE(t.Sent().size(), reads);
        const QStringList lines = LogLines(*t.w);
        QVERIFY2(lines.filter(Text(30312, {Text(30313, {1}), QString()})).size() == 1, qPrintable(lines.join(u'|')));
        QVERIFY(lines.contains(Text(5470).trimmed()));
    }

    // Closing while a command talks to the detector is refused, and the information log says why.
    void closeDuringACommandIsRefusedAndSaid()
    {
        Window t;
        QVERIFY(t.Open(true));
        bool closed = true;
        QTimer::singleShot(0, t.w.get(), [&] { closed = t.w->close(); });
        t.w->cmdDown_Click(1);
        QVERIFY(!closed);
        QVERIFY(t.w->isVisible());
        QVERIFY(t.boxes.isEmpty());
        QVERIFY(LogLines(*t.w).contains(Text(config::frmMain::kCloseRefusedText)));
    }

    void exitAsksFirst()
    {
        Window t(MsgResult::No);
        QVERIFY(t.Open(false));
        QVERIFY(!t.w->close());
        QCOMPARE(t.boxes.size(), 1);
        QCOMPARE(t.boxes[0].text, Text(5373));
        QCOMPARE(t.boxes[0].title, QStringLiteral("Nivora"));
        QVERIFY(!QFile::exists(config::modMain::SettingsFilePath(t.dir.path())));
        t.answer = MsgResult::Yes;
        QVERIFY(t.w->close());
        QVERIFY(QFile::exists(config::modMain::SettingsFilePath(t.dir.path())));
    }
};

QTEST_MAIN(tst_ConfigMainWindow)
#include "tst_ConfigMainWindow.moc"
