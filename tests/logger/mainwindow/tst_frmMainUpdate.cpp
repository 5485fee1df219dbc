// The Option page's "Update" with detectors swapped on the port, as a user meets it: the tables both programs
// walk (tests/common/UpdateCases.h, and the commands stopped on their way in tests/common/StoppedCases.h),
// and the Download commands held while a write runs.
#include "tests/common/StoppedCases.h"
#include "tests/common/UpdateCases.h"
#include "tests/link/SimFixture.h"
#include "tests/logger/mainwindow/DownloadControls.h"

#include "common/AppContext.h"
#include "instrument/clsInstrument.h"
#include "link/modAddLib.h"
#include "logger/core/LoggerSession.h"
#include "logger/core/SettingsFile.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/OptionPage.h"
#include "logger/mainwindow/frmMain.h"
#include "logger/pagelogic/OptionEdit.h"
#include "platform/BoundedWait.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

using platform::MsgRequest;
using updatecases::Says;
using updatecases::Swap;
using updatecases::TwoDetectors;
using updatecases::Writes;

namespace {

QString Text(int number, const QVariantList& args = {})
{
    return modMain::GetMessage(number, args);
}

// The part of a message text before its first argument, to find its line whatever the date.
QString Lead(int number)
{
    return Text(number, {QStringLiteral("\x01")}).section(QLatin1Char('\x01'), 0, 0);
}

int Column(const QString& item)
{
    if (item == QLatin1String("Warning"))
        return OptionEdit::ColWarning;
    if (item == QLatin1String("Alarm"))
        return OptionEdit::ColAlarm;
    return OptionEdit::ColStel;
}

// The main window on detector A through a port link that a swap points at detector B, the Option page shown.
struct Rig
{
    bool Open(const QStringList& controls = {})
    {
        if (!d.StartA(controls))
            return false;
        qputenv(modAddLib::SerialPortVariable, d.port.toLocal8Bit());
        Settings settings;
        settings.LinkTimeout = 1;
        settings.LinkRetry = 1;
        if (!modMain::WriteSettingsFile(dir.path(), settings))
            return false;
        window = std::make_unique<frmMain>(app, session);
        window->setStartFolder(dir.path());
        if (!window->Form_Load())
            return false;
        window->show();
        return platform::WaitFor(
            [this] { return window->uclOstrel().Connected() && DownButton(*window, 1)->isEnabled(); }, 10000);
    }

    // The Download page's "Instrument Information", then the Option page.
    bool Read()
    {
        DownButton(*window, 1)->click();
        window->cmdInst_Click(4); // the Option menu button
        return window->Detector().DetectorRead();
    }

    bool Type(const updatecases::Cell& cell)
    {
        platform::Grid* grid = window->Options().vfgOption;
        grid->setRow(OptionEdit::kFirstGasRow + cell.Gas);
        grid->setCol(Column(cell.Item));
        if (!grid->EditCell())
            return false;
        grid->setEditText(cell.Text);
        return grid->FinishEditing();
    }

    void Update() { window->Options().cmdOption[0]->click(); }

    // Types into the serial-number box as a user does, over all it held.
    void TypeSerial(const QString& text)
    {
        QLineEdit* box = window->Options().txtOption[0];
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }

    QString SerialLog() const
    {
        QFile file(window->uclOstrel().LogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // B takes A's place on the port; the window hears of the connect once the link has handled its reply,
    // and "Update" is there again.
    bool SwapToB(const QStringList& controls)
    {
        return d.SwapToB(window->uclOstrel(), controls, [this] { return window->Options().cmdOption[0]->isEnabled(); });
    }

    QString InfoLog() const { return window->rtbLog->toPlainText(); }

    QTemporaryDir dir;
    updatecases::TwoDetectors d;
    AppContext app;
    LoggerSession session;
    QList<MsgRequest> boxes;
    std::function<void(const MsgRequest&)> onBox;
    platform::ScopedMessageBoxHandler handler{[this](const MsgRequest& r) {
        boxes << r;
        if (onBox)
            onBox(r);
        return platform::MsgResult::Yes;
    }};
    std::unique_ptr<frmMain> window;
};

} // namespace

class tst_frmMainUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::SetLanguage(platform::Language::English); }

    void twoDetectors_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < updatecases::Cases().size(); ++i)
            QTest::newRow(updatecases::Cases()[i].Name) << i;
    }

    void twoDetectors()
    {
        QFETCH(int, row);
        const updatecases::Case& c = updatecases::Cases()[row];
        Rig t;
        QVERIFY(t.Open(c.RefuseOnA.isEmpty() ? QStringList{} : QStringList{c.RefuseOnA}));
        QVERIFY(t.Read());
        for (const updatecases::Cell& cell : c.Typed)
            QVERIFY2(t.Type(cell), qPrintable(cell.Item));
        if (c.WriteAFirst) {
            t.Update();
            QCOMPARE(t.boxes.last().text, Text(5311));
        }
        if (c.When == Swap::BeforeUpdate)
            QVERIFY(t.SwapToB(c.B));
        bool swapped = false;
        if (c.When == Swap::AtQuestion) {
            t.onBox = [&](const MsgRequest& r) {
                if (r.text == Text(5309) && !swapped)
                    swapped = t.SwapToB(c.B);
            };
        }
        uclNvif& link = t.window->uclOstrel();
        if (c.When == Swap::DuringWrite) {
            // The link meets another detector once A has taken the first write frame.
            QObject::connect(&link, &uclNvif::StsTransmit, &link, [&] {
                if (!swapped && !link.LinkGotReply() && link.LastFrame().contains(",W,")) {
                    swapped = true;
                    link.setLinkMode(uclNvif::ModeConnecting);
                    link.setLinkMode(uclNvif::ModeCommand);
                }
            });
        }
        t.boxes.clear();
        t.Update();
        if (c.When == Swap::AtQuestion || c.When == Swap::DuringWrite)
            QVERIFY(swapped);
        if (c.When == Swap::DuringWrite)
            QVERIFY(t.SwapToB(c.B));

        QCOMPARE(updatecases::Collapsed(t.d.WritesToA()), c.ToALogger);
        if (c.When != Swap::None)
            QCOMPARE(updatecases::Collapsed(Writes(TwoDetectors::Sent(t.d.b))), c.ToBLogger);
        const int told = c.WriteAFirst ? 0 : c.Told; // nothing typed for B: nothing to write, no box
        const QString last = t.boxes.isEmpty() ? QString() : t.boxes.last().text;
        if (told == 0) {
            QCOMPARE(t.boxes.size(), 1); // the question
        } else if (told == 5311) {
            QCOMPARE(last, Text(5311));
        } else {
            QVERIFY2(Says(last, told), qPrintable(last));
            QCOMPARE(t.boxes.last().icon, platform::MsgIcon::Critical);
            QVERIFY2(t.InfoLog().contains(last), qPrintable(t.InfoLog()));
        }
        // Another detector than the one read stops Update before any frame: told once in each place, and the
        // serial log ends the command once.
        if (told == 31120) {
            QCOMPARE(std::count_if(t.boxes.begin(), t.boxes.end(), [&](const MsgRequest& r) { return r.text == last; }),
                     1);
            QCOMPARE(t.InfoLog().count(last), 1);
            QCOMPARE(t.SerialLog().count(last), 1);
            QCOMPARE(t.SerialLog().count(Lead(5538)), 1);
        }
    }

    void stoppedCommands_data() { stoppedcases::AddRows(true); }

    void stoppedCommands()
    {
        using namespace stoppedcases;
        QFETCH(int, row);
        const Case& c = Cases()[row];
        Rig t;
        QVERIFY(t.Open());
        uclNvif& link = t.window->uclOstrel();
        link.setPowerOffTicks(1);
        QVERIFY(t.Read());
        if (c.What == Command::Update)
            t.TypeSerial(kTypedSerial);
        Walk walk(c, link, t.d, [&t](const QStringList& controls) { return t.SwapToB(controls); });
        QVERIFY(walk.Arrange());
        if (c.How == Stop::SwapAtQuestion) {
            t.onBox = [&](const MsgRequest& r) {
                if (r.text == Text(walk.Question()))
                    walk.AtQuestion();
            };
        }
        t.boxes.clear();
        switch (c.What) {
        case Command::Update: t.Update(); break;
        case Command::Clock: t.window->Options().cmdOption[1]->click(); break;
        case Command::PowerOff: DownButton(*t.window, 4)->click(); break;
        case Command::Span: QFAIL("the logger offers no span calibration");
        }
        walk.CheckWrites(c.ToALogger);
        if (QTest::currentTestFailed())
            return;
        const QString told = t.boxes.isEmpty() ? QString() : t.boxes.last().text;
        walk.CheckTold(told, c.Told);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(t.boxes.last().icon, platform::MsgIcon::Critical);
        QVERIFY2(t.InfoLog().contains(told), qPrintable(t.InfoLog()));
        if (c.SerialEnd != 0)
            QVERIFY2(t.SerialLog().contains(Lead(c.SerialEnd)), qPrintable(t.SerialLog()));
    }

    // While a write runs, the Download commands are out of reach and a click on one starts nothing.
    void downloadCommandsHeldWhileWriting()
    {
        Rig t;
        QVERIFY(t.Open());
        QVERIFY(t.Read());
        QVERIFY(t.Type({2, QStringLiteral("Warning"), QStringLiteral("12.5")}));
        uclNvif& link = t.window->uclOstrel();
        QList<bool> enabled;
        QObject::connect(&link, &uclNvif::StsTransmit, &link, [&] {
            if (!link.LastFrame().contains(",W,") || !enabled.isEmpty())
                return;
            for (QPushButton* button : DownButtons(*t.window))
                enabled << button->isEnabled();
            // A click that reaches a button anyway.
            DownButton(*t.window, 0)->click();
            DownButton(*t.window, 1)->click();
        });
        t.boxes.clear();
        t.Update();
        QVERIFY(!enabled.isEmpty());
        QVERIFY2(std::none_of(enabled.begin(), enabled.end(), [](bool on) { return on; }),
                 "a Download command was usable");
        QCOMPARE(t.boxes.last().text, Text(5311));
        QVERIFY2(!t.InfoLog().contains(Text(5416).trimmed()), qPrintable(t.InfoLog()));
        QCOMPARE(updatecases::Collapsed(t.d.WritesToA()),
                 (QStringList{QStringLiteral("A1,W,   10, 19.5, 12.5,   25"), QStringLiteral("DW,W,")}));
        // Given back afterwards.
        QVERIFY(DownButton(*t.window, 1)->isEnabled());
    }
};

QTEST_MAIN(tst_frmMainUpdate)
#include "tst_frmMainUpdate.moc"
