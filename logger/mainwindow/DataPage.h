// Data page: the tree of stored logs, the list of the chosen node, the detail grid of the chosen log, the
// clicks that select a log, and the deletion of logs behind the password.
#pragma once

#include "instrument/NoValue.h"
#include "logger/pagelogic/LogTree.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QPoint;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class PageHost;
class uclNvif;
class LoggerSession;
struct AppContext;
class frmPassword;
namespace platform {
class Grid;
}
namespace MainLayout {
struct DataLayout;
}

// What the Data page asks of the window beyond the page host.
class DataPageHost
{
public:
    // The menu column locked while the tree is rebuilt, and free again.
    virtual void SetMenuEnabled(bool enabled) = 0;
    // The stored detector of the log on the Instruments page.
    virtual void ShowStoredInstrument(qint64 seqNo) = 0;

protected:
    ~DataPageHost() = default;
};

class DataPage : public QObject
{
    Q_OBJECT
public:
    // Builds the page's controls on page at their design places; the files a deletion or a detail could not
    // use are told in link's serial log.
    DataPage(QGroupBox* page, PageHost& host, AppContext& app, LoggerSession& session, DataPageHost& window,
             const uclNvif& link);

    // Rebuilds the tree from the database while LogTreeStale is set (a failure keeps it set), then repaints.
    void BuildLogTree();
    void RefreshLogPage();
    bool LogTreeStale() const { return m_logTreeStale; }
    void setLogTreeStale(bool stale) { m_logTreeStale = stale; }
    // The list of a tree node: its child folders, or a type folder's logs.
    void ShowLogList(const QString& key);
    // The condition that selects the Log_Head rows below a tree node.
    LogTree::NodeFilter GetNodeWhere(const QString& key) const;
    const LogTree::Model& LogTreeModel() const { return m_logTreeModel; }
    // The page's handlers; positions are in the viewport of the tree or list.
    void chkLog_Click(int index);
    void tvwLog_NodeClick(QTreeWidgetItem* node);
    void tvwLog_MouseDown(Qt::MouseButton button, const QPoint& position);
    void lvwLog_ItemClick(QTreeWidgetItem* item);
    void lvwLog_MouseDown(Qt::MouseButton button, const QPoint& position);
    void lvwLog_DblClick();
    void lvwLog_ColumnClick(int column);
    void mnuDelete_Click();
    void cmdLogInst_Click();
    // "View Data": opens the chosen log, told first when its trend file is refused.
    void cmdDetail_Click();
    // The tree node or list item with the key; nullptr when there is none.
    QTreeWidgetItem* LogTreeNode(const QString& key) const;
    QTreeWidgetItem* LogListItem(const QString& key) const;
    static QString KeyOf(const QTreeWidgetItem* item);
    // The node or item that carries the page's second ("drop") highlight; nullptr when none does.
    QTreeWidgetItem* TreeDropHighlight() const;
    QTreeWidgetItem* ListDropHighlight() const;
    // The key under the last press of a button other than the right one, on the tree or the list.
    const QString& PressedKey() const { return m_pressedKey; }
    // The list's sort state: sorted at all, and ascending.
    bool LogListSorted() const { return m_listSorted; }
    bool LogListAscending() const { return m_listAscending; }
    // The password dialog before a deletion is shown modally; tests answer it through this hook instead.
    using PasswordEntry = std::function<void(frmPassword&)>;
    void setPasswordEntry(PasswordEntry entry) { m_passwordEntry = std::move(entry); }
    // Fills the detail grid for a list item's key and selects the log it names.
    void ShowLogDetail(const QString& key);
    // The chosen log, which "View Data" opens: its Log_Head Types and SeqNo; 0 and 0 for none.
    qint32 SelectedLogType() const { return m_selectedLogType; }
    qint64 SelectedSeqNo() const { return m_selectedSeqNo; }
    void setSelectedLog(qint32 logType, qint64 seqNo)
    {
        m_selectedLogType = logType;
        m_selectedSeqNo = seqNo;
    }
    // Reads the readings at an alarm trend's alarm moment into AlarmPointValues.
    void ReadAlarmPointValues(qint64 seqNo);
    // Readings of gases 1 to 4 at the alarm moment of the alarm trend shown last (-101: no data).
    std::array<float, 4> AlarmPointValues{kNoValue, kNoValue, kNoValue, kNoValue};

    // The grouping boxes from the settings, and back into them.
    void ShowDataSelect();
    void StoreDataSelect();

    // Places the controls by the layout's rules for the page's size.
    void Layout();
    // The keyboard focus on the list, as the page opens.
    void FocusLogList();
    // The "View Data" button, where the Log Browse page opens from.
    QWidget* DetailControl() const;

public:
    // Controls.
    QTreeWidget* tvwLog = nullptr;
    QGroupBox* fraLog = nullptr;
    QWidget* fraLogCenter = nullptr;
    std::array<QCheckBox*, 3> chkLog{};
    QTreeWidget* lvwLog = nullptr;
    platform::Grid* vfgLog = nullptr;
    QPushButton* cmdDetail = nullptr;
    QPushButton* cmdLogInst = nullptr;
    QMenu* mnuDeletes = nullptr; // right-button menu of tree and list
    QAction* mnuDelete = nullptr; // its data carries the target key

signals:
    // "View Data" was pressed: the chosen log is to be opened.
    void ViewDataRequested(qint32 logType, qint64 seqNo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetListColumns(const QStringList& headers, const std::vector<double>& shares);
    void ShowEmptyFolderDetail(const QString& key);
    void SetDropHighlight(QTreeWidget* view, QTreeWidgetItem* item);
    void ShowDataPageError(const QString& reason);
    // The stored logs whose trend files are neither read nor deleted, one line each, in a box.
    void TellRefused(const QStringList& lines);
    // A deletion that found no log to delete says so.
    void TellNothingDeleted();
    // The tree, the list, the sheet and their neighbours placed where the layout puts them, the sheet's
    // columns fitted.
    void PlaceDataControls(const MainLayout::DataLayout& l);

    QGroupBox* m_page;
    PageHost& m_host;
    AppContext& m_app;
    LoggerSession& m_session;
    DataPageHost& m_window;
    const uclNvif& m_link;
    bool m_logTreeStale = true;
    qint32 m_selectedLogType = 0;
    qint64 m_selectedSeqNo = 0;
    LogTree::Model m_logTreeModel;
    QString m_pressedKey;
    bool m_listSorted = false;
    bool m_listAscending = true;
    Qt::MouseButton m_lastTreeButton = Qt::NoButton;
    Qt::MouseButton m_lastListButton = Qt::NoButton;
    PasswordEntry m_passwordEntry;
};
