// The data page in the main window, offscreen: the tree and list against a stored database, the clicks
// that select a log, sorting, the grouping boxes, and deletion behind the password and a confirmation.
#include "tests/logger/pagelogic/DataPageFixture.h"
#include "MainWindowFixture.h"

#include "logger/browse/BrowsePage.h"
#include "logger/core/StoredTrendFiles.h"
#include "logger/logs/clsInterval.h"
#include "logger/dialogs/frmPassword.h"
#include "logger/pagelogic/LogTypeLetter.h"
#include "logger/mainwindow/MenuButton.h"
#include "messages/Messages.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QSignalSpy>
#include <QTest>

namespace {

const QChar kSep(0x1F);
const QString kPassword = QStringLiteral("Secret");

QString Path(std::initializer_list<QString> values, QChar letter)
{
    QStringList parts(values);
    return parts.join(kSep) + u' ' + letter;
}

QStringList Column(const QTreeWidget* view, int column)
{
    QStringList texts;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        texts << view->topLevelItem(i)->text(column);
    return texts;
}

QStringList Headers(const QTreeWidget* view)
{
    QStringList texts;
    for (int c = 0; c < view->columnCount(); ++c)
        texts << view->headerItem()->text(c);
    return texts;
}

int NodeCount(const QTreeWidget* tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        ++n;
    return n;
}

// A main window on the fixture's database, its data page shown.
struct Page
{
    DataPageFixture db;
    MainWindowFixture main;
    frmMain& w = *main.window;
    QString typed = kPassword; // what the password dialog is given
    int passwordShown = 0;

    explicit Page(const LogTree::Boxes& boxes = {false, false, false}, bool fill = true) : db(fill)
    {
        main.app.DatabasePath = db.DatabasePath;
        main.app.DataFolder = db.DataFolder;
        main.app.DataSelect = boxes;
        main.app.LoginPassword = kPassword;
        for (size_t k = 0; k < 3; ++k)
            w.Data().chkLog[k]->setChecked(boxes[k]);
        w.Data().setPasswordEntry([this](frmPassword& dialog) {
            ++passwordShown;
            dialog.findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(typed);
            dialog.Continue();
        });
        w.resize(1000, 700);
        w.show();
        w.cmdInst_Click(frmMain::PageData);
    }

    QTreeWidgetItem* Node(const QString& key) const { return w.Data().LogTreeNode(key); }
    QTreeWidgetItem* Item(const QString& key) const { return w.Data().LogListItem(key); }
    void Click(const QString& key) { w.Data().tvwLog_NodeClick(Node(key)); }
    // A right click on a tree node or list item, then Delete.
    void DeleteNode(const QString& key)
    {
        QTreeWidgetItem* node = Node(key);
        QVERIFY(node);
        w.Data().tvwLog->scrollToItem(node);
        w.Data().tvwLog_MouseDown(Qt::RightButton, w.Data().tvwLog->visualItemRect(node).center());
        w.Data().mnuDeletes->hide();
        QCOMPARE(w.Data().mnuDelete->data().toString(), key);
        w.Data().mnuDelete_Click();
    }
    void DeleteItem(const QString& key)
    {
        QTreeWidgetItem* item = Item(key);
        QVERIFY(item);
        w.Data().lvwLog_MouseDown(Qt::RightButton, w.Data().lvwLog->visualItemRect(item).center());
        w.Data().mnuDeletes->hide();
        QCOMPARE(w.Data().mnuDelete->data().toString(), key);
        w.Data().mnuDelete_Click();
    }
    QStringList Questions() const { return Boxes(platform::MsgIcon::Question, true); }
    // The titles (or texts) of the boxes shown with that icon.
    QStringList Boxes(platform::MsgIcon icon, bool titles = false) const
    {
        QStringList shown;
        for (const platform::MsgRequest& r : main.boxes) {
            if (r.icon == icon)
                shown << (titles ? r.title : r.text);
        }
        return shown;
    }

    // The tree again from the database, as the Data button shows it after a download.
    void ShowTreeAgain()
    {
        w.Data().setLogTreeStale(true);
        w.cmdInst_Click(frmMain::PageData);
    }

    // A user's mouse on the tree or the list: a click, a double click (which opens a folder), or a right
    // click and Delete on the menu that pops up.
    static void Press(QTreeWidget* view, QTreeWidgetItem* item, Qt::MouseButton button, bool twice = false)
    {
        QVERIFY(item);
        view->scrollToItem(item);
        const QPoint at = view->visualItemRect(item).center();
        // A double click is a click and a double click event.
        QTest::mouseClick(view->viewport(), button, {}, at);
        if (twice)
            QTest::mouseDClick(view->viewport(), button, {}, at);
    }
    void DeleteByMouse(QTreeWidget* view, QTreeWidgetItem* item)
    {
        Press(view, item, Qt::RightButton);
        QMenu* menu = w.Data().mnuDeletes;
        QVERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(w.Data().mnuDelete).center());
    }
};

// An interval trend of detector SN0001 whose FolderID is stored as given: a text as a download binds it, or
// bytes written as they stand (damage, an editor), with its detail rows, and its trend file where the
// FolderID as the database reads it back leads. The file's path.
QString AddTrendLog(DataPageFixture& db, qint64 seqNo, const QVariant& folderId, const QString& names)
{
    db.Add(QStringLiteral("Log_Head"), {{"SeqNo", seqNo},
                                        {"Types", 1},
                                        {"SerialNo", "SN0001"},
                                        {"StationID", "ST-A"},
                                        {"UserID", "USER1"},
                                        {"Names", names},
                                        {"Dcount", 1},
                                        {"Dates", "2009-08-01 10:00:00"}});
    for (const QString& table : DataPageFixture::DetailTablesOf(1))
        db.Add(table, {{"RelNo", seqNo}});
    platform::Db connection(db.DatabasePath);
    const bool raw = folderId.typeId() == QMetaType::QByteArray;
    if (!connection.exec(raw ? QStringLiteral("UPDATE Log_Head SET FolderID = CAST(? AS TEXT) WHERE SeqNo = ?")
                             : QStringLiteral("UPDATE Log_Head SET FolderID = ? WHERE SeqNo = ?"),
                         {folderId, seqNo}))
        return QString();
    const QString readBack =
        connection.scalar(QStringLiteral("SELECT FolderID FROM Log_Head WHERE SeqNo = ?"), {seqNo}).toString();
    const QString file = modMain::TrendFilePathOf(db.DataFolder, readBack, names);
    QDir().mkpath(QFileInfo(file).path());
    QFile trend(file);
    if (!trend.open(QIODevice::WriteOnly) || trend.write(QByteArray(240, '\0')) != 240)
        return QString();
    return file;
}

// The month folders of the tree without grouping, but the ones of those texts.
QTreeWidgetItem* OtherMonth(const QTreeWidget* tree, const QStringList& texts)
{
    QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (!texts.contains(root->child(i)->text(0)))
            return root->child(i);
    }
    return nullptr;
}

// The month folder of that text.
QTreeWidgetItem* Month(const QTreeWidget* tree, const QString& text)
{
    QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == text)
            return root->child(i);
    }
    return nullptr;
}

} // namespace

class tst_DataPage : public QObject
{
    Q_OBJECT

private slots:
    void init() { platform::SetLanguage(platform::Language::English); }
    void cleanupTestCase() { platform::SetLanguage(std::nullopt); }
    void treeOnDataButton();
    void rootClickListsMonths();
    void typeFolderSelectsFirstLog();
    void emptyTypeFolders();
    void headerClicksToggleOrder();
    void itemClicks();
    void doubleClicks();
    void groupingBoxes();
    void boxesWaitForTheDatabase();
    void staleFlagOnlyRepaints();
    void mouseReachesTheHandlers();
    void deletion_data();
    void deletion();
    void failedDeletionKeepsEverything();
    void linkedMonthFolderIsNotDeletedThrough();
    void firstLevelFolderSelectsRoot();
    void oneLogLeavesTheTree();
    void damagedFolderIdsThroughThePage_data();
    void damagedFolderIdsThroughThePage();
    void manyRefusedLogsNameTheFirstFew_data();
    void manyRefusedLogsNameTheFirstFew();
    void deletionOfNothingSaysSo_data();
    void deletionOfNothingSaysSo();
};

void tst_DataPage::treeOnDataButton()
{
    Page p;
    QCOMPARE(p.w.Data().tvwLog->topLevelItemCount(), 1);
    QTreeWidgetItem* root = p.w.Data().tvwLog->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("Nivora Data"));
    QCOMPARE(DataPage::KeyOf(root), QStringLiteral("0 #"));
    QVERIFY(root->isExpanded());
    QCOMPARE(root->childCount(), 3);
    QVERIFY(!root->child(0)->isExpanded());
    QVERIFY(!p.w.Data().LogTreeStale());
    QVERIFY(p.main.boxes.isEmpty());
}

void tst_DataPage::rootClickListsMonths()
{
    Page p;
    p.w.Data().setSelectedLog(5, 18);
    p.Click(QStringLiteral("0 #"));
    QCOMPARE(Headers(p.w.Data().lvwLog), (QStringList{"(MM/YY)", "Type", "Date/Time"}));
    QCOMPARE(Column(p.w.Data().lvwLog, 0), (QStringList{"08/09", "09/09", "10/09"}));
    QCOMPARE(DataPage::KeyOf(p.w.Data().lvwLog->topLevelItem(0)), QStringLiteral("08/09 M"));
    QCOMPARE(p.w.Data().ListDropHighlight(), p.w.Data().lvwLog->topLevelItem(0));
    QCOMPARE(p.w.Data().SelectedLogType(), 0);
    QCOMPARE(p.w.Data().SelectedSeqNo(), 0);
    // The detail grid shows the first folder.
    QCOMPARE(p.w.Data().vfgLog->TextMatrix(1, 1), QStringLiteral("Folder"));
    QVERIFY(!p.w.Data().cmdDetail->isEnabled());

    // A month lists its type folders under "Folder".
    p.Click(QStringLiteral("08/09 M"));
    QCOMPARE(Headers(p.w.Data().lvwLog)[0], QStringLiteral("Folder"));
    QCOMPARE(Column(p.w.Data().lvwLog, 0).mid(0, 3), (QStringList{"Interval Trend", "BumpTest", "Alarm Trend"}));
}

void tst_DataPage::typeFolderSelectsFirstLog()
{
    Page p;
    p.Click(QStringLiteral("08/09 I"));
    QCOMPARE(Headers(p.w.Data().lvwLog), (QStringList{"Name", "SerialNo", "StationID", "UserID", "Date/Time"}));
    QCOMPARE(Column(p.w.Data().lvwLog, 0), (QStringList{"iv_a", "iv_b", "iv_c"}));
    QCOMPARE(DataPage::KeyOf(p.w.Data().lvwLog->topLevelItem(0)), QStringLiteral("12 G"));
    QCOMPARE(p.w.Data().lvwLog->currentItem(), p.w.Data().lvwLog->topLevelItem(0));
    QCOMPARE(p.w.Data().ListDropHighlight(), p.w.Data().lvwLog->topLevelItem(0));
    QCOMPARE(p.w.Data().SelectedLogType(), 1);
    QCOMPARE(p.w.Data().SelectedSeqNo(), 12);
    QCOMPARE(p.w.Data().vfgLog->TextMatrix(1, 1), QStringLiteral("iv_a"));
    QVERIFY(p.w.Data().cmdDetail->isEnabled());
    // Each interval trend has the picture of its sampling; a bump test its own.
    QVERIFY(!p.w.Data().lvwLog->topLevelItem(0)->icon(0).isNull());
    p.Click(QStringLiteral("08/09 N"));
    QCOMPARE(Column(p.w.Data().lvwLog, 0), QStringList{"bump"});
    QCOMPARE(DataPage::KeyOf(p.w.Data().lvwLog->topLevelItem(0)), QStringLiteral("14 b"));
    QCOMPARE(p.w.Data().SelectedLogType(), 10);
}

void tst_DataPage::emptyTypeFolders()
{
    Page p;
    // Alarm trends of sampling 2 only: no row, the folder form, the selection reset.
    p.db.Add(QStringLiteral("Log_Head"),
             {{"SeqNo", 40}, {"Types", 2}, {"FolderID", "11/09"}, {"SerialNo", "SN0001"}, {"Sampling", 2}, {"Names", "x"}});
    p.w.Data().setLogTreeStale(true);
    p.w.Data().BuildLogTree();
    p.Click(QStringLiteral("08/09 I"));
    QCOMPARE(p.w.Data().SelectedSeqNo(), 12);
    p.Click(QStringLiteral("11/09 A"));
    QCOMPARE(p.w.Data().lvwLog->topLevelItemCount(), 0);
    QCOMPARE(p.w.Data().lvwLog->columnCount(), 5);
    QCOMPARE(p.w.Data().vfgLog->Rows(), 2);
    QCOMPARE(p.w.Data().vfgLog->TextMatrix(1, 0), QStringLiteral("Type"));
    QVERIFY(!p.w.Data().cmdDetail->isEnabled());
    QVERIFY(!p.w.Data().ListDropHighlight());
    QCOMPARE(p.w.Data().SelectedLogType(), 0);
    QCOMPARE(p.w.Data().SelectedSeqNo(), 0);

    // A type folder whose logs are all gone keeps the selection.
    p.Click(QStringLiteral("08/09 I"));
    platform::Db(p.db.DatabasePath).exec(QStringLiteral("DELETE FROM Log_Head WHERE Types = 3"));
    p.Click(QStringLiteral("08/09 D"));
    QCOMPARE(p.w.Data().lvwLog->topLevelItemCount(), 0);
    QCOMPARE(p.w.Data().SelectedLogType(), 1);
    QCOMPARE(p.w.Data().SelectedSeqNo(), 12);
    QVERIFY(!p.w.Data().cmdDetail->isEnabled());
}

void tst_DataPage::headerClicksToggleOrder()
{
    Page p;
    p.Click(QStringLiteral("08/09 I"));
    QVERIFY(p.w.Data().LogListSorted());
    p.w.Data().lvwLog->header()->sectionClicked(3);
    QCOMPARE(Column(p.w.Data().lvwLog, 0), (QStringList{"iv_c", "iv_b", "iv_a"}));
    p.w.Data().lvwLog_ColumnClick(1);
    QCOMPARE(Column(p.w.Data().lvwLog, 0), (QStringList{"iv_a", "iv_b", "iv_c"}));
    // A folder list is unsorted until a header is clicked.
    p.Click(QStringLiteral("0 #"));
    QVERIFY(!p.w.Data().LogListSorted());
    p.w.Data().lvwLog_ColumnClick(2);
    QVERIFY(p.w.Data().LogListSorted());
    QVERIFY(p.w.Data().LogListAscending());
}

void tst_DataPage::itemClicks()
{
    Page p;
    p.Click(QStringLiteral("08/09 I"));
    p.w.Data().lvwLog_ItemClick(p.Item(QStringLiteral("11 G")));
    QCOMPARE(p.w.Data().SelectedLogType(), 1);
    QCOMPARE(p.w.Data().SelectedSeqNo(), 11);
    QVERIFY(!p.w.Data().ListDropHighlight());
    QCOMPARE(p.w.Data().vfgLog->TextMatrix(1, 1), QStringLiteral("iv_c"));
    // A folder item changes no selection.
    p.Click(QStringLiteral("08/09 M"));
    p.w.Data().setSelectedLog(3, 17);
    p.w.Data().lvwLog_ItemClick(p.Item(QStringLiteral("08/09 A")));
    QCOMPARE(p.w.Data().SelectedLogType(), 3);
    QCOMPARE(p.w.Data().SelectedSeqNo(), 17);
}

void tst_DataPage::doubleClicks()
{
    Page p({true, false, false});
    QSignalSpy opened(p.w.Data().cmdDetail, &QPushButton::clicked);
    QSignalSpy requested(&p.w.Data(), &DataPage::ViewDataRequested);
    // Nothing pressed yet, or the root pressed: nothing happens.
    p.w.Data().lvwLog_DblClick();
    p.w.Data().tvwLog_MouseDown(Qt::LeftButton, p.w.Data().tvwLog->visualItemRect(p.Node("0 #")).center());
    QCOMPARE(p.w.Data().PressedKey(), QStringLiteral("0 #"));
    p.w.Data().lvwLog_DblClick();
    QCOMPARE(opened.count(), 0);

    // A month folder row of a serial folder: its parent opens in the tree, the list shows its content.
    const QString serial = QStringLiteral("SN0001 S");
    const QString month = Path({"SN0001", "08/09"}, u'M');
    p.Click(serial);
    QVERIFY(!p.Node(serial)->isExpanded());
    QTreeWidgetItem* current = p.w.Data().tvwLog->currentItem();
    p.w.Data().lvwLog_MouseDown(Qt::LeftButton, p.w.Data().lvwLog->visualItemRect(p.Item(month)).center());
    QCOMPARE(p.w.Data().PressedKey(), month);
    p.w.Data().lvwLog_DblClick();
    QVERIFY(p.Node(serial)->isExpanded());
    QCOMPARE(Headers(p.w.Data().lvwLog)[0], QStringLiteral("Folder"));
    QCOMPARE(p.w.Data().tvwLog->currentItem(), current);

    // The bump-test folder row lists its log; a double click on the log opens it.
    const QString bump = Path({"SN0001", "08/09"}, u'N');
    p.w.Data().lvwLog_MouseDown(Qt::LeftButton, p.w.Data().lvwLog->visualItemRect(p.Item(bump)).center());
    p.w.Data().lvwLog_DblClick();
    QCOMPARE(Column(p.w.Data().lvwLog, 0), QStringList{"bump"});
    p.w.Data().lvwLog_MouseDown(Qt::LeftButton, p.w.Data().lvwLog->visualItemRect(p.Item("14 b")).center());
    p.w.Data().lvwLog_ItemClick(p.Item("14 b"));
    p.w.Data().lvwLog_DblClick();
    QCOMPARE(opened.count(), 1);
    QCOMPARE(p.w.Data().SelectedLogType(), 10);
    QCOMPARE(p.w.Data().SelectedSeqNo(), 14);
    // The request carries the chosen log to the page that opens it.
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested[0], (QVariantList{qint32(10), qint64(14)}));
    QCOMPARE(p.w.Browse().LogType(), 10);
    QCOMPARE(p.w.Browse().SeqNo(), 14);
}

void tst_DataPage::groupingBoxes()
{
    Page p;
    p.w.Data().chkLog[2]->click();
    QCOMPARE(p.main.app.DataSelect, (LogTree::Boxes{false, false, true}));
    QTreeWidgetItem* root = p.w.Data().tvwLog->topLevelItem(0);
    QCOMPARE(root->childCount(), 2);
    QCOMPARE(root->child(1)->text(0), QStringLiteral("USER1"));
    // The root was clicked for the user: its folders are listed.
    QCOMPARE(Headers(p.w.Data().lvwLog)[0], QStringLiteral("User ID"));
    QVERIFY(p.w.Data().chkLog[0]->isEnabled());
    QVERIFY(p.w.cmdInst[0]->isEnabled());
    p.w.Data().chkLog[2]->click();
    QCOMPARE(p.w.Data().tvwLog->topLevelItem(0)->child(0)->text(0), QStringLiteral("08/09"));
}

void tst_DataPage::boxesWaitForTheDatabase()
{
    Page p;
    const int before = NodeCount(p.w.Data().tvwLog);
    p.main.app.DatabasePath.clear();
    p.w.Data().chkLog[0]->click();
    QCOMPARE(NodeCount(p.w.Data().tvwLog), before);
    QVERIFY(!p.w.Data().LogTreeStale());
    QVERIFY(p.main.app.DataSelect[0]);
}

void tst_DataPage::staleFlagOnlyRepaints()
{
    Page p;
    const int before = NodeCount(p.w.Data().tvwLog);
    p.db.AddLog({50, 5, "SN0009", "X", "Y", "12/09", "new"});
    p.w.Data().BuildLogTree();
    QCOMPARE(NodeCount(p.w.Data().tvwLog), before);
    p.w.Data().setLogTreeStale(true);
    p.w.Data().BuildLogTree();
    QCOMPARE(NodeCount(p.w.Data().tvwLog), before + 2);

    // An empty table: the root alone, expanded; a database that cannot be read keeps the flag.
    Page empty({true, true, true}, false);
    QCOMPARE(NodeCount(empty.w.Data().tvwLog), 1);
    QVERIFY(empty.w.Data().tvwLog->topLevelItem(0)->isExpanded());
    empty.main.app.DatabasePath = empty.db.dir.filePath(QStringLiteral("gone.mdb"));
    empty.w.Data().setLogTreeStale(true);
    empty.w.Data().BuildLogTree();
    QVERIFY(empty.w.Data().LogTreeStale());
    QCOMPARE(empty.main.boxes.size(), 1);
    QCOMPARE(empty.main.boxes[0].icon, platform::MsgIcon::Critical);
}

void tst_DataPage::mouseReachesTheHandlers()
{
    Page p;
    QWidget* tree = p.w.Data().tvwLog->viewport();
    const QString month = QStringLiteral("08/09 M");
    QTest::mouseClick(tree, Qt::LeftButton, {}, p.w.Data().tvwLog->visualItemRect(p.Node(month)).center());
    QCOMPARE(p.w.Data().PressedKey(), month);
    QCOMPARE(Headers(p.w.Data().lvwLog)[0], QStringLiteral("Folder"));
    QTest::mouseClick(tree, Qt::RightButton, {}, p.w.Data().tvwLog->visualItemRect(p.Node("0 #")).center());
    QCOMPARE(p.w.Data().mnuDelete->data().toString(), QStringLiteral("0 #"));
    QCOMPARE(Headers(p.w.Data().lvwLog)[0], QStringLiteral("(MM/YY)"));
    p.w.Data().mnuDeletes->hide();
    // A double click on a folder row of the list opens it.
    QWidget* list = p.w.Data().lvwLog->viewport();
    const QPoint row = p.w.Data().lvwLog->visualItemRect(p.Item(month)).center();
    QTest::mouseDClick(list, Qt::LeftButton, {}, row);
    QCOMPARE(Headers(p.w.Data().lvwLog)[0], QStringLiteral("Folder"));
}

void tst_DataPage::deletion_data()
{
    QTest::addColumn<QString>("key");           // right-clicked node ("list:" for a list item of 08/09 I)
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QList<qint64>>("gone");    // logs deleted with their rows and files
    QTest::addColumn<QString>("question");      // title of the confirmation, empty when none is asked

    const QList<qint64> all{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 31, 32};
    const QList<qint64> august1{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    QTest::newRow("all data") << "0 #" << true << true << all << "Delete Samples";
    QTest::newRow("all data, no") << "0 #" << true << false << QList<qint64>{} << "Delete Samples";
    QTest::newRow("all data, wrong password") << "0 #" << false << true << QList<qint64>{} << "";
    QTest::newRow("month of a serial") << Path({"SN0001", "08/09"}, u'M') << true << true << august1
                                       << "Delete Data in Folder";
    QTest::newRow("month, no") << Path({"SN0001", "08/09"}, u'M') << true << false << QList<qint64>{}
                               << "Delete Data in Folder";
    QTest::newRow("bump folder") << Path({"SN0001", "08/09"}, u'N') << true << true << QList<qint64>{14}
                                 << "Delete Data in Folder";
    QTest::newRow("events of the second detector") << "SN0002" + QString(kSep) + "08/09 E" << true << true << QList<qint64>{31}
                                          << "Delete Data in Folder";
    QTest::newRow("one interval trend") << "list:11 G" << true << true << QList<qint64>{11} << "Delete Sample";
    QTest::newRow("one log, wrong password") << "list:11 G" << false << true << QList<qint64>{} << "";
}

void tst_DataPage::deletion()
{
    QFETCH(QString, key);
    QFETCH(bool, rightPassword);
    QFETCH(bool, yes);
    QFETCH(QList<qint64>, gone);
    QFETCH(QString, question);
    Page p({true, false, false});
    QVERIFY(p.db.ok);
    p.typed = rightPassword ? QStringLiteral("secret") : QStringLiteral("nope");
    p.main.answer = yes ? platform::MsgResult::Yes : platform::MsgResult::No;
    if (key.startsWith(QStringLiteral("list:"))) {
        p.Click(Path({"SN0001", "08/09"}, u'I'));
        p.DeleteItem(key.mid(5));
    } else {
        p.DeleteNode(key);
    }
    QCOMPARE(p.passwordShown, 1);
    QCOMPARE(p.Questions(), question.isEmpty() ? QStringList() : QStringList{question});
    for (const StoredLog& log : DataPageFixture::Logs()) {
        const bool deleted = gone.contains(log.SeqNo);
        QVERIFY2(p.db.HasHead(log.SeqNo) != deleted, qPrintable(log.Names));
        QCOMPARE(p.db.DetailRows(log.SeqNo) == 0, deleted);
        if (log.Types == 1 || log.Types == 2)
            QVERIFY2(p.db.HasTrendFile(log) != deleted, qPrintable(log.Names));
    }
    // The latest calibration and bump test stay, and so does the data folder.
    QCOMPARE(p.db.Count(QStringLiteral("cLatestHist")), 1);
    QCOMPARE(p.db.Count(QStringLiteral("cLatestBumpHist")), 1);
    QVERIFY(QFileInfo(p.db.DataFolder).isDir());
    if (gone.size() == 14)
        QCOMPARE(NodeCount(p.w.Data().tvwLog), 1);
}

void tst_DataPage::failedDeletionKeepsEverything()
{
    Page p({true, false, false});
    QVERIFY(platform::Db(p.db.DatabasePath)
                .exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Bump BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    for (const QString& key : {Path({"SN0001", "08/09"}, u'M'), QStringLiteral("0 #")}) {
        p.main.boxes.clear();
        p.DeleteNode(key);
        QCOMPARE(p.main.boxes.size(), 2); // the question and one critical box
        QCOMPARE(p.main.boxes[1].icon, platform::MsgIcon::Critical);
        QVERIFY(p.main.boxes[1].text.contains(QStringLiteral("kept")));
        for (const StoredLog& log : DataPageFixture::Logs()) {
            QVERIFY(p.db.HasHead(log.SeqNo));
            QVERIFY(p.db.DetailRows(log.SeqNo) > 0);
            if (log.Types == 1 || log.Types == 2)
                QVERIFY(p.db.HasTrendFile(log));
        }
    }
}

// A month folder that is a link to another place: the logs' rows go, the files over there stay, and each
// refused file is named in the serial log and in a box.
void tst_DataPage::linkedMonthFolderIsNotDeletedThrough()
{
    Page p({true, false, false});
    p.w.uclOstrel().setLogFolder(p.main.dir.path());
    const QString outside = p.db.dir.filePath(QStringLiteral("outside"));
    QVERIFY(QDir().rename(p.db.DataFolder + QStringLiteral("/09/08"), outside));
    QVERIFY(QFile::link(outside, p.db.DataFolder + QStringLiteral("/09/08")));
    const QStringList files = QDir(outside).entryList(QDir::Files);
    QCOMPARE(files.size(), 5);
    p.DeleteNode(Path({"SN0001", "08/09"}, u'M'));
    QVERIFY(!p.db.HasHead(11));
    QVERIFY(!p.db.HasHead(15));
    QCOMPARE(QDir(outside).entryList(QDir::Files), files);
    QFile log(p.w.uclOstrel().LogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(log.readAll()).count(QStringLiteral("neither read nor deleted")), 5);
    // The user is told too, in one box.
    const QStringList warnings = p.Boxes(platform::MsgIcon::Warning);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0].count(QStringLiteral("neither read nor deleted")), 5);
}

void tst_DataPage::firstLevelFolderSelectsRoot()
{
    Page p({true, false, false});
    p.DeleteNode(QStringLiteral("SN0002 S"));
    QTreeWidgetItem* root = p.w.Data().tvwLog->topLevelItem(0);
    QCOMPARE(p.w.Data().tvwLog->currentItem(), root);
    QCOMPARE(p.w.Data().TreeDropHighlight(), root);
    QCOMPARE(Column(p.w.Data().lvwLog, 0), QStringList{"SN0001"});
    QCOMPARE(Headers(p.w.Data().lvwLog)[0], QStringLiteral("Serial No."));
    QVERIFY(!p.w.Data().LogTreeStale());
}

void tst_DataPage::oneLogLeavesTheTree()
{
    Page p;
    p.Click(QStringLiteral("08/09 I"));
    const int nodes = NodeCount(p.w.Data().tvwLog);
    p.DeleteItem(QStringLiteral("13 G"));
    QCOMPARE(p.Questions(), QStringList{"Delete Sample"});
    QVERIFY(p.main.boxes.last().text.startsWith(QStringLiteral("Delete sample iv_b.")));
    QCOMPARE(Column(p.w.Data().lvwLog, 0), (QStringList{"iv_a", "iv_c"}));
    QCOMPARE(NodeCount(p.w.Data().tvwLog), nodes);
    QVERIFY(!p.w.Data().LogTreeStale());
    QVERIFY(!p.db.HasHead(13));
    QVERIFY(!p.db.HasTrendFile(DataPageFixture::LogOf(13)));
}

// A FolderID that the database gives back otherwise than it holds it (U+FFFF, U+FFFE, a broken byte, a
// surrogate's own bytes read back as U+FFFD) or that it changes when given back (a leading U+FEFF dropped)
// still has its month folder in the tree, and that folder lists its log; a U+FEFF starting the year part
// passes no rule either. Each is opened, deleted as a log, as a type folder and as a month folder through
// the page as a user does: the log goes with its rows, its file stays (no rule may lead a deletion to it),
// the user is told so once, and the log of another month stays. A plain id, for contrast, is told nothing
// and its file goes.
// Stored bytes that are no UTF-8 but which the database reads as a proper id (a code point past U+10FFFF,
// an overlong form; CESU-8's surrogate pair) stand beside the log of that proper id and of the same name (its
// twin): the damaged log is found by its own folder, opens without the twin's samples, deletes nothing of
// the twin, and is told; the twin opens with its own samples, and deleting it removes its file.
void tst_DataPage::damagedFolderIdsThroughThePage_data()
{
    QTest::addColumn<QVariant>("folderId"); // a text as bound, or bytes as written
    QTest::addColumn<QString>("twin");      // the proper id of a log beside it; none when empty
    QTest::addColumn<QString>("operation");
    const auto text = [](std::initializer_list<char16_t> units) {
        return QString(reinterpret_cast<const QChar*>(std::data(units)), qsizetype(units.size()));
    };
    const QList<std::tuple<const char*, QVariant, QString>> ids{
        {"plain", QStringLiteral("07/23"), QString()},
        {"U+FFFF", text({u'0', 0xFFFF, u'/', u'2', u'3'}), QString()},
        {"U+FFFE", text({u'0', 0xFFFE, u'/', u'2', u'3'}), QString()},
        {"U+FEFF starting the year", text({u'0', u'7', u'/', 0xFEFF, u'3'}), QString()},
        {"U+FEFF starting the id, raw", QByteArray("\xEF\xBB\xBF" "7/23"), QString()},
        {"0xFF byte, raw", QByteArray("0\xFF/23"), QString()},
        {"high surrogate's bytes, raw", QByteArray("0\xED\xA0\x80/23"), QString()},
        {"past U+10FFFF in 4 bytes, raw", QByteArray("\xF4\x90\x80\x80/23"), text({0xD800, 0xDC00, u'/', u'2', u'3'})},
        {"past U+10FFFF in 5 bytes, raw", QByteArray("\xF8\x88\x80\x80\x80/23"),
         text({0xDBC0, 0xDC00, u'/', u'2', u'3'})},
        {"overlong e acute, raw", QByteArray("0\xE0\x83\xA9/23"), text({u'0', 0xE9, u'/', u'2', u'3'})},
        {"CESU-8 surrogate pair, raw", QByteArray("\xED\xA0\x80\xED\xB0\x80/23"),
         text({0xD800, 0xDC00, u'/', u'2', u'3'})},
    };
    for (const auto& [name, id, twin] : ids) {
        for (const char* operation : {"open", "delete log", "delete type folder", "delete month folder"})
            QTest::addRow("%s, %s", name, operation) << id << twin << QString::fromLatin1(operation);
        if (!twin.isEmpty())
            QTest::addRow("%s, delete twin", name) << id << twin << QStringLiteral("delete twin");
    }
}

void tst_DataPage::damagedFolderIdsThroughThePage()
{
    QFETCH(QVariant, folderId);
    QFETCH(QString, twin);
    QFETCH(QString, operation);
    Page p({false, false, false}, false);
    const QString names = QStringLiteral("iv_damaged");
    const QString file = AddTrendLog(p.db, 41, folderId, names);
    QVERIFY(!file.isEmpty());
    const QString neighbour = AddTrendLog(p.db, 42, QStringLiteral("08/09"), QStringLiteral("iv_plain"));
    QVERIFY(!neighbour.isEmpty());
    // The twin's file, written last: where the damaged id reads back as the twin's, it is this one.
    const QString twinFile = twin.isEmpty() ? QString() : AddTrendLog(p.db, 43, twin, names);
    QVERIFY(twin.isEmpty() || !twinFile.isEmpty());
    p.ShowTreeAgain();
    const bool plain = folderId == QVariant(QStringLiteral("07/23"));
    const QStringList told = plain ? QStringList() : QStringList{modMain::GetMessage(30691, {names})};
    QTreeWidget* tree = p.w.Data().tvwLog;
    QTreeWidget* list = p.w.Data().lvwLog;
    const qsizetype records = QFileInfo(neighbour).size() / 24;

    // A month folder opens (a double click), and its type folder lists the one log of that month.
    const auto openMonth = [&](QTreeWidgetItem* month) {
        QVERIFY(month);
        Page::Press(tree, month, Qt::LeftButton, true);
        QVERIFY(month->isExpanded());
        QCOMPARE(month->childCount(), 1);
        Page::Press(tree, month->child(0), Qt::LeftButton);
        QCOMPARE(Column(list, 0), QStringList{names});
    };
    // The list's log opened with View Data; its samples as the browse page then holds them.
    const auto viewData = [&](qint64 seqNo) {
        Page::Press(list, list->topLevelItem(0), Qt::LeftButton);
        QCOMPARE(p.w.Data().SelectedSeqNo(), seqNo);
        QTest::mouseClick(p.w.Data().cmdDetail, Qt::LeftButton);
    };
    const auto shown = [&] { return p.w.Browse().BrowseInterval().DataCount(); };
    if (operation == QLatin1String("delete twin")) {
        openMonth(Month(tree, twin));
        if (QTest::currentTestFailed())
            return;
        p.main.boxes.clear();
        p.DeleteByMouse(list, list->topLevelItem(0));
        QCOMPARE(p.Boxes(platform::MsgIcon::Warning), QStringList());
        QVERIFY(!p.db.HasHead(43));
        QVERIFY(!QFileInfo::exists(twinFile));
        QVERIFY(p.db.HasHead(41));
        return;
    }
    QTreeWidgetItem* month = OtherMonth(tree, {QStringLiteral("08/09"), twin});
    openMonth(month);
    if (QTest::currentTestFailed())
        return;
    QTreeWidgetItem* type = month->child(0);
    p.main.boxes.clear();
    if (operation == QLatin1String("open")) {
        viewData(41);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(p.Boxes(platform::MsgIcon::Warning), told);
        QCOMPARE(shown(), plain ? int(records) : 0);
        QVERIFY(p.db.HasHead(41));
        QVERIFY(QFileInfo::exists(file));
        if (!twin.isEmpty()) {
            p.w.cmdInst_Click(frmMain::PageData);
            openMonth(Month(tree, twin));
            if (QTest::currentTestFailed())
                return;
            p.main.boxes.clear();
            viewData(43);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(shown(), int(records));
            QCOMPARE(p.Boxes(platform::MsgIcon::Warning), QStringList());
        }
        return;
    }
    if (operation == QLatin1String("delete log"))
        p.DeleteByMouse(list, list->topLevelItem(0));
    else
        p.DeleteByMouse(tree, operation == QLatin1String("delete type folder") ? type : month);
    QCOMPARE(p.passwordShown, 1);
    QCOMPARE(p.Questions().size(), 1);
    QCOMPARE(p.Boxes(platform::MsgIcon::Warning), told);
    QCOMPARE(p.Boxes(platform::MsgIcon::Information), QStringList());
    QVERIFY(!p.db.HasHead(41));
    QCOMPARE(p.db.DetailRows(41), qint64(0));
    QCOMPARE(QFileInfo::exists(file), !plain);
    QVERIFY(p.db.HasHead(42));
    QVERIFY(QFileInfo::exists(neighbour));
    if (!twin.isEmpty()) {
        QVERIFY(p.db.HasHead(43));
        QVERIFY(QFileInfo::exists(twinFile));
    }
    if (operation == QLatin1String("delete log")) {
        QCOMPARE(Column(list, 0), QStringList());
    } else {
        // The tree built again holds the other months only.
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QStringList months;
        for (int i = 0; i < root->childCount(); ++i)
            months << root->child(i)->text(0);
        months.sort();
        QStringList others{QStringLiteral("08/09")};
        if (!twin.isEmpty())
            others << twin;
        others.sort();
        QCOMPARE(months, others);
    }
}

// A folder of many logs whose files are refused names the first ten in its box, and how many more, in
// good English for one and for many; the serial log names each.
void tst_DataPage::manyRefusedLogsNameTheFirstFew_data()
{
    QTest::addColumn<int>("logs");
    QTest::addColumn<QString>("more");
    QTest::newRow("one more") << 11
                              << "And one more stored log whose trend file is neither read nor deleted; the serial "
                                 "log names it.";
    QTest::newRow("two more") << 12
                              << "And 2 more stored logs whose trend files are neither read nor deleted; the serial "
                                 "log names each.";
}

void tst_DataPage::manyRefusedLogsNameTheFirstFew()
{
    QFETCH(int, logs);
    QFETCH(QString, more);
    Page p({false, false, false}, false);
    p.w.uclOstrel().setLogFolder(p.main.dir.path());
    for (int i = 1; i <= logs; ++i)
        QVERIFY(!AddTrendLog(p.db, i, QByteArray("0\xFF/23"), QStringLiteral("iv%1").arg(i, 2, 10, QLatin1Char('0')))
                     .isEmpty());
    p.ShowTreeAgain();
    p.main.boxes.clear();
    p.DeleteByMouse(p.w.Data().tvwLog, OtherMonth(p.w.Data().tvwLog, {}));
    QCOMPARE(p.db.Count(QStringLiteral("Log_Head")), qint64(0));
    const QStringList warnings = p.Boxes(platform::MsgIcon::Warning);
    QCOMPARE(warnings.size(), 1);
    QStringList lines = warnings[0].split(u'\n');
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines.takeLast(), more);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(lines[i], modMain::GetMessage(30691, {QStringLiteral("iv%1").arg(i + 1, 2, 10, QLatin1Char('0'))}));
    QFile log(p.w.uclOstrel().LogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(log.readAll()).count(QStringLiteral("is damaged")), logs);
}

// A Delete whose logs another program has deleted meanwhile finds nothing to delete, and says so; the
// tree and the list are shown again all the same.
void tst_DataPage::deletionOfNothingSaysSo_data()
{
    QTest::addColumn<QString>("key"); // right-clicked node ("list:" for a list item of 08/09 I)
    QTest::addColumn<QString>("question");
    QTest::newRow("month folder") << Path({"SN0001", "08/09"}, u'M') << "Delete Data in Folder";
    QTest::newRow("type folder") << Path({"SN0001", "08/09"}, u'I') << "Delete Data in Folder";
    QTest::newRow("one log") << "list:11 G" << "Delete Sample";
}

void tst_DataPage::deletionOfNothingSaysSo()
{
    QFETCH(QString, key);
    QFETCH(QString, question);
    Page p({true, false, false});
    const bool one = key.startsWith(QStringLiteral("list:"));
    if (one)
        p.Click(Path({"SN0001", "08/09"}, u'I'));
    QVERIFY(platform::Db(p.db.DatabasePath)
                .exec(one ? QStringLiteral("DELETE FROM Log_Head WHERE SeqNo = 11")
                          : QStringLiteral("DELETE FROM Log_Head WHERE FolderID = '08/09' AND SerialNo = 'SN0001'")));
    p.main.boxes.clear();
    if (one)
        p.DeleteByMouse(p.w.Data().lvwLog, p.Item(key.mid(5)));
    else
        p.DeleteByMouse(p.w.Data().tvwLog, p.Node(key));
    QCOMPARE(p.Questions(), QStringList{question});
    QCOMPARE(p.Boxes(platform::MsgIcon::Information), QStringList{modMain::GetMessage(30692)});
    QCOMPARE(p.Boxes(platform::MsgIcon::Warning), QStringList());
    QCOMPARE(p.Boxes(platform::MsgIcon::Critical), QStringList());
    if (one)
        QVERIFY(!p.Item(key.mid(5)));
    else
        QVERIFY(!p.Node(key));
    QVERIFY(p.db.HasHead(22));
}

QTEST_MAIN(tst_DataPage)
#include "tst_DataPage.moc"
