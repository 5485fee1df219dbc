// The Log Browse page's commands: the save with its proposal, file types, overwrite question and failures,
// the bitmap of the graph, print requests, Summary and Return, and the busy guard of a running save.
#include "BrowseFixture.h"
#include "ExportCases.h"

#include "common/AppContext.h"
#include "logger/print/PrintRequest.h"
#include "logger/browse/BrowseSave.h"
#include "platform/widgets/FileDialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace browsefixture;

namespace {

// Takes the place of the printer, so that a click on Print ends in a list the test can read. A
// request is stored as it came, and a pointer inside it still leads to the page's own object, so
// compare its address and do not expect a snapshot of the data.
struct RecordingPrint : PrintService
{
    QList<PrintRequest> requests;
    void GoPrinter(const PrintRequest& request) override { requests << request; }
};

// A missing file and an empty one both give an empty array. That is enough here because the files
// expected always have content, but a test for an empty file would need its own check that the
// file exists.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// While it lives, files of this process may not grow beyond the given size: the system then takes only
// part of a write and refuses the rest, as a full disk does.
class FileSizeLimit
{
public:
    // Only the soft limit is lowered. The hard limit stays as it was, because a process without
    // privileges could not raise it again and the destructor could not put the old value back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process at the first write beyond the limit. With the signal
        // ignored the write returns the error EFBIG instead, which is what the save has to report.
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the signal does. The other way round, a write between the two
        // calls could still hit the limit and end the test program.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    // A copy would restore the old limit when it dies, while the first object still counts on the
    // low one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // Limit and signal handling as found at construction; the destructor returns to these and not
    // to fixed defaults.
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
};

// Replaces what the file held. The file is closed on return, so the save under test finds the
// complete content.
bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Answers the save dialog with a path and a file type, and records what it was asked.
struct SaveAnswer
{
    // What the dialog returns as chosen; left empty it stands for Cancel.
    QString path;
    // Counts from 1 in the order of the filter text: 1 comma csv, 2 tab csv, 3 comma text.
    int filter = 1;
    QList<platform::FileDialogRequest> asked;
    // Declared last, since the lambda uses the members above through this. For the same reason a
    // SaveAnswer must stay where it was made and must exist before the click that opens the
    // dialog.
    platform::ScopedFileDialogHandler handler{[this](const platform::FileDialogRequest& request) {
        asked << request;
        // The request carries the file type back through an optional pointer; a dialog that offers
        // no choice may leave it null.
        if (request.chosenFilterIndex)
            *request.chosenFilterIndex = filter;
        return path;
    }};
};

} // namespace

// The tests press the page's buttons by index: 0 prints, 2 saves, 3 shows or hides the summary, 4
// returns to the data page. Each click runs the command to its end before it returns, message
// boxes and save dialog included, so the answers must be set beforehand and the results can be
// checked straight after.
class tst_BrowseCommands : public QObject
{
    Q_OBJECT

private slots:
    void proposal_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("appFolder");
        QTest::addColumn<bool>("graph");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("first, table") << "" << "/opt/nivora" << false << "/opt/nivora/Sample.csv";
        // A folder that already ends in a separator must not get a second one; the root folder in
        // the next row is the shortest such case.
        QTest::newRow("first, folder with separator") << "" << "/opt/nivora/" << false << "/opt/nivora/Sample.csv";
        QTest::newRow("first, root") << "" << "/" << true << "/Sample.bmp";
        QTest::newRow("txt becomes csv") << "/data/day1.txt" << "/opt" << false << "/data/day1.csv";
        // The extension is compared without regard to case, and a name that already fits keeps its
        // spelling.
        QTest::newRow("CSV kept") << "/data/day1.CSV" << "/opt" << false << "/data/day1.CSV";
        QTest::newRow("csv becomes bmp") << "/data/day1.csv" << "/opt" << true << "/data/day1.bmp";
        QTest::newRow("Bmp kept") << "/data/day1.Bmp" << "/opt" << true << "/data/day1.Bmp";
        // The expected names are those of a rule that swaps the last three characters:
        // "/data/day1.txt" keeps "/data/day1." and gains "csv". Of "ab" nothing is left, so only
        // "csv" remains.
        QTest::newRow("short name") << "ab" << "/opt" << false << "csv";
    }

    void proposal()
    {
        QFETCH(QString, last);
        QFETCH(QString, appFolder);
        QFETCH(bool, graph);
        QFETCH(QString, proposed);
        QCOMPARE(BrowseSave::ProposedName(last, appFolder, graph), proposed);
    }

    // The file type chosen in the dialog gives the separator, whatever the name's extension.
    void fileTypeGivesTheSeparator_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("separator");
        QTest::newRow("comma csv") << 1 << "a.csv" << ",";
        QTest::newRow("tab csv") << 2 << "a.csv" << "\t";
        QTest::newRow("comma text") << 3 << "a.txt" << ",";
        QTest::newRow("comma csv named txt") << 1 << "a.txt" << ",";
    }

    void fileTypeGivesTheSeparator()
    {
        QFETCH(int, filter);
        QFETCH(QString, name);
        QFETCH(QString, separator);
        BrowseFixture f;
        f.Open(3, exportcases::Store(f, 3));
        SaveAnswer answer;
        answer.path = f.Path(name);
        answer.filter = filter;
        // Saves with the path and file type set above; the page learns the type only through the
        // index the handler hands back.
        f.window->Browse().cmdBrowse[2]->click();
        // The expected text comes from the page's own text maker with the separator wanted, so
        // this test checks the choice of separator and the writing, not the wording of the lines.
        const QString whole = f.window->Browse().MakeLogText(separator, nullptr).Text;
        // A calibration history is written as one text with a line end added after it; the
        // interval trend below gets none.
        QCOMPARE(Read(answer.path), (whole + QStringLiteral("\r\n")).toUtf8());
        QCOMPARE(f.window->Browse().LastExportPath, answer.path);
        QCOMPARE(answer.asked.size(), 1);
        // Both csv types share the pattern *.csv, so the name cannot tell comma from tab and only
        // the index can.
        QCOMPARE(answer.asked[0].filter, QStringLiteral("Comma csv (*.csv)|*.csv|Tab csv (*.csv)|*.csv|Text Comma (*.txt)|*.txt"));
        QCOMPARE(answer.asked[0].filterIndex, 1);
        // The page asks about overwriting itself. If the dialog asked as well, the user would have
        // to answer twice.
        QVERIFY(!answer.asked[0].confirmOverwrite);
        QVERIFY(f.boxes.isEmpty());
        QCOMPARE(f.session.Operation(), OperationState::Idle);
    }

    // An interval trend goes into the file as its lines are made: the file holds the whole text and no
    // extra line end.
    void intervalTrendAsItIsMade()
    {
        BrowseFixture f;
        f.Open(1, exportcases::Store(f, 1));
        SaveAnswer answer;
        // The file type stays at the default 1, which is why the expected text below is made with
        // a comma.
        answer.path = f.Path(QStringLiteral("trend.csv"));
        f.window->Browse().cmdBrowse[2]->click();
        QCOMPARE(Read(answer.path), f.window->Browse().MakeLogText(QStringLiteral(","), nullptr).Text.toUtf8());
        QCOMPARE(f.session.Operation(), OperationState::Idle);
    }

    // The first proposal is in the program's folder; the next follows the last save.
    void proposalFollowsTheLastSave()
    {
        BrowseFixture f;
        f.Open(3, exportcases::Store(f, 3));
        SaveAnswer answer;
        answer.path = f.Path(QStringLiteral("history.txt"));
        f.window->Browse().cmdBrowse[2]->click();
        QCOMPARE(answer.asked[0].startPath, QDir(f.app.AppFolder).filePath(QStringLiteral("Sample.csv")));
        f.window->Browse().cmdBrowse[2]->click();
        // The last save went to history.txt, but the table view proposes a csv name again. The
        // dialog request is recorded before the existing file can raise the overwrite question, so
        // the answer to that question does not matter here.
        QCOMPARE(answer.asked[1].startPath, f.Path(QStringLiteral("history.csv")));
    }

    void overwrite_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes replaces") << true;
        QTest::newRow("No keeps") << false;
    }

    void overwrite()
    {
        QFETCH(bool, yes);
        BrowseFixture f;
        f.Open(3, exportcases::Store(f, 3));
        SaveAnswer answer;
        answer.path = f.Path(QStringLiteral("old.csv"));
        QVERIFY(Write(answer.path, "OLD"));
        // Must be set before the click, because the question is asked and answered inside it.
        f.answer = yes ? platform::MsgResult::Yes : platform::MsgResult::No;
        f.window->Browse().cmdBrowse[2]->click();
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].text, QStringLiteral("File Found. Over Write OK?"));
        QCOMPARE(f.boxes[0].title, QStringLiteral("Override"));
        QCOMPARE(f.boxes[0].buttons, platform::MsgButtons::YesNo);
        if (yes) {
            QVERIFY(Read(answer.path).startsWith("Nivora Data Sample (Cal. History)\r\n"));
            QCOMPARE(f.window->Browse().LastExportPath, answer.path);
        } else {
            QCOMPARE(Read(answer.path), QByteArray("OLD"));
            // A refused overwrite does not count as a save, so the next proposal does not follow
            // it.
            QVERIFY(f.window->Browse().LastExportPath.isEmpty());
        }
    }

    void cancelKeepsEverything()
    {
        BrowseFixture f;
        f.Open(3, exportcases::Store(f, 3));
        // Set by hand so that the test can tell "left alone" from "cleared"; the file itself is
        // never written, which lets the last check expect no csv file at all.
        f.window->Browse().LastExportPath = f.Path(QStringLiteral("before.csv"));
        SaveAnswer answer; // an empty path: Cancel
        f.window->Browse().cmdBrowse[2]->click();
        QCOMPARE(answer.asked.size(), 1);
        QCOMPARE(f.window->Browse().LastExportPath, f.Path(QStringLiteral("before.csv")));
        QVERIFY(f.boxes.isEmpty());
        QVERIFY(QDir(f.dir.path()).entryList({QStringLiteral("*.csv")}).isEmpty());
    }

    // A save that cannot finish keeps the old file, says so once, and leaves pointer, progress window and
    // operation state as they were.
    void failureKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("logDeleted");
        QTest::newRow("log deleted since it was opened") << true;
        QTest::newRow("file cannot be replaced") << false;
    }

    void failureKeepsTheOldFile()
    {
        QFETCH(bool, logDeleted);
        BrowseFixture f;
        const qint64 seqNo = exportcases::Store(f, 5);
        f.Open(5, seqNo);
        SaveAnswer answer;
        answer.path = f.Path(QStringLiteral("old.csv"));
        QString keep;
        if (logDeleted) {
            QVERIFY(Write(answer.path, "OLD"));
            platform::Db db(f.app.DatabasePath);
            // The log goes from the database while the page still shows it, so the save meets the
            // loss only once it is under way.
            QVERIFY(db.exec(QStringLiteral("DELETE FROM Log_Head WHERE SeqNo = ?"), {seqNo}));
        } else {
            // A folder of that name with a file in it: nothing can take its place.
            QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("old.csv")));
            // Content in the folder matters: an empty folder could be removed or replaced, one
            // with a file in it cannot be by a plain rename.
            keep = QDir(answer.path).filePath(QStringLiteral("keep.txt"));
            QVERIFY(Write(keep, "KEEP"));
        }
        f.answer = platform::MsgResult::Yes;
        f.window->Browse().cmdBrowse[2]->click();
        // The folder counts as an existing name too, so the question comes first in both cases.
        QCOMPARE(f.boxes.size(), 2); // the overwrite question, then the failure
        QCOMPARE(f.boxes[1].icon, platform::MsgIcon::Critical);
        QVERIFY(f.boxes[1].text.startsWith(QStringLiteral("The file could not be saved.")));
        if (logDeleted)
            QCOMPARE(Read(answer.path), QByteArray("OLD"));
        else
            QCOMPARE(Read(keep), QByteArray("KEEP"));
        // The pattern also matches a temporary file whose name begins with the target's. One entry
        // therefore means that the failed save left nothing beside the old file; folders are
        // included because the second case has one.
        QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("old.csv*")}, QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
        QVERIFY(f.window->Browse().LastExportPath.isEmpty());
        QCOMPARE(f.session.Operation(), OperationState::Idle);
        QVERIFY(f.window->cursor().shape() == Qt::ArrowCursor);
        // Found by class name among the top-level windows: the progress window may be gone or
        // merely hidden, and either is accepted.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!w->inherits("frmUpload") || !w->isVisible());
    }

    // The system takes part of the file and refuses the rest: the save fails with the system's reason
    // (never "Unknown error"), and the old file stays.
    void refusedWriteSaysWhy_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("interval trend, as it is made") << 1;
        QTest::newRow("calibration history, one text") << 3;
    }

    void refusedWriteSaysWhy()
    {
        QFETCH(int, kind);
        BrowseFixture f;
        f.Open(kind, exportcases::Store(f, kind));
        // Counted in UTF-8 bytes, since the system's limit counts bytes and not characters.
        const qsizetype size = f.window->Browse().MakeLogText(QStringLiteral(","), nullptr).Text.toUtf8().size();
        // Makes sure that half of the text is still a real piece, so that the refusal comes in the
        // middle of the file.
        QVERIFY(size > 64);
        SaveAnswer answer;
        answer.path = f.Path(QStringLiteral("old.csv"));
        QVERIFY(Write(answer.path, "OLD"));
        f.answer = platform::MsgResult::Yes;
        {
            // With a text of 1,000 bytes the limit is 500: the first half fits, the rest is
            // refused. The block ends right after the click because the limit holds for the whole
            // process, the test's own output included when it goes to a file.
            const FileSizeLimit limit(rlim_t(size / 2));
            f.window->Browse().cmdBrowse[2]->click();
        }
        QCOMPARE(f.boxes.size(), 2);
        QCOMPARE(f.boxes[1].icon, platform::MsgIcon::Critical);
        // Taken from the same process as the message, so the comparison holds in whatever language
        // the system answers.
        const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
        QVERIFY2(f.boxes[1].text.contains(reason), qPrintable(f.boxes[1].text));
        QVERIFY(!f.boxes[1].text.contains(QStringLiteral("Unknown error")));
        QCOMPARE(Read(answer.path), QByteArray("OLD"));
        QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("old.csv*")}, QDir::Files).size(), 1);
        QVERIFY(f.window->Browse().LastExportPath.isEmpty());
    }

    // A bitmap the system refuses part-way is not saved, and the message gives the system's reason.
    void refusedBitmapSaysWhy()
    {
        BrowseFixture f;
        f.window->show();
        f.Open(2, f.Store(AlarmSpec{}));
        f.window->Browse().optBrowse[1]->setChecked(true);
        // Without a picture the save would fail for another reason and the limit would never be
        // tested.
        QVERIFY(!f.Graph().Picture().isNull());
        SaveAnswer answer;
        answer.path = f.Path(QStringLiteral("graph.bmp"));
        QVERIFY(Write(answer.path, "OLD"));
        f.answer = platform::MsgResult::Yes;
        {
            // Larger than the 54 bytes of plain BMP headers but far smaller than a plot: 100 by
            // 100 pixels at 24 bits already need 30,000 bytes. The refusal therefore falls among
            // the pixels.
            const FileSizeLimit limit(1024);
            f.window->Browse().cmdBrowse[2]->click();
        }
        QCOMPARE(f.boxes.size(), 2); // the overwrite question, then the failure
        QCOMPARE(f.boxes[1].icon, platform::MsgIcon::Critical);
        const QString text = f.boxes[1].text;
        QVERIFY2(text.startsWith(QStringLiteral("The file could not be saved.")), qPrintable(text));
        QVERIFY2(text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(text));
        // The reason must be the system's, not a general statement that the bitmap failed; the
        // file name graph.bmp does not contain the word, so it cannot disturb the check.
        QVERIFY2(!text.contains(QStringLiteral("bitmap")), qPrintable(text));
        QCOMPARE(Read(answer.path), QByteArray("OLD"));
        QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("graph.bmp*")}, QDir::Files).size(), 1);
        QVERIFY(f.window->Browse().LastExportPath.isEmpty());
    }

    // The graph view saves the plot as a bitmap of its size.
    void bitmapOfThePlot()
    {
        BrowseFixture f;
        f.window->show();
        f.Open(2, f.Store(AlarmSpec{}));
        f.window->Browse().optBrowse[1]->setChecked(true);
        SaveAnswer answer;
        answer.path = f.Path(QStringLiteral("graph.bmp"));
        f.window->Browse().cmdBrowse[2]->click();
        QCOMPARE(answer.asked[0].filter, QStringLiteral("Bitmap bmp (*.bmp)|*.bmp| "));
        const QByteArray bytes = Read(answer.path);
        QVERIFY(bytes.startsWith("BM"));
        QImage image;
        // The format is named, so the data has to decode as BMP and is not accepted as some other
        // image type.
        QVERIFY(image.loadFromData(bytes, "BMP"));
        QCOMPARE(image.size(), f.Graph().Picture().size());
        QCOMPARE(f.window->Browse().LastExportPath, answer.path);
    }

    void printRequests()
    {
        BrowseFixture f;
        RecordingPrint print;
        f.window->setPrintService(&print);
        f.Open(1, exportcases::Store(f, 1));
        // The first request is made from the graph, the second from a history, which has only a
        // table; this is what makes PrintType true and then false.
        f.window->Browse().optBrowse[1]->setChecked(true);
        f.window->Browse().cmdBrowse[0]->click();
        const qint64 history = exportcases::Store(f, 3);
        f.Open(3, history);
        f.window->Browse().cmdBrowse[0]->click();

        QCOMPARE(print.requests.size(), 2);
        QCOMPARE(print.requests[0].DataType, 1);
        QVERIFY(print.requests[0].PrintType);
        // Compares addresses: the request must point at the page's own interval object. The check
        // works after the second log was opened because that object stays in place.
        QCOMPARE(print.requests[0].IntervalData, static_cast<const clsInterval*>(&f.window->Browse().BrowseInterval()));
        QCOMPARE(print.requests[1].DataType, 3);
        QVERIFY(!print.requests[1].PrintType);
        QCOMPARE(print.requests[1].SeqNo, history);
        QVERIFY(f.window->cursor().shape() == Qt::ArrowCursor);
    }

    void summaryAndReturn()
    {
        BrowseFixture f;
        f.window->show();
        f.Open(3, exportcases::Store(f, 3));
        // The state at the start is read and not assumed, so the test holds whether the summary is
        // shown or hidden by default. Two clicks must bring back both the state and the table's
        // place.
        const bool shown = f.window->Browse().vfgSummary->isVisible();
        const QRect table = f.window->Browse().vfgBrowse->geometry();
        f.window->Browse().cmdBrowse[3]->click();
        QCOMPARE(f.window->Browse().vfgSummary->isVisible(), !shown);
        f.window->Browse().cmdBrowse[3]->click();
        QCOMPARE(f.window->Browse().vfgSummary->isVisible(), shown);
        QCOMPARE(f.window->Browse().vfgBrowse->geometry(), table);

        f.window->Browse().cmdBrowse[4]->click();
        QCOMPARE(f.window->VisiblePage(), int(frmMain::PageData));
    }

    // While the save lets events run, the page refuses its commands and options and the data page's opening.
    void busySaveRefusesOtherCommands()
    {
        BrowseFixture f;
        f.Open(1, exportcases::Store(f, 1));
        const qint64 other = exportcases::Store(f, 3);
        SaveAnswer answer;
        answer.path = f.Path(QStringLiteral("busy.csv"));
        int tries = 0;
        // Runs inside the save, at the points where it lets events through, and tries to open
        // another log, toggle the summary and switch Condensed.
        f.window->Browse().setBrowseSaveHook([&] {
            ++tries;
            f.window->Browse().cmdDetail_Click(3, other);
            f.window->Browse().cmdBrowse[3]->click();
            f.window->Browse().chkOutline->click();
        });
        const int builds = f.window->Browse().TableBuilds();
        // isHidden and not isVisible, because the window is not shown in this test and isVisible
        // would be false in any case.
        const bool summary = f.window->Browse().vfgSummary->isHidden();
        f.window->Browse().cmdBrowse[2]->click();
        // If the save never called the hook, the checks below would pass without having tested
        // anything.
        QVERIFY(tries > 0);
        QCOMPARE(f.window->Browse().TableBuilds(), builds);
        QCOMPARE(f.window->Browse().vfgSummary->isHidden(), summary);
        QVERIFY(Read(answer.path).startsWith("Nivora Data Sample (Interval Trend)\r\n"));
        // The guard must end with the save, or the page would stay locked.
        QVERIFY(f.window->Browse().cmdBrowse[3]->isEnabled());
    }
};

QTEST_MAIN(tst_BrowseCommands)
#include "tst_BrowseCommands.moc"
