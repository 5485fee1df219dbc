// Data page: the tree of stored logs, the list of the chosen node, the clicks that select a log, and the
// deletion of logs behind the password.
#include "logger/mainwindow/DataPage.h"
#include "messages/Messages.h"

#include "common/AppContext.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "logger/core/DueRules.h"
#include "logger/core/LoggerSession.h"
#include "logger/dialogs/frmPassword.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/DataPageIcons.h"
#include "logger/mainwindow/DetailSheetGrid.h"
#include "logger/mainwindow/MessageLooks.h"
#include "logger/pagekit/PageHost.h"
#include "logger/pagekit/PagePlacing.h"
#include "logger/pagelogic/LogDeletion.h"
#include "logger/pagelogic/LogDetail.h"
#include "logger/pagelogic/LogTypeLetter.h"
#include "logger/pagelogic/MainLayout.h"
#include "platform/Db.h"
#include "platform/widgets/ColumnFit.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <optional>
#include <utility>

using namespace platform::FormControls;

namespace {

using MessageLooks::kBoxTitle;
// Each tree and list item carries two values beside its text: its key, by which the handlers find
// the folder or log it stands for, and a mark on the one item shown as highlighted.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kDropRole = Qt::UserRole + 1;

// True for a folder that groups other folders as well as for one that holds the logs of a kind.
// The null test comes first, so a key without a letter is never looked up.
bool IsFolderLetter(QChar letter)
{
    return !letter.isNull() && (LogTypeLetter::IsGroupingLetter(letter) || LogTypeLetter::ByFolderLetter(letter));
}

// Header of the folder list's first column by the letter of the child folders.
QString FolderHeaderOf(QChar letter)
{
    // A null letter or one without its own heading falls to the default text.
    switch (letter.unicode()) {
    case u'S':
        return modMain::GetMessage(5608);
    case u'T':
        return modMain::GetMessage(5609);
    case u'U':
        return modMain::GetMessage(5610);
    case u'M':
        return QStringLiteral("(MM/YY)");
    default:
        return modMain::GetMessage(5667);
    }
}

} // namespace

// The controls are children of page, so Qt deletes them with it. The constructor only builds and
// connects them; the tree is filled by BuildLogTree and the places come from Layout.
DataPage::DataPage(QGroupBox* page, PageHost& host, AppContext& app, LoggerSession& session, DataPageHost& window,
                   const uclNvif& link)
    : m_page(page), m_host(host), m_app(app), m_session(session), m_window(window), m_link(link)
{
    tvwLog = new QTreeWidget(page);
    tvwLog->setObjectName(QStringLiteral("tvwLog"));
    tvwLog->setHeaderHidden(true);
    fraLog = MakeFrame(page, "fraLog");
    fraLogCenter = MakePanel(fraLog, "fraLogCenter");
    Place(fraLogCenter, 0, 0, 2655, 975);
    // Places are in twips inside the panel: the boxes start at 0, 300 and 600, so the last ends at
    // 855 of the panel's 975.
    for (int k = 0; k < 3; ++k) {
        chkLog[size_t(k)] = MakeCheck(fraLogCenter, Indexed("chkLog", k).constData());
        Place(chkLog[size_t(k)], 0, 300 * k, 2655, 255);
        // The signal is clicked, not toggled: setChecked does not raise it, so ShowDataSelect can
        // set the boxes without rebuilding the tree.
        connect(chkLog[size_t(k)], &QCheckBox::clicked, this, [this, k] { chkLog_Click(k); });
    }
    lvwLog = new QTreeWidget(page);
    lvwLog->setObjectName(QStringLiteral("lvwLog"));
    lvwLog->setRootIsDecorated(false);
    lvwLog->setHeaderHidden(true); // until the page gives it its columns
    lvwLog->setSortingEnabled(false); // sorted by the page, on the first column only
    lvwLog->header()->setSectionsClickable(true);
    lvwLog->header()->setSortIndicatorShown(false);
    vfgLog = new platform::Grid(page);
    vfgLog->setObjectName(QStringLiteral("vfgLog"));
    vfgLog->setFixedRows(1);
    // A history's five columns are wider together than the grid at the window's first size: a heading
    // of two words takes two lines rather than the last column scroll out of sight.
    vfgLog->setWrapHeadings(true);
    cmdDetail = MakeButton(page, "cmdDetail");
    connect(cmdDetail, &QPushButton::clicked, this, [this] { cmdDetail_Click(); });
    cmdDetail->setEnabled(false);
    cmdLogInst = MakeButton(page, "cmdLogInst");
    cmdLogInst->hide();
    connect(cmdLogInst, &QPushButton::clicked, this, [this] { cmdLogInst_Click(); });

    mnuDeletes = new QMenu(page);
    mnuDeletes->setObjectName(QStringLiteral("mnuDeletes"));
    mnuDelete = mnuDeletes->addAction(QStringLiteral("Delete"));
    mnuDelete->setObjectName(QStringLiteral("mnuDelete"));
    connect(mnuDelete, &QAction::triggered, this, [this] { mnuDelete_Click(); });

    // Mouse events of an item view arrive at its viewport, so the filter has to sit there rather
    // than on the view.
    tvwLog->viewport()->installEventFilter(this);
    lvwLog->viewport()->installEventFilter(this);
    // The signal does not tell the button, so the one eventFilter noted at the press decides. A
    // right press has already been handled in full by the mouse-down handler, which fills the list
    // and opens the menu.
    connect(tvwLog, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (m_lastTreeButton != Qt::RightButton)
            tvwLog_NodeClick(item);
    });
    connect(lvwLog, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (m_lastListButton != Qt::RightButton)
            lvwLog_ItemClick(item);
    });
    connect(lvwLog->header(), &QHeaderView::sectionClicked, this, [this](int column) { lvwLog_ColumnClick(column); });
}

// Notes the button and runs the mouse-down handler before the view itself sees the press. The item
// signals that follow rely on that order, because they read the noted button.
bool DataPage::eventFilter(QObject* watched, QEvent* event)
{
    const bool tree = tvwLog && watched == tvwLog->viewport();
    const bool list = lvwLog && watched == lvwLog->viewport();
    // Qt sends a double click in place of the second press, so both event types are needed for
    // every press to be noted.
    if ((tree || list) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        if (tree) {
            m_lastTreeButton = mouse->button();
            tvwLog_MouseDown(mouse->button(), at);
        } else {
            m_lastListButton = mouse->button();
            lvwLog_MouseDown(mouse->button(), at);
            if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
                lvwLog_DblClick();
                return true; // the list may have been refilled: the view must not act on the old item
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// --- Keys, items and highlights ---

QString DataPage::KeyOf(const QTreeWidgetItem* item)
{
    // A null item gives an empty key, so callers can pass the result of a lookup unchecked.
    return item ? item->data(0, kKeyRole).toString() : QString();
}

// Searches the whole tree, collapsed branches included, and returns the first item with the key,
// or null. The pointer is good only until the next rebuild, which deletes the items.
QTreeWidgetItem* DataPage::LogTreeNode(const QString& key) const
{
    for (QTreeWidgetItemIterator it(tvwLog); *it; ++it) {
        if (KeyOf(*it) == key)
            return *it;
    }
    return nullptr;
}

// The list is flat, so only its top-level items are searched.
QTreeWidgetItem* DataPage::LogListItem(const QString& key) const
{
    for (int i = 0; i < lvwLog->topLevelItemCount(); ++i) {
        if (KeyOf(lvwLog->topLevelItem(i)) == key)
            return lvwLog->topLevelItem(i);
    }
    return nullptr;
}

namespace {

// The mark lives in the item's own data, so clearing a view drops the highlight with its items and
// no pointer to a deleted item is kept.
QTreeWidgetItem* DropHighlightOf(QTreeWidget* view)
{
    for (QTreeWidgetItemIterator it(view); *it; ++it) {
        if ((*it)->data(0, kDropRole).toBool())
            return *it;
    }
    return nullptr;
}

} // namespace

QTreeWidgetItem* DataPage::TreeDropHighlight() const
{
    return DropHighlightOf(tvwLog);
}

QTreeWidgetItem* DataPage::ListDropHighlight() const
{
    return DropHighlightOf(lvwLog);
}

// Keeps at most one highlighted item in a view: the old one loses its mark and colour before the
// new one gets them. A null item just removes the highlight.
void DataPage::SetDropHighlight(QTreeWidget* view, QTreeWidgetItem* item)
{
    if (QTreeWidgetItem* old = DropHighlightOf(view)) {
        old->setData(0, kDropRole, false);
        // An empty brush gives each cell back the view's normal background.
        for (int c = 0; c < view->columnCount(); ++c)
            old->setBackground(c, QBrush());
    }
    if (!item)
        return;
    item->setData(0, kDropRole, true);
    QColor mark = view->palette().color(QPalette::Highlight);
    // An alpha of 60 out of 255 lays about a quarter of the highlight colour over the row, so its
    // text stays readable.
    mark.setAlpha(60);
    for (int c = 0; c < view->columnCount(); ++c)
        item->setBackground(c, mark);
}

// An empty reason is replaced by the general text 30340, so the box never opens blank.
void DataPage::ShowDataPageError(const QString& reason)
{
    platform::MessageBoxes::Show(reason.isEmpty() ? ::modMain::GetMessage(30340) : reason, kBoxTitle,
                                 platform::MsgIcon::Critical, platform::MsgButtons::Ok, m_host.DialogParent());
}

void DataPage::TellRefused(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    // A folder of many such logs names the first few; the serial log names each.
    constexpr qsizetype kNamed = 10;
    // With 12 lines the first 10 are shown and more is 2, which text 30693 gets as its number;
    // with 11 lines text 30694 needs no number. With 3 lines more is -7 and nothing is added.
    QStringList text = lines.first(std::min(kNamed, lines.size()));
    if (const qsizetype more = lines.size() - kNamed; more == 1)
        text << ::modMain::GetMessage(30694);
    else if (more > 1)
        text << ::modMain::GetMessage(30693, {QString::number(more)});
    platform::MessageBoxes::Show(text.join(u'\n'), kBoxTitle, platform::MsgIcon::Warning, platform::MsgButtons::Ok,
                                 m_host.DialogParent());
}

void DataPage::TellNothingDeleted()
{
    platform::MessageBoxes::Show(::modMain::GetMessage(30692), kBoxTitle, platform::MsgIcon::Information,
                                 platform::MsgButtons::Ok, m_host.DialogParent());
}

// --- Tree ---

void DataPage::BuildLogTree()
{
    // The tree is read again only when marked stale, otherwise it is just repainted. A caller that
    // changes logs or grouping must set the mark first.
    if (m_logTreeStale) {
        tvwLog->clear();
        // The model is replaced together with the items, so that after a failed read neither still
        // holds the former folders.
        m_logTreeModel = LogTree::Model(modMain::GetMessage(5107));
        // The branch marks need more room than the indentation of the design.
        tvwLog->setIndentation(std::max(platform::TwipsToPixelsX(100), 16));
        auto* root = new QTreeWidgetItem(tvwLog, {modMain::GetMessage(5107)});
        root->setData(0, kKeyRole, LogTree::kRootKey);
        root->setIcon(0, DataPageIcons::Icon(QStringLiteral("Nivora")));
        // Before the database is open there is nothing to show yet.
        if (!m_app.DatabasePath.isEmpty()) {
            QString error;
            LogTree::Model model;
            bool ok = false;
            {
                // The Db object lives only in this block, so it is gone before an error box opens
                // below. Its error text is copied out first.
                platform::Db db(m_app.DatabasePath);
                ok = db.isOpen();
                if (!ok)
                    error = db.lastError();
                else
                    ok = LogTree::ReadModel(db, m_app.DataSelect, m_session.ModelSwitch,
                                            modMain::GetMessage(5107), model, &error);
            }
            // On failure the tree shows its root alone and stays marked stale, so the next call
            // tries to read again.
            if (!ok) {
                root->setExpanded(true);
                tvwLog->update();
                ShowDataPageError(error);
                return;
            }
            m_logTreeModel = std::move(model);
            const QIcon folder = DataPageIcons::FolderIcon();
            const std::vector<LogTree::Node>& nodes = m_logTreeModel.Nodes();
            // Items are made and joined apart from the tree, and go in as one subtree: one change for the view.
            std::vector<QTreeWidgetItem*> items(nodes.size(), nullptr);
            std::vector<QList<QTreeWidgetItem*>> children(nodes.size());
            items[0] = root;
            // Node 0 is the root, whose item exists already, so the loop starts at 1. Parent is an
            // index into the same node list, and each child is gathered under it in node order.
            for (size_t i = 1; i < nodes.size(); ++i) {
                auto* item = new QTreeWidgetItem(QStringList{nodes[i].Text});
                item->setData(0, kKeyRole, nodes[i].Key);
                item->setIcon(0, folder);
                items[i] = item;
                children[size_t(nodes[i].Parent)].append(item);
            }
            // Runs from the last index down to 0; testing before the decrement lets an unsigned
            // index stop there, so three nodes give 2, 1, 0. The root comes last and is the only
            // item already in the view, so the finished branches enter it in one call.
            for (size_t i = nodes.size(); i-- > 0;) {
                if (!children[i].isEmpty())
                    items[i]->addChildren(children[i]);
            }
            root->setExpanded(true);
            // Cleared only after a complete read. Without a database path the mark stays, so the
            // tree is filled once there is one.
            m_logTreeStale = false;
        } else {
            root->setExpanded(true);
        }
    }
    tvwLog->update();
}

// The filter comes from the model as last read, not from the database, so it must be taken before
// the tree is rebuilt. Its found member tells whether it can be used.
LogTree::NodeFilter DataPage::GetNodeWhere(const QString& key) const
{
    return LogTree::GetNodeWhere(m_logTreeModel, key);
}

// Only repaints the three views; nothing is read again.
void DataPage::RefreshLogPage()
{
    tvwLog->viewport()->update();
    lvwLog->viewport()->update();
    vfgLog->update();
}

// --- List ---

void DataPage::SetListColumns(const QStringList& headers, const std::vector<double>& shares)
{
    // Deletes all items of the list, so no item pointer taken before may be used afterwards.
    lvwLog->clear();
    lvwLog->setColumnCount(int(headers.size()));
    lvwLog->setHeaderLabels(headers);
    lvwLog->setHeaderHidden(false);
    lvwLog->header()->setSortIndicatorShown(false);
    // A stretched last section would override the share given to the last column.
    lvwLog->header()->setStretchLastSection(false);
    const int width = lvwLog->viewport()->width();
    // Shares are fractions of the visible width, cut to whole pixels: 0.3 of 500 gives 150. Both
    // callers pass one share for each header, adding up to 0.99, which keeps the columns just
    // inside the view.
    for (size_t c = 0; c < shares.size(); ++c)
        lvwLog->header()->resizeSection(int(c), int(width * shares[c]));
}

void DataPage::ShowEmptyFolderDetail(const QString& key)
{
    // The folder form of the detail grid; the key is a folder's, so no table is read.
    ApplyDetailSheet(LogDetail::BuildLogDetail(key, {m_app.DatabasePath, m_app.DataFolder}), *vfgLog);
    cmdDetail->setEnabled(false);
    cmdLogInst->setEnabled(false);
    m_host.Form_Resize();
}

// The key's letter chooses the source: a grouping folder lists its child folders from the model,
// without the database; a folder of logs is queried. A key of neither sort leaves the rows as they
// are.
void DataPage::ShowLogList(const QString& key)
{
    const QChar letter = LogTypeLetter::LetterOf(key);
    if (!letter.isNull() && LogTypeLetter::IsGroupingLetter(letter)) {
        SetListColumns({QStringLiteral("DataName"), QStringLiteral("Type"), QStringLiteral("Date/Time")},
                       {0.3, 0.25, 0.44});
        const LogTree::Node* node = m_logTreeModel.Find(key);
        if (node && !node->Children.empty()) {
            m_listSorted = false; // rows keep the tree's order
            const QIcon folder = DataPageIcons::FolderIcon();
            QChar childLetter;
            for (int child : node->Children) {
                const LogTree::Node& c = m_logTreeModel.Nodes()[size_t(child)];
                auto* item = new QTreeWidgetItem(lvwLog, {c.Text, QString(), QString()});
                item->setData(0, kKeyRole, c.Key);
                item->setIcon(0, folder);
                // The loop leaves the letter of the last child, and that one chooses the heading
                // of the first column.
                childLetter = c.Letter;
            }
            lvwLog->headerItem()->setText(0, FolderHeaderOf(childLetter));
            lvwLog->setCurrentItem(lvwLog->topLevelItem(0));
            SetDropHighlight(lvwLog, lvwLog->topLevelItem(0));
            // Zero means that no log is chosen. The click handlers set the selection after this
            // call, so the list must be filled before they do.
            m_selectedLogType = 0;
            m_selectedSeqNo = 0;
        }
    } else if (const LogTypeLetter::Kind* kind = letter.isNull() ? nullptr : LogTypeLetter::ByFolderLetter(letter)) {
        SetListColumns({QStringLiteral("Name"), QStringLiteral("SerialNo"), QStringLiteral("StationID"),
                        QStringLiteral("UserID"), QStringLiteral("Date/Time")},
                       {0.25, 0.16, 0.16, 0.15, 0.27});
        const LogTree::NodeFilter filter = GetNodeWhere(key);
        std::vector<LogTree::LogRow> rows;
        QString error;
        bool ok = true;
        bool any = false;
        // A key the model does not know counts as a folder without logs: ok stays true, any stays
        // false, and the empty-folder sheet is shown without an error.
        if (filter.found) {
            platform::Db db(m_app.DatabasePath);
            // The query runs only on an open database. If it did not open, the reason is taken
            // from the Db object instead of from ReadLogs.
            ok = db.isOpen() && LogTree::ReadLogs(db, filter, letter, rows, &error);
            if (!db.isOpen())
                error = db.lastError();
            // A folder whose query finds rows resets the selection, even when every row is left out.
            any = ok && (!rows.empty() || db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head WHERE ") + filter.sql,
                                                    filter.values)
                                                  .toLongLong() > 0);
        }
        if (!ok) {
            ShowDataPageError(error);
        } else if (!any) {
            ShowEmptyFolderDetail(key);
        } else {
            for (const LogTree::LogRow& r : rows) {
                auto* item = new QTreeWidgetItem(
                    lvwLog, {r.Names, r.SerialNo, r.StationID, r.UserID, modMain::GeneralDateText(r.Dates.toDateTime())});
                // A log's key is its number, a blank and the item letter, so log 57 begins with
                // "57 ". LogOf takes the last two characters off again, so both places must change
                // together.
                item->setData(0, kKeyRole, QString::number(r.SeqNo) + u' ' + kind->ItemLetter);
                item->setIcon(0, DataPageIcons::Icon(LogTypeLetter::ItemImage(*kind, r.Sampling)));
            }
            m_listSorted = true;
            m_listAscending = true;
            lvwLog->sortItems(0, Qt::AscendingOrder);
            lvwLog->header()->setSortIndicator(0, Qt::AscendingOrder);
            lvwLog->header()->setSortIndicatorShown(true);
            // The list can be empty here although the query matched, when every row was left out;
            // the sheet then shows the folder form.
            if (lvwLog->topLevelItemCount() > 0) {
                lvwLog->setCurrentItem(lvwLog->topLevelItem(0));
                SetDropHighlight(lvwLog, lvwLog->topLevelItem(0));
            } else {
                ShowEmptyFolderDetail(key);
            }
            m_selectedLogType = 0;
            m_selectedSeqNo = 0;
        }
    }
    // The shares of the list's width stay where the texts fit; a column that would cut its text borrows.
    platform::FitListColumnsToText(lvwLog);
    lvwLog->viewport()->update();
}

void DataPage::lvwLog_ColumnClick(int)
{
    // The list sorts on its first column whichever header was clicked.
    m_listAscending = m_listSorted ? !m_listAscending : true;
    // A folder list stands in tree order, so its first click sorts ascending and later ones
    // alternate. A log list is filled in ascending order, so its first click already turns it to
    // descending.
    m_listSorted = true;
    const Qt::SortOrder order = m_listAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
    lvwLog->sortItems(0, order);
    lvwLog->header()->setSortIndicator(0, order);
    lvwLog->header()->setSortIndicatorShown(true);
    lvwLog->viewport()->update();
}

// --- Clicks ---

namespace {

// The selection a log item names; nothing for a folder item.
std::optional<std::pair<qint32, qint64>> LogOf(const QString& key)
{
    // Folder keys, the empty key and keys whose front part is not a number all give no selection,
    // so callers need no check of their own.
    const QChar letter = LogTypeLetter::LetterOf(key);
    const LogTypeLetter::Kind* kind = letter.isNull() ? nullptr : LogTypeLetter::ByItemLetter(letter);
    if (!kind)
        return std::nullopt;
    bool ok = false;
    // Undoes the key built in ShowLogList: without the blank and the letter, only the log number
    // is left to convert.
    const qint64 seqNo = modMain::DropLastTwo(key).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return std::pair{kind->LogType, seqNo};
}

} // namespace

void DataPage::chkLog_Click(int)
{
    // All three boxes are read, whichever was clicked. The choice is stored even while no database
    // is open, so it holds for the first tree read.
    for (size_t k = 0; k < chkLog.size(); ++k)
        m_app.DataSelect[k] = chkLog[k]->isChecked();
    if (m_app.DatabasePath.isEmpty())
        return;
    // The boxes and the window's menu stay disabled until tree and list are filled again. There is
    // no return between here and the end; one added later would have to enable them first.
    for (QCheckBox* box : chkLog)
        box->setEnabled(false);
    m_window.SetMenuEnabled(false);
    // Without this mark BuildLogTree would only repaint the old grouping.
    m_logTreeStale = true;
    BuildLogTree();
    // The rebuild deleted the item that was current, so the root takes its place before the list
    // is filled from it.
    if (!tvwLog->currentItem() && tvwLog->topLevelItemCount() > 0)
        tvwLog->setCurrentItem(tvwLog->topLevelItem(0));
    tvwLog_NodeClick(tvwLog->currentItem());
    for (QCheckBox* box : chkLog)
        box->setEnabled(true);
    m_window.SetMenuEnabled(true);
}

void DataPage::tvwLog_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // The list comes first because filling it resets the selection; the first log is then chosen
    // below. If the first item is a folder, its detail is shown and the selection stays at none.
    ShowLogList(KeyOf(node));
    if (lvwLog->topLevelItemCount() == 0)
        return;
    const QString first = KeyOf(lvwLog->topLevelItem(0));
    ShowLogDetail(first);
    if (const auto log = LogOf(first)) {
        m_selectedLogType = log->first;
        m_selectedSeqNo = log->second;
    }
}

void DataPage::tvwLog_MouseDown(Qt::MouseButton button, const QPoint& position)
{
    QTreeWidgetItem* node = tvwLog->itemAt(position);
    if (!node)
        return;
    SetDropHighlight(tvwLog, nullptr);
    const QString key = KeyOf(node);
    // A right press makes the folder current and fills the list at once. Any other press only
    // remembers the key; for a left click the list follows with the item signal.
    if (button == Qt::RightButton) {
        tvwLog->setCurrentItem(node);
        ShowLogList(key);
        // The popup call returns without waiting for a choice, so the key travels with the action,
        // where mnuDelete_Click reads it.
        mnuDelete->setData(key);
        mnuDeletes->popup(tvwLog->viewport()->mapToGlobal(position));
    } else {
        m_pressedKey = key;
    }
}

void DataPage::lvwLog_MouseDown(Qt::MouseButton button, const QPoint& position)
{
    QTreeWidgetItem* item = lvwLog->itemAt(position);
    if (!item)
        return;
    // The key is taken before anything else is called, so the later steps do not depend on reading
    // the item again.
    const QString key = KeyOf(item);
    if (button != Qt::RightButton) {
        // Kept for lvwLog_DblClick, which runs right after this handler on a double click.
        m_pressedKey = key;
        return;
    }
    SetDropHighlight(lvwLog, nullptr);
    ShowLogDetail(key);
    lvwLog->setCurrentItem(item);
    mnuDelete->setData(key);
    mnuDeletes->popup(lvwLog->viewport()->mapToGlobal(position));
}

void DataPage::lvwLog_ItemClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString key = KeyOf(item);
    ShowLogDetail(key);
    SetDropHighlight(lvwLog, nullptr);
    // A folder item shows its detail but leaves the selection as it is.
    if (const auto log = LogOf(key)) {
        m_selectedLogType = log->first;
        m_selectedSeqNo = log->second;
    }
}

void DataPage::lvwLog_DblClick()
{
    const QString key = m_pressedKey;
    if (key.isEmpty() || key == LogTree::kRootKey)
        return;
    const QChar letter = LogTypeLetter::LetterOf(key);
    if (IsFolderLetter(letter)) {
        QTreeWidgetItem* node = LogTreeNode(key);
        if (!node)
            return; // the folder is no longer in the tree
        // Opens the branch above the folder so that it can be seen in the tree; the tree's current
        // item does not move.
        if (node->parent())
            node->parent()->setExpanded(true);
        ShowLogList(key);
        if (lvwLog->topLevelItemCount() > 0)
            ShowLogDetail(KeyOf(lvwLog->topLevelItem(0)));
        return;
    }
    // Goes through the button rather than its handler, since click does nothing while the button
    // is disabled.
    if (m_selectedLogType != 0 && m_selectedSeqNo != 0)
        cmdDetail->click();
}

void DataPage::cmdDetail_Click()
{
    // A trend log whose file is refused opens without its samples; the user is told why.
    if (m_selectedLogType == 1 || m_selectedLogType == 2) {
        platform::Db db(m_app.DatabasePath);
        QString refusal;
        // An empty refusal gives an empty list, for which TellRefused shows nothing. The check
        // never stops the command: the request below goes out in either case.
        if (db.isOpen() && LogDetail::TrendFileRefusal(m_selectedSeqNo, db, m_app.DataFolder, refusal))
            TellRefused(refusal.isEmpty() ? QStringList() : QStringList{refusal});
    }
    emit ViewDataRequested(m_selectedLogType, m_selectedSeqNo);
}

// --- Stored instrument (hidden button) ---

void DataPage::cmdLogInst_Click()
{
    // With a list of folders the type is 0, so the hint is shown even though an item is current.
    if (!lvwLog->currentItem() || m_selectedLogType == 0) {
        platform::MessageBoxes::Show(modMain::GetMessage(5359), modMain::GetMessage(5360), platform::MsgIcon::Information,
                                     platform::MsgButtons::Ok, m_host.DialogParent());
        return;
    }
    m_window.ShowStoredInstrument(m_selectedSeqNo);
}

// --- Deletion ---

namespace {

// An item's place in the tree, counted from 1 in the order the nodes were added; 0 when it is not there.
int TreePosition(QTreeWidget* tree, const QTreeWidgetItem* item)
{
    int position = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        ++position;
        if (*it == item)
            return position;
    }
    return 0;
}

// The tree's item at a place counted so; none past its end.
QTreeWidgetItem* TreeItemAt(QTreeWidget* tree, int position)
{
    // Counts in the same order as TreePosition, so the two undo each other. The root is 1, and a
    // position of 0 matches nothing.
    int at = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (++at == position)
            return *it;
    }
    return nullptr;
}

} // namespace

void DataPage::mnuDelete_Click()
{
    // Asked from an event while a download runs: refused before any question, as the deletion itself
    // would refuse it.
    if (platform::DbRun::Busy()) {
        ShowDataPageError(::modMain::GetMessage(30341, {platform::Db::BusyMessage(m_app.DatabasePath)}));
        return;
    }
    // The order matters: the gate is closed, the dialog runs, and only then is SpendPassword
    // asked. If it answers false, the command ends with nothing deleted.
    m_session.ClosePasswordGate();
    {
        frmPassword password(m_app, m_session, m_host.DialogParent());
        // When m_passwordEntry is set, it is handed the dialog in place of exec. The block
        // destroys the dialog before the confirmation is asked.
        if (m_passwordEntry)
            m_passwordEntry(password);
        else
            password.exec();
    }
    if (!m_session.SpendPassword())
        return;
    const QString key = mnuDelete->data().toString();
    if (key.isEmpty())
        return;
    const QChar letter = LogTypeLetter::LetterOf(key);
    if (letter.isNull())
        return;
    // Only Yes counts as consent; every other answer ends the command.
    auto confirmed = [this](int text, int title, const QVariantList& args = {}) {
        return platform::MessageBoxes::Show(modMain::GetMessage(text, args), modMain::GetMessage(title),
                                            platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                                            m_host.DialogParent()) == platform::MsgResult::Yes;
    };
    QString error;

    if (letter == LogTypeLetter::kRoot) {
        if (!confirmed(5317, 5318))
            return;
        if (!LogDeletion::DeleteAll(m_app.DatabasePath, m_app.DataFolder, &error)) {
            ShowDataPageError(::modMain::GetMessage(30341, {error}));
            return;
        }
        // From here on the stored logs no longer match the tree, so it is marked stale before the
        // rebuild.
        m_logTreeStale = true;
        BuildLogTree();
        ShowLogList(LogTree::kRootKey);
        return;
    }

    if (IsFolderLetter(letter)) {
        if (!confirmed(5339, 5340))
            return;
        // The parent's place in the tree, counted from 1 in the order the nodes were added.
        int parentPosition = 1;
        // The parent is remembered by its place, since the rebuild deletes every item. With root
        // 1, A 2, A1 3 and A2 4, deleting A2 remembers 2 and finds A there again. If A disappears
        // with its last folder, the item now at 2 is taken, or the root's list when there is none.
        if (QTreeWidgetItem* target = LogTreeNode(key); target && target->parent()) {
            if (const int position = TreePosition(tvwLog, target->parent()); position > 0)
                parentPosition = position;
        }
        QStringList refused;
        qint64 deleted = 0;
        if (!LogDeletion::DeleteFolder(m_app.DatabasePath, m_app.DataFolder, GetNodeWhere(key), &error, &refused,
                                       nullptr, &deleted)) {
            ShowDataPageError(::modMain::GetMessage(30341, {error}));
            return;
        }
        for (const QString& line : refused)
            m_link.AddLog(line);
        m_logTreeStale = true;
        BuildLogTree();
        if (QTreeWidgetItem* standing = TreeItemAt(tvwLog, parentPosition)) {
            tvwLog->setCurrentItem(standing);
            SetDropHighlight(tvwLog, standing);
            ShowLogList(KeyOf(standing));
        } else {
            ShowLogList(LogTree::kRootKey);
        }
        // Told last, so that tree and list already show the new state behind the box. Both
        // messages can follow one another when logs were refused and none was deleted.
        TellRefused(refused);
        if (deleted == 0)
            TellNothingDeleted();
        return;
    }

    const auto log = LogOf(key);
    if (!log)
        return;
    QTreeWidgetItem* item = LogListItem(key);
    // If the item is no longer in the list, the question is asked with an empty name.
    if (!confirmed(5327, 5328, {item ? item->text(0) : QString()}))
        return;
    QStringList refused;
    qint64 deleted = 0;
    if (!LogDeletion::DeleteLog(m_app.DatabasePath, m_app.DataFolder, log->first, log->second, &error, &refused,
                                nullptr, &deleted)) {
        ShowDataPageError(::modMain::GetMessage(30341, {error}));
        return;
    }
    for (const QString& line : refused)
        m_link.AddLog(line);
    // Looked up again rather than reusing item, as the list may have been refilled while the
    // question was open. Deleting the item takes it out of the list, and deleting null does
    // nothing. The tree is not rebuilt for a single log.
    delete LogListItem(key);
    lvwLog->viewport()->update();
    TellRefused(refused);
    if (deleted == 0)
        TellNothingDeleted();
}

// --- Grouping boxes and layout ---

void DataPage::ShowDataSelect()
{
    for (size_t k = 0; k < chkLog.size(); ++k)
        chkLog[k]->setChecked(m_app.DataSelect[k]);
}

// Only copies the boxes into the settings; unlike chkLog_Click it neither marks the tree stale nor
// rebuilds it.
void DataPage::StoreDataSelect()
{
    for (size_t k = 0; k < chkLog.size(); ++k)
        m_app.DataSelect[k] = chkLog[k]->isChecked();
}

void DataPage::Layout()
{
    MainLayout::DataInput in;
    in.Page = SizeOf(m_page);
    in.GroupPanel = SizeOf(fraLogCenter);
    in.Language = modMain::GetMessage(101);
    // The layout depends on the sheet's present number of columns, so it has to run again after
    // the sheet is given another form.
    in.DetailColumns = vfgLog->Cols();
    const MainLayout::DataLayout shares = MainLayout::LayOutDataPage(in);
    PlaceDataControls(shares);
    // What the sheet needs is known once its rows are fitted (they decide the vertical scroll bar); a sheet
    // that would then scroll sideways is placed once more where the tree can give it that width.
    const int needs = vfgLog->WidthNeeded();
    if (needs > vfgLog->width()) {
        // A pixel more, as the sheet's two edges round to pixels on their own.
        in.DetailNeeds = platform::PixelsToTwipsX(needs + 1);
        // If a sheet 400 pixels wide needs 430, the layout is asked again with 431. The controls
        // move a second time only if the tree's place changed; otherwise the first placing stands.
        const MainLayout::DataLayout wider = MainLayout::LayOutDataPage(in);
        if (wider.Tree != shares.Tree)
            PlaceDataControls(wider);
    }
    // The list's columns were shared out over the width it had when it was filled; in its new width the
    // columns with room to spare give it up, so the list scrolls sideways only when its texts need it.
    platform::FitListColumnsToText(lvwLog);
}

// The sheet gets its place first, then its column widths, and its rows are fitted last, because
// that step works on the final size and columns.
void DataPage::PlaceDataControls(const MainLayout::DataLayout& l)
{
    Place(tvwLog, l.Tree);
    Place(fraLog, l.Group);
    Place(fraLogCenter, l.GroupPanel);
    Place(lvwLog, l.List);
    Place(vfgLog, l.Detail);
    Place(cmdDetail, l.View);
    PagePlacing::SetWidths(vfgLog, l.DetailWidths);
    // Rows are lowered to show all of a short sheet, so no scroll bar takes width from the columns.
    vfgLog->FitToView();
}

void DataPage::FocusLogList()
{
    lvwLog->setFocus();
}

// Hands out the button that opens the chosen log, not the detail sheet vfgLog.
QWidget* DataPage::DetailControl() const
{
    return cmdDetail;
}
