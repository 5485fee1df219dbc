// The Option page's commands against the detector simulator on a pseudo-terminal ("Update" and its
// checks, "Date/Time Set"), the identity boxes and the alarm grid as a user types into them, and the
// display font and trace colours.
#include "common/forms/frmUpload.h"
#include "graph/uclMvkGraph.h"
#include "instrument/clsInstrument.h"
#include "link/modAddLib.h"
#include "logger/core/DueRules.h"
#include "logger/core/modMain.h"
#include "logger/pagelogic/OptionEdit.h"
#include "platform/BoundedWait.h"
#include "platform/StringTable.h"
#include "platform/widgets/FontColorDialogs.h"
#include "platform/widgets/Grid.h"
#include "tests/CommaLocaleRun.h"
#include "tests/common/TypedValueCases.h"
#include "tests/common/forms/OpenCellCases.h"
#include "tests/link/SimFixture.h"

#include "MainWindowFixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>

using platform::MsgIcon;
using platform::MsgRequest;

class tst_frmMainOptionCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::SetLanguage(platform::Language::English); }

    void updateRefusedByCheck_data();
    void updateRefusedByCheck();
    void updateWritesEditedWarning();
    void updateNotConfirmed();
    void updateRefusedByDetector();
    void updateWithNothingChanged();
    void dateTimeSet();
    void dateTimeSetUnanswered();
    void writeUnderProgressWindow();
    void typedIdentityReachesTheDetector_data();
    void typedIdentityReachesTheDetector();
    void openCellIsTakenFirst_data();
    void openCellIsTakenFirst();
    void openCellInACommaLocale();
    void refusalsInACellNameTheirOwnTexts();
    void commaLocaleTookEffect();

    void identityTyping();
    void identityFocusOutMarksChanged();
    void gridEdit_data();
    void gridEdit();
    void emptiedPageTakesNoEdit();

    void fontChosen();
    void fontCancelled();
    void colourRecoloursTrace_data();
    void colourRecoloursTrace();
};

namespace {

const OleDate kNow = OleDate::fromParts(2024, 6, 15, 12, 0, 0);
constexpr qint32 kGreen = Settings::Rgb(0, 192, 0);
constexpr qint32 kRed = Settings::Rgb(255, 0, 0);

// The detector's defaults of the simulator, put in order: oxygen alarms falling, its calibration gas
// below its warning point.
const QStringList kValidDetector = {QStringLiteral("set AT 1"), QStringLiteral("set SA    50, 18.0, 25.0,   50")};

struct Line
{
    QString text;
    qint32 colour = 0;
};

// A main window on the simulator, its link in command mode, the detector read into its instrument and
// the Option page shown.
struct SimWindow
{
    SimFixture sim;
    QTemporaryDir dir;
    AppContext app;
    LoggerSession session;
    std::unique_ptr<frmMain> window;
    QList<MsgRequest> boxes;
    platform::MsgResult answer = platform::MsgResult::Yes;
    // What the command buttons showed while a box was up.
    QList<bool> buttonsEnabled;
    platform::ScopedMessageBoxHandler handler{[this](const MsgRequest& request) {
        boxes << request;
        buttonsEnabled << (window->Options().cmdOption[0]->isEnabled() || window->Options().cmdOption[1]->isEnabled());
        return answer;
    }};

    bool Start(const QStringList& controls = kValidDetector)
    {
        if (!sim.StartWith(controls))
            return false;
        qputenv(modAddLib::SerialPortVariable, sim.PtyPath().toLocal8Bit());
        Settings settings;
        settings.LinkTimeout = 1;
        settings.LinkRetry = 1;
        if (!modMain::WriteSettingsFile(dir.path(), settings))
            return false;
        window = std::make_unique<frmMain>(app, session);
        window->setStartFolder(dir.path());
        window->setClock([] { return kNow; });
        if (!window->Form_Load())
            return false;
        window->show();
        uclNvif& link = window->uclOstrel();
        if (!platform::WaitFor([&link] { return link.Connected(); }, 5000))
            return false;
        clsInstrument& instrument = window->Detector().Current();
        if (!link.GetInstrument(&instrument))
            return false;
        instrument.setCommFlags(-1);
        instrument.ClearChangeFlags();
        window->cmdInst_Click(4);
        // The connect handler and the read write their own lines first; the commands' lines are what these
        // tests read.
        if (!platform::WaitFor([this] { return DownButton(*window, 0)->isEnabled(); }, 5000))
            return false;
        window->Detector().ReadWhole(window->uclOstrel().ConnectionId());
        window->rtbLog->clear();
        Sent(); // what the connect and the read sent is not the commands'
        m_seen = sim.Received().size();
        return true;
    }

    // Command frames the detector received since the page was shown.
    QStringList Sent()
    {
        sim.Get(QStringLiteral("VP")); // a barrier: the simulator reports in order
        return SimFixture::WithoutIdentityChecks(sim.Received().mid(m_seen));
    }

    QList<Line> InfoLog() const
    {
        QList<Line> lines;
        for (QTextBlock b = window->rtbLog->document()->begin(); b.isValid(); b = b.next()) {
            if (b.text().isEmpty())
                continue;
            const QColor c = b.begin().fragment().charFormat().foreground().color();
            lines << Line{b.text(), Settings::Rgb(c.red(), c.green(), c.blue())};
        }
        return lines;
    }

    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const MsgRequest& r : boxes)
            texts << r.text;
        return texts;
    }

    qsizetype m_seen = 0;
};

QString Message(int number)
{
    return modMain::GetMessage(number);
}

// Types into a cell of the option grid and commits it; the commit's result.
bool TypeIntoCell(platform::Grid* grid, int row, int column, const QString& text)
{
    grid->setRow(row);
    grid->setCol(column);
    if (!grid->EditCell())
        return false;
    grid->setEditText(text);
    return grid->FinishEditing();
}

} // namespace

void tst_frmMainOptionCommands::updateRefusedByCheck_data()
{
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<bool>("disableAll");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("title");
    // The sample detector passes both checks; each row puts back one fault.
    QTest::newRow("oxygen alarm order") << QStringList{kValidDetector.last(), QStringLiteral("set AT 0")} << false << 5361
                                        << 5362;
    QTest::newRow("oxygen calibration gas above its warning")
        << QStringList{kValidDetector.first(), QStringLiteral("set SA    50, 20.9, 25.0,   50")} << false << 5380 << 5381;
    QTest::newRow("no sensor") << kValidDetector << true << 5365 << 5366;
}

void tst_frmMainOptionCommands::updateRefusedByCheck()
{
    QFETCH(QStringList, controls);
    QFETCH(bool, disableAll);
    QFETCH(int, text);
    QFETCH(int, title);
    SimWindow f;
    QVERIFY2(f.Start(controls), "no window on the simulator");
    clsInstrument& instrument = f.window->Detector().Current();
    for (int g = 0; g < clsInstrument::kGasCount && disableAll; ++g)
        instrument.setGasEnabled(g, false);
    instrument.setIntervals(600); // something to write
    f.window->Options().cmdOption[0]->click();
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes[0].text, Message(text));
    QCOMPARE(f.boxes[0].title, Message(title));
    QCOMPARE(f.boxes[0].icon, MsgIcon::Critical);
    QVERIFY(f.Sent().isEmpty());
    QVERIFY(f.InfoLog().isEmpty());
    QVERIFY(instrument.Change_Interval());
    QVERIFY(f.window->Options().cmdOption[0]->isEnabled());
}

void tst_frmMainOptionCommands::updateWritesEditedWarning()
{
    SimWindow f;
    QVERIFY2(f.Start(), "no window on the simulator");
    QVERIFY(TypeIntoCell(f.window->Options().vfgOption, 2, 1, QStringLiteral("20")));
    f.window->Options().cmdOption[0]->click();

    QCOMPARE(f.BoxTexts(), (QStringList{Message(5309), Message(5311)}));
    QCOMPARE(f.boxes[0].icon, MsgIcon::Question);
    QCOMPARE(f.boxes[1].title, Message(5312));
    // Both commands stay locked while the write runs.
    QCOMPARE(f.buttonsEnabled, (QList<bool>{false, false}));
    QCOMPARE(f.Sent(), (QStringList{"A1,W,   20, 19.5, 10.0,   25", "DW,W,"}));
    QCOMPARE(f.sim.Get(QStringLiteral("A1")), QStringLiteral("   20, 19.5, 10.0,   25"));
    const QList<Line> log = f.InfoLog();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0].text, Message(5428));
    QCOMPARE(log[0].colour, kGreen);
    QCOMPARE(log[1].text, Message(5429).trimmed());
    QCOMPARE(log[1].colour, kGreen);
    QVERIFY(!f.window->Detector().Current().Change_Warn(0));
    QVERIFY(f.window->Options().cmdOption[0]->isEnabled() && f.window->Options().cmdOption[1]->isEnabled());
    QFile serialLog(f.window->uclOstrel().LogPath());
    QVERIFY(serialLog.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(serialLog.readAll())
                .contains(modMain::GetMessage(5535, {modMain::GeneralDateText(kNow.toDateTime())})));
}

void tst_frmMainOptionCommands::updateNotConfirmed()
{
    SimWindow f;
    QVERIFY2(f.Start(), "no window on the simulator");
    f.answer = platform::MsgResult::No;
    f.window->Detector().Current().setIntervals(600);
    f.window->Options().cmdOption[0]->click();
    f.window->Options().cmdOption[1]->click();
    QCOMPARE(f.BoxTexts(), (QStringList{Message(5309), Message(5309)}));
    QVERIFY(f.Sent().isEmpty());
    QVERIFY(f.InfoLog().isEmpty());
    QVERIFY(f.window->Detector().Current().Change_Interval());
}

void tst_frmMainOptionCommands::updateRefusedByDetector()
{
    SimWindow f;
    QVERIFY2(f.Start(), "no window on the simulator");
    QVERIFY(f.sim.Control(QStringLiteral("refuse A1,W")));
    QVERIFY(TypeIntoCell(f.window->Options().vfgOption, 3, 1, QStringLiteral("20")));
    f.window->Options().cmdOption[0]->click();
    // The question, then no completion but a box naming the refused setting, as the log does.
    const QString refused = modMain::GetMessage(30761, {Message(5650), QStringLiteral("A1,W")});
    QCOMPARE(f.BoxTexts(), (QStringList{Message(5309), refused}));
    QCOMPARE(f.boxes[1].icon, MsgIcon::Critical);
    QVERIFY(f.Sent().startsWith(QStringLiteral("A1,W,   10, 20.0, 10.0,   25")));
    QVERIFY(!f.Sent().contains(QStringLiteral("DW,W,")));
    const QList<Line> log = f.InfoLog();
    QCOMPARE(log.size(), 3);
    QCOMPARE(log[1].text, Message(5430));
    QCOMPARE(log[1].colour, kRed);
    QCOMPARE(log[2].text, refused);
    QCOMPARE(log[2].colour, kRed);
    // The next "Update" writes it again.
    QVERIFY(f.window->Detector().Current().Change_Warn(1));
    QVERIFY(f.window->Options().cmdOption[0]->isEnabled());
}

void tst_frmMainOptionCommands::updateWithNothingChanged()
{
    SimWindow f;
    QVERIFY2(f.Start(), "no window on the simulator");
    f.window->Options().cmdOption[0]->click();
    // Nothing flagged: nothing sent, no completion box, and no failure either.
    QCOMPARE(f.BoxTexts(), QStringList{Message(5309)});
    QVERIFY(f.Sent().isEmpty());
    const QList<Line> log = f.InfoLog();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0].text, Message(5428));
    QCOMPARE(log[0].colour, kGreen);
    QCOMPARE(log[1].text, Message(5429).trimmed());
    QCOMPARE(log[1].colour, kGreen);
    QVERIFY(f.window->Options().cmdOption[0]->isEnabled());
}

void tst_frmMainOptionCommands::dateTimeSet()
{
    SimWindow f;
    QVERIFY2(f.Start(), "no window on the simulator");
    clsInstrument& instrument = f.window->Detector().Current();
    instrument.setSysDateOffset(OleDate(0.25));
    f.window->Options().cmdOption[1]->click();
    QCOMPARE(f.BoxTexts(), (QStringList{Message(5309), Message(5311)}));
    QCOMPARE(f.buttonsEnabled, (QList<bool>{false, false}));
    QCOMPARE(f.Sent(), QStringList{"HC,W,240615120000"});
    QCOMPARE(f.sim.Get(QStringLiteral("HC")), QStringLiteral("240615120000"));
    QCOMPARE(instrument.SysDateOffset(), OleDate(0.0));
    const QList<Line> log = f.InfoLog();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[1].text, Message(5429).trimmed());
    QCOMPARE(log[1].colour, kGreen);
    // The clock's write starts with the start line of every write to the detector, as Update's does.
    QFile serialLog(f.window->uclOstrel().LogPath());
    QVERIFY(serialLog.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(serialLog.readAll())
                .contains(modMain::GetMessage(5535, {modMain::GeneralDateText(kNow.toDateTime())})));
}

void tst_frmMainOptionCommands::dateTimeSetUnanswered()
{
    SimWindow f;
    QVERIFY2(f.Start(), "no window on the simulator");
    // The detector stops answering at the clock itself, after it said which detector it is.
    QVERIFY(f.sim.Control(QStringLiteral("mute HC,W")));
    clsInstrument& instrument = f.window->Detector().Current();
    instrument.setSysDateOffset(OleDate(0.25));
    f.window->Options().cmdOption[1]->click();
    // A box says the detector did not answer, where the user is; the log says it too.
    const QString why = modMain::GetMessage(
        30834, {modMain::GetMessage(30818, {Message(30821), QStringLiteral("HC,W")}), Message(30826)});
    QCOMPARE(f.BoxTexts(), (QStringList{Message(5309), why}));
    QCOMPARE(f.boxes[1].icon, MsgIcon::Critical);
    QCOMPARE(instrument.SysDateOffset(), OleDate(0.25));
    const QList<Line> log = f.InfoLog();
    QCOMPARE(log.size(), 3);
    QCOMPARE(log[1].text, Message(5430));
    QCOMPARE(log[1].colour, kRed);
    QCOMPARE(log[2].text, why);
    QCOMPARE(log[2].colour, kRed);
    QVERIFY(f.window->Options().cmdOption[1]->isEnabled());
}

void tst_frmMainOptionCommands::writeUnderProgressWindow()
{
    SimWindow f;
    QVERIFY2(f.Start(), "no window on the simulator");
    const auto shownProgress = [&f] {
        QStringList shown;
        for (const frmUpload* window : f.window->findChildren<frmUpload*>()) {
            if (window->isVisible())
                shown << window->windowTitle() + QLatin1Char('|') + window->UploadText();
        }
        return shown;
    };
    // What the progress windows showed while the link waited for the detector.
    QStringList seen;
    QTimer look;
    connect(&look, &QTimer::timeout, [&] { seen << shownProgress(); });
    look.start(0);
    f.window->Options().cmdOption[1]->click();
    look.stop();
    QVERIFY(!seen.isEmpty());
    seen.removeDuplicates();
    QCOMPARE(seen, QStringList{Message(6057) + QLatin1Char('|') + Message(6001)});
    QVERIFY(shownProgress().isEmpty());
    QCOMPARE(f.Sent(), QStringList{"HC,W,240615120000"});
}

// Presses "Update" as a user does: clicked, or pressed with the focus left where it was (as a platform
// whose buttons take no focus does).
void PressUpdate(SimWindow& f, bool click)
{
    QPushButton* update = f.window->Options().cmdOption[0];
    if (click)
        QTest::mouseClick(update, Qt::LeftButton);
    else
        update->click();
}

// A user ID typed by keys, in lower case (the box shows capitals) or in capitals, reaches the detector
// whether the box was left before "Update" or not.
void tst_frmMainOptionCommands::typedIdentityReachesTheDetector_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how"); // "tab": Tab, then the click; "click"; "press"
    for (const char* typed : {"only-u", "ONLY-U"}) {
        for (const char* how : {"tab", "click", "press"})
            QTest::addRow("%s, %s", typed, how) << QString::fromLatin1(typed) << QString::fromLatin1(how);
    }
}

void tst_frmMainOptionCommands::typedIdentityReachesTheDetector()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    SimWindow f;
    QVERIFY2(f.Start(), "no window on the simulator");
    QApplication::setActiveWindow(f.window.get());
    QLineEdit* user = f.window->Options().txtOption[2];
    user->setFocus();
    QTest::keyClick(user, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(user, typed);
    QCOMPARE(user->text(), QStringLiteral("ONLY-U"));
    QVERIFY(user->hasFocus());
    if (how == QLatin1String("tab")) {
        QTest::keyClick(user, Qt::Key_Tab);
        QVERIFY(!user->hasFocus());
    }
    PressUpdate(f, how != QLatin1String("press"));
    QCOMPARE(f.Sent(), (QStringList{"XZ,W,ONLY-U          ", "DW,W,"}));
    QCOMPARE(f.sim.Get(QStringLiteral("XZ")).trimmed(), QStringLiteral("ONLY-U"));
    QCOMPARE(f.BoxTexts(), (QStringList{Message(5309), Message(5311)}));
}

// A cell typed and "Update" or "Date/Time Set" pressed while its editor is still open (the rows both programs
// walk): nothing reaches the detector and no success is told while the cell refuses its text.
void tst_frmMainOptionCommands::openCellIsTakenFirst_data()
{
    opencell::AddColumns();
    const opencell::Command update{0, "Update"};
    const opencell::Command clock{1, "Date/Time Set"};
    if (commarun::Active()) {
        // OXY(25,0VOL%): step 0,1, warning 19,5 above its alarm 18,0 (it alarms falling).
        opencell::AddCommaRows({1, "19,0", {"A1,W,   10, 19.0, 10.0,   25", "DW,W,"}, "19,05", "0,1", "25,5", "25,0"},
                               {update});
        return;
    }
    opencell::AddTypedRows("", update.Index, "20", {"A1,W,   20, 19.5, 10.0,   25", "DW,W,"});
    // HC(100%LEL): step 1, no decimals, warning 10, alarm 50.
    opencell::AddWarningRuleRows({"10.5", "1", "999", "100", "60", "50", QStringLiteral("注意"), QStringLiteral("警報")},
                                 {update, clock});
}

void tst_frmMainOptionCommands::openCellIsTakenFirst()
{
    const auto [typed, command, how, japanese, sent, refusal, cellGas, shown] = opencell::FetchRow();
    SimWindow f;
    QVERIFY2(f.Start(), "no window on the simulator");
    platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
    const auto english = qScopeGuard([] { platform::SetLanguage(platform::Language::English); });
    QApplication::setActiveWindow(f.window.get());
    platform::Grid* grid = f.window->Options().vfgOption;
    const int gas = cellGas < 0 ? 0 : cellGas;
    const int row = OptionEdit::kFirstGasRow + gas;
    const float before = f.window->Detector().Current().Warning(gas);
    // The cell made current, its first key opens the editor, the rest goes into the editor.
    grid->setRow(row);
    grid->setCol(1);
    grid->View()->setFocus();
    QTest::keyClick(grid->View(), typed.at(0).toLatin1());
    QVERIFY(grid->IsEditing());
    QLineEdit* editor = nullptr;
    for (QLineEdit* line : grid->findChildren<QLineEdit*>()) {
        if (line->isVisible())
            editor = line;
    }
    QVERIFY(editor);
    QTest::keyClicks(editor, typed.mid(1));
    const QString why = refusal.isEmpty() ? QString() : refusal.arg(grid->TextMatrix(row, 0));
    if (opencell::LeftFirst(how)) {
        opencell::LeaveCell(*grid, editor, how, row, 1);
        // Said beside the cell, which stays open with the text; no box, nothing stored.
        QVERIFY(grid->IsEditing());
        QCOMPARE(grid->EditText(), typed);
        QCOMPARE(QToolTip::text(), why);
        QVERIFY(f.boxes.isEmpty());
        QCOMPARE(f.window->Detector().Current().Warning(gas), before);
    }
    opencell::Press(f.window->Options().cmdOption[size_t(command)], how);
    QCOMPARE(f.Sent(), sent);
    if (sent.isEmpty()) {
        QCOMPARE(f.BoxTexts(), QStringList{why});
        QCOMPARE(f.boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(f.boxes[0].title, Message(30906));
        QVERIFY(grid->IsEditing());
        QCOMPARE(grid->EditText(), typed);
        QCOMPARE(f.window->Detector().Current().Warning(gas), before);
        QVERIFY(f.InfoLog().isEmpty());
        // Enter in the cell: the same rule, said beside it, and no box.
        f.boxes.clear();
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(grid->IsEditing());
        QCOMPARE(QToolTip::text(), why);
        QVERIFY(f.boxes.isEmpty());
        return;
    }
    QCOMPARE(grid->TextMatrix(row, 1), shown.isEmpty() ? typed : shown);
    QCOMPARE(f.BoxTexts(), (QStringList{Message(5309), Message(5311)}));
}

// The open cell in a session whose decimal separator is a comma, with that session's rows.
void tst_frmMainOptionCommands::openCellInACommaLocale()
{
    if (commarun::Active())
        QSKIP("this is the comma run");
    QVERIFY(commarun::Rerun({QStringLiteral("openCellIsTakenFirst")}));
}

// Texts refused one after another in a gas's cell, in German: each tip names the text just typed.
void tst_frmMainOptionCommands::refusalsInACellNameTheirOwnTexts()
{
    if (!commarun::Active()) {
        QVERIFY(commarun::Rerun({QStringLiteral("refusalsInACellNameTheirOwnTexts")}));
        return;
    }
    SimWindow f;
    QVERIFY2(f.Start(), "no window on the simulator");
    QApplication::setActiveWindow(f.window.get());
    platform::Grid* grid = f.window->Options().vfgOption;
    grid->setRow(OptionEdit::kFirstGasRow);
    grid->setCol(1);
    grid->View()->setFocus();
    QTest::keyClick(grid->View(), 'x');
    QLineEdit* editor = nullptr;
    for (QLineEdit* line : grid->findChildren<QLineEdit*>()) {
        if (line->isVisible())
            editor = line;
    }
    QVERIFY(editor);
    for (const QString& typed : RefusedGasRunTexts()) {
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QCOMPARE(editor->text(), typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(grid->IsEditing());
        const QString why = grid->EditRefusal();
        QVERIFY2(why.contains(QLatin1Char('"') + typed + QLatin1Char('"')), qPrintable(why));
        QCOMPARE(QToolTip::text(), why);
    }
    grid->CancelEditing();
}

void tst_frmMainOptionCommands::commaLocaleTookEffect()
{
    if (!commarun::Active())
        QSKIP("only in the comma run");
    QVERIFY(commarun::SystemWritesComma());
}

// ---------------------------------------------------------------------------------------------------

namespace {

struct Started : MainWindowFixture
{
    Started()
    {
        window->setClock([] { return kNow; });
        [this] { QVERIFY(window->Form_Load()); }();
    }

    // The instrument as a whole read of detector NV1 in this connection leaves it, the Option page showing it.
    clsInstrument& Read()
    {
        clsInstrument& instrument = window->Detector().Current();
        instrument.setSerialNo(QStringLiteral("NV1"));
        instrument.setCommFlags(-1);
        window->uclOstrel().setStatus(uclNvif::StatusReady);
        window->uclOstrel().setLinkMode(uclNvif::ModeCommand);
        window->Detector().ReadWhole(window->uclOstrel().ConnectionId());
        window->cmdInst_Click(4);
        return instrument;
    }
};

} // namespace

void tst_frmMainOptionCommands::identityTyping()
{
    Started f;
    f.window->show();
    f.window->cmdInst_Click(4);
    clsInstrument& instrument = f.window->Detector().Current();
    instrument.ClearChangeFlags();
    QLineEdit* user = f.window->Options().txtOption[2];
    QComboBox* interval = f.window->Options().cmbInterval;
    // A page that stands for no detector (nothing read yet) takes nothing typed: it would belong to none.
    QApplication::setActiveWindow(f.window.get());
    user->setFocus();
    QTest::keyClicks(user, QStringLiteral("ab-1"));
    QVERIFY(user->text().isEmpty());
    QVERIFY(!user->isEnabled() && !interval->isEnabled());
    QVERIFY(!instrument.Change_UserID() && !instrument.Change_Interval());
    // The detector read in this connection: the page stands for it, and the boxes take what is typed.
    f.Read();
    instrument.ClearChangeFlags();
    QVERIFY(interval->isEnabled());
    QSignalSpy beeps(user, &QLineEdit::inputRejected);

    // Over all the box held.
    QTest::keyClick(user, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(user, QStringLiteral("ab-1 *"));
    QCOMPARE(user->text(), QStringLiteral("AB-1 *"));
    // Each key stores the whole text: a command run straight after sees all of it.
    QCOMPARE(instrument.UserID(), QStringLiteral("AB-1 *"));
    QVERIFY(instrument.Change_UserID());
    QCOMPARE(beeps.size(), 0);

    QTest::keyClicks(user, QStringLiteral("_,"));
    QCOMPARE(user->text(), QStringLiteral("AB-1 *"));
    QCOMPARE(beeps.size(), 2);

    QTest::keyClicks(user, QStringLiteral("cdefghijklmn"));
    QCOMPARE(user->text().size(), 16);
    QCOMPARE(beeps.size(), 4);
    QCOMPARE(instrument.UserID(), QStringLiteral("AB-1 *CDEFGHIJKL"));

    QTest::keyClick(user, Qt::Key_Backspace);
    QCOMPARE(instrument.UserID(), QStringLiteral("AB-1 *CDEFGHIJK"));

    // A paste obeys the same rule.
    user->clear();
    QApplication::clipboard()->setText(QStringLiteral("north,2"));
    user->paste();
    QVERIFY(user->text().isEmpty());
    QApplication::clipboard()->setText(QStringLiteral("north-2"));
    user->paste();
    QCOMPARE(user->text(), QStringLiteral("NORTH-2"));

    // A cleared box is a blank ID.
    QLineEdit* station = f.window->Options().txtOption[1];
    station->setText(QStringLiteral("X"));
    QTest::keyClick(station, Qt::Key_Backspace);
    QCOMPARE(instrument.StationID(), QString(16, QLatin1Char('-')));

    QLineEdit* serial = f.window->Options().txtOption[0];
    QTest::keyClick(serial, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(serial, QString(21, QLatin1Char('9')));
    QCOMPARE(serial->text(), QString(20, QLatin1Char('9')));
}

void tst_frmMainOptionCommands::identityFocusOutMarksChanged()
{
    Started f;
    clsInstrument& instrument = f.Read();
    // The page's own fill marks nothing.
    instrument.ClearChangeFlags();
    f.window->cmdInst_Click(4);
    QCOMPARE(f.window->Options().txtOption[0]->text(), QStringLiteral("NV1"));
    QVERIFY(!instrument.Change_SerialNo());
    // Leaving the box marks it, changed or not, so that "Update" writes it again.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(f.window->Options().txtOption[0], &out);
    QVERIFY(instrument.Change_SerialNo());
    QVERIFY(!instrument.Change_StationID());
    QCOMPARE(instrument.SerialNo(), QStringLiteral("NV1"));
}

void tst_frmMainOptionCommands::gridEdit_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("committed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<float>("stored");
    QTest::addColumn<QColor>("mark");
    const QColor red(255, 0, 0);
    // Gas 1 (row 2): full scale 100, step 1, warning 10, alarm 20, Auto Cal. 50. Gas 2 (row 3): oxygen.
    QTest::newRow("warning within the order") << 2 << 1 << "15" << true << "15" << 15.0f << QColor();
    QTest::newRow("warning above the alarm: editor stays") << 2 << 1 << "30" << false << "" << 10.0f << QColor();
    QTest::newRow("finer than the step: editor stays") << 2 << 1 << "15.5" << false << "" << 10.0f << QColor();
    QTest::newRow("alarm below the warning: editor stays") << 2 << 2 << "5" << false << "" << 20.0f << QColor();
    // Gas 4 (row 5) came with its warning 30 above its alarm 20: marked until the pair is in order.
    QTest::newRow("a pair that came out of order") << 5 << 3 << "100" << true << "100" << 100.0f << red;
    QTest::newRow("warning typed in order mends it") << 5 << 1 << "15" << true << "15" << 15.0f << QColor();
    QTest::newRow("alarm cleared mends it") << 5 << 2 << "--" << true << "-----" << -101.0f << QColor();
    QTest::newRow("cleared") << 2 << 2 << "" << true << "-----" << -101.0f << QColor();
    QTest::newRow("above full scale: editor stays") << 2 << 1 << "150" << false << "" << 10.0f << QColor();
    QTest::newRow("letters: editor stays") << 2 << 1 << "abc" << false << "" << 10.0f << QColor();
    QTest::newRow("oxygen one decimal") << 3 << 5 << "15" << true << "15.0" << 15.0f << QColor();
    QTest::newRow("Auto Cal. below the warning: editor stays") << 2 << 5 << "5" << false << "" << 50.0f << QColor();
}

void tst_frmMainOptionCommands::gridEdit()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, committed);
    QFETCH(QString, shown);
    QFETCH(float, stored);
    QFETCH(QColor, mark);
    Started f;
    clsInstrument& instrument = f.window->Detector().Current();
    f.window->uclOstrel().setStatus(uclNvif::StatusReady);
    f.window->uclOstrel().setLinkMode(uclNvif::ModeCommand);
    instrument.setCommFlags(-1);
    const char* names[4] = {"CH4", "OXY", "H2S", "CO"};
    const float scales[4] = {100, 25, 100, 500};
    const float steps[4] = {1, 0.1f, 0.1f, 1};
    for (int g = 0; g < 4; ++g) {
        instrument.setGasName(g, QString::fromLatin1(names[g]));
        instrument.setGasFullScale(g, scales[g]);
        instrument.setGasDesit(g, steps[g]);
        instrument.setGasPoint(g, g == 1 || g == 2 ? 1 : 0);
        instrument.setGasEnabled(g, true);
        instrument.setWarning(g, 10);
        instrument.setAlarm(g, 20);
        instrument.setAutoCalib(g, 50);
    }
    instrument.setAlarmO2(1);
    instrument.setWarning(1, 19.5f);
    instrument.setAlarm(1, 18);
    instrument.setAutoCalib(1, 18);
    instrument.setWarning(3, 30);
    instrument.ClearChangeFlags();
    f.window->Detector().ReadWhole(f.window->uclOstrel().ConnectionId());
    f.window->show();
    f.window->cmdInst_Click(4);
    platform::Grid* grid = f.window->Options().vfgOption;

    QCOMPARE(TypeIntoCell(grid, row, column, typed), committed);
    const int gas = row - 2;
    const float values[6] = {0, instrument.Warning(gas), instrument.Alarm(gas), instrument.Stel(gas),
                             instrument.Twa(gas), instrument.AutoCalib(gas)};
    QCOMPARE(values[column], stored);
    QCOMPARE(grid->IsEditing(), !committed);
    if (committed)
        QCOMPARE(grid->TextMatrix(row, column), shown);
    else
        grid->CancelEditing();
    QCOMPARE(grid->CellBackColor(row, 1), mark);
    QCOMPARE(grid->CellBackColor(row, 2), mark);
}

// The page a Power Off emptied stands for no detector: typing into its cells opens no editor.
void tst_frmMainOptionCommands::emptiedPageTakesNoEdit()
{
    SimWindow f;
    QVERIFY2(f.Start(), "no window on the simulator");
    f.window->uclOstrel().setPowerOffTicks(1);
    f.window->Downloads().cmdDown_Click(4);
    QVERIFY(!f.window->Detector().DetectorRead());
    f.window->cmdInst_Click(4);
    QApplication::setActiveWindow(f.window.get());
    platform::Grid* grid = f.window->Options().vfgOption;
    const clsInstrument& instrument = f.window->Detector().Current();
    const clsInstrument before = instrument;
    for (int row = OptionEdit::kFirstGasRow; row < OptionEdit::kFirstGasRow + 4; ++row) {
        for (int column = OptionEdit::ColWarning; column <= OptionEdit::ColAutoCal; ++column) {
            grid->setRow(row);
            grid->setCol(column);
            grid->View()->setFocus();
            QTest::keyClick(grid->View(), Qt::Key_1);
            QVERIFY(!grid->IsEditing());
        }
        for (int column = OptionEdit::ColWarning; column <= OptionEdit::ColAutoCal; ++column) {
            const int gas = row - OptionEdit::kFirstGasRow;
            QCOMPARE(OptionEdit::OptionValue(instrument, column, gas), OptionEdit::OptionValue(before, column, gas));
        }
    }
}

void tst_frmMainOptionCommands::fontChosen()
{
    Started f;
    platform::FontChoice asked;
    platform::ScopedFontColorHandlers dialogs({[&asked](const platform::FontChoice& start) {
                                                asked = start;
                                                return platform::FontChoice{QStringLiteral("Serif"), 10.5, true, false,
                                                                            true};
                                            },
                                            {}});
    f.window->Options().cmdOptionDisp_Click(0);
    QCOMPARE(asked.Size, 9.0);
    QPushButton* button = f.window->Options().cmdOptionDisp[0];
    QCOMPARE(button->text(), QStringLiteral("Serif(10.5)"));
    QCOMPARE(button->font().pointSizeF(), 10.5);
    QVERIFY(button->font().bold() && button->font().underline() && !button->font().italic());
    QCOMPARE(f.app.DisplayFont.Name, QStringLiteral("Serif"));
    QCOMPARE(f.app.DisplayFont.Size, 10.5f);
    QVERIFY(f.app.DisplayFont.Bold && f.app.DisplayFont.Underline && !f.app.DisplayFont.Italic);
    // Kept at exit.
    f.window->close();
    Settings saved;
    modMain::ReadSettingsFile(f.dir.path(), saved, QStringLiteral("EN"));
    QCOMPARE(saved.DisplayFont.Size, 10.5f);
    QVERIFY(saved.DisplayFont.Bold);
}

void tst_frmMainOptionCommands::fontCancelled()
{
    Started f;
    QPushButton* button = f.window->Options().cmdOptionDisp[0];
    const QString caption = button->text();
    const QFont font = button->font();
    const DisplayFontSetting before = f.app.DisplayFont;
    platform::ScopedFontColorHandlers dialogs({[](const platform::FontChoice& start) { return start; }, {}});
    f.window->Options().cmdOptionDisp_Click(0);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->font(), font);
    QCOMPARE(f.app.DisplayFont.Name, before.Name);
    QCOMPARE(f.app.DisplayFont.Size, before.Size);
}

void tst_frmMainOptionCommands::colourRecoloursTrace_data()
{
    QTest::addColumn<int>("traces");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("four traces") << 4 << false;
    QTest::newRow("two traces: the colour only kept") << 2 << false;
    QTest::newRow("cancelled") << 4 << true;
}

void tst_frmMainOptionCommands::colourRecoloursTrace()
{
    QFETCH(int, traces);
    QFETCH(bool, cancelled);
    Started f;
    auto* graph = new uclMvkGraph(f.window->fraMenu[frmMain::PageBrowse]);
    for (int t = 0; t < traces; ++t)
        graph->AddSample(QStringLiteral("G%1").arg(t), f.app.GraphColors[size_t(t)]);
    f.window->Browse().mvkGraph = graph;
    const qint32 before = f.app.GraphColors[3];
    const QColor chosen(10, 20, 30);
    platform::ScopedFontColorHandlers dialogs(
        {{}, [&](const QColor& start) {
             return cancelled ? start : chosen;
         }});
    f.window->Options().cmdOptionDisp_Click(4);
    const qint32 expected = cancelled ? before : Settings::Rgb(10, 20, 30);
    QCOMPARE(OptionPage::ButtonColour(f.window->Options().cmdOptionDisp[4]), expected);
    QCOMPARE(f.app.GraphColors[3], expected);
    if (traces == 4)
        QCOMPARE(graph->ValueColor(3), expected);
    for (int t = 0; t < std::min(traces, 3); ++t)
        QCOMPARE(graph->ValueColor(t), f.app.GraphColors[size_t(t)]);
}

QTEST_MAIN(tst_frmMainOptionCommands)
#include "tst_frmMainOptionCommands.moc"
