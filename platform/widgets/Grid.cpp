// The grid control: a QTableView over GridModel, with its own editing flow so that the edit hooks can
// refuse an edit, an overlay that keeps the fixed rows in view, and merges computed from the texts.
#include "platform/widgets/Grid.h"

#include "platform/widgets/ColumnFit.h"
#include "platform/widgets/Twips.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace platform {

// ---------------------------------------------------------------------------------------------------------
// View

class GridView : public QTableView
{
public:
    // One class serves as the scrolling body and, with fixed set, as the overlay that shows the
    // fixed rows on top of it. Both report the mouse through the same Grid signals, but the
    // overlay starts no edit, leaves the current cell alone and does not report changes of cell or
    // selection.
    GridView(Grid* grid, bool fixed, QWidget* parent) : QTableView(parent), m_grid(grid), m_fixed(fixed) {}

    // AllEditTriggers forces the edit although SetUpView allows no triggers. The view therefore
    // opens no editor by itself, and an edit comes through Grid::StartEditAt with its checks and
    // BeforeEdit. The model must still report the cell as editable.
    bool StartEdit(const QModelIndex& index) { return edit(index, QAbstractItemView::AllEditTriggers, nullptr); }
    int FixedHeight() const { return m_fixedHeight; }
    // Lays out rows and scroll ranges now rather than at the next event.
    void LayOutNow()
    {
        executeDelayedItemsLayout();
        updateGeometries();
    }
    void setFixedHeightPx(int height) { m_fixedHeight = height; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Merges are computed just before a paint, so many text changes in a row cost one
        // computation. This has to precede the base call, which draws by the spans set on the
        // view.
        m_grid->EnsureMerges();
        QTableView::paintEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // A click elsewhere first has to get the open edit through its validation.
        if (m_grid->IsEditing() && !m_grid->FinishEditing()) {
            event->accept();
            return;
        }
        // Both cells are remembered before the base class handles the press and moves the current
        // cell. mouseReleaseEvent compares with them to tell a click from a drag, and a click on
        // the already current cell from one that has just made it current.
        m_pressIndex = indexAt(event->position().toPoint());
        m_currentBeforePress = currentIndex();
        NoteMouseCell(m_pressIndex);
        emit m_grid->MouseDown(event->button(), event->modifiers(),
                               mapTo(m_grid, event->position().toPoint()));
        // The overlay stops here: the base call would give it a current cell of its own. Accepting
        // the event keeps it from passing on to the body view, the overlay's parent.
        if (m_fixed) {
            event->accept();
            return;
        }
        QTableView::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        NoteMouseCell(indexAt(event->position().toPoint()));
        emit m_grid->MouseMove(event->buttons(), event->modifiers(), mapTo(m_grid, event->position().toPoint()));
        QTableView::mouseMoveEvent(event);
    }

    void NoteMouseCell(const QModelIndex& index)
    {
        // Stored before MouseDown and MouseMove go out, so the grid already holds the cell of this
        // event while their handlers run. Outside the cells both are -1. Body and overlay share
        // the pair.
        m_grid->m_mouseRow = index.isValid() ? index.row() : -1;
        m_grid->m_mouseCol = index.isValid() ? index.column() : -1;
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_fixed)
            QTableView::mouseReleaseEvent(event);
        // A click is a left release on the pressed cell. In KeyboardMouse mode it toggles a check
        // cell at once, whereas a text cell needs two: with (1,1) current, the first click on
        // (3,2) makes it current and the second opens the editor. IsEditing is asked after Click,
        // as a handler may have started an edit itself.
        const QModelIndex index = indexAt(event->position().toPoint());
        if (event->button() != Qt::LeftButton || !index.isValid() || index != m_pressIndex)
            return;
        emit m_grid->Click();
        if (m_fixed || m_grid->Editable() != Grid::EditMode::KeyboardMouse || m_grid->IsEditing())
            return;
        if (m_grid->CellChecked(index.row(), index.column()) != GridCheck::None)
            m_grid->ToggleCheck(index.row(), index.column());
        else if (index == m_currentBeforePress)
            m_grid->StartEditAt(index.row(), index.column());
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const QModelIndex index = indexAt(event->position().toPoint());
        emit m_grid->DblClick();
        // Any edit mode but None will do here, while single clicks edit in KeyboardMouse alone.
        // Check cells are left out, since StartEditAt would toggle them.
        if (m_fixed || !index.isValid() || m_grid->IsEditing() || m_grid->Editable() == Grid::EditMode::None)
            return;
        if (m_grid->CellChecked(index.row(), index.column()) == GridCheck::None)
            m_grid->StartEditAt(index.row(), index.column());
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const QModelIndex index = currentIndex();
        if (!m_fixed && index.isValid() && m_grid->Editable() != Grid::EditMode::None && !m_grid->IsEditing()) {
            const bool check = m_grid->CellChecked(index.row(), index.column()) != GridCheck::None;
            // Shift is allowed because it takes part in typing capitals; Ctrl, Alt and Meta mark
            // commands. The key is used up even if StartEditAt refuses, so it does not reach the
            // type-ahead search of the base class.
            const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            if (event->key() == Qt::Key_F2) {
                m_grid->EditCell();
                return;
            }
            if (check && event->key() == Qt::Key_Space) {
                m_grid->ToggleCheck(index.row(), index.column());
                return;
            }
            if (!check && plain && !event->text().isEmpty() && event->text().at(0).isPrint()) {
                m_grid->StartEditAt(index.row(), index.column(), event->text());
                return;
            }
        }
        QTableView::keyPressEvent(event);
    }

    void scrollTo(const QModelIndex& index, ScrollHint hint) override
    {
        QTableView::scrollTo(index, hint);
        // Keep a cell from hiding under the fixed rows drawn on top.
        if (m_fixed || m_fixedHeight <= 0 || !index.isValid() || index.row() < m_grid->FixedRows())
            return;
        // With 40 pixels of fixed rows and a cell whose top came to lie at 25, the bar goes back
        // by 15 and the cell starts right below the overlay. The bar counts pixels, see SetUpView.
        const int top = visualRect(index).top();
        if (top < m_fixedHeight)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - (m_fixedHeight - top));
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QTableView::currentChanged(current, previous);
        if (!m_fixed && current != previous)
            emit m_grid->RowColChange();
    }

    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override
    {
        QTableView::selectionChanged(selected, deselected);
        if (!m_fixed)
            emit m_grid->SelChange();
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        QTableView::closeEditor(editor, hint);
        // Runs also when the view closes the editor by itself, so that m_editor does not point to
        // an editor that is going away. After CommitEditor and CancelEditing the members are
        // simply reset twice.
        m_grid->EditorClosed();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QTableView::resizeEvent(event);
        if (!m_fixed)
            m_grid->SyncFixedView();
    }

private:
    Grid* m_grid;
    bool m_fixed;
    // Pixels at the top of the viewport that the overlay covers, 0 without fixed rows.
    // SyncFixedView sets it; scrollTo, TopRow and setTopRow reckon with it.
    int m_fixedHeight = 0;
    // Persistent, because signal handlers may insert or remove rows between press and release.
    QPersistentModelIndex m_pressIndex;
    QPersistentModelIndex m_currentBeforePress;
};

// ---------------------------------------------------------------------------------------------------------
// Delegate: editors, the key hook and the validation before every commit.

class GridDelegate : public QStyledItemDelegate
{
public:
    GridDelegate(Grid* grid, bool fixed) : QStyledItemDelegate(grid), m_grid(grid), m_fixed(fixed) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (m_fixed)
            return nullptr;
        QWidget* editor = nullptr;
        const QString list = m_grid->EffectiveComboList(index.column());
        if (!list.isEmpty()) {
            auto* combo = new QComboBox(parent);
            // "A|B" is a list to pick from; "|A|B" offers the same entries and lets the user type
            // as well. Without a list the cell gets the plain line edit below.
            const bool typed = list.startsWith(QLatin1Char('|'));
            combo->setEditable(typed);
            // Empty pieces stay: a list may offer an empty entry on purpose.
            combo->addItems((typed ? list.mid(1) : list).split(QLatin1Char('|')));
            if (typed) {
                // StartEditAt sends the first key straight to this inner line edit, so the filter
                // has to sit here too for KeyPressEdit to see it.
                combo->lineEdit()->installEventFilter(const_cast<GridDelegate*>(this));
                if (m_grid->EditMaxLength() > 0)
                    combo->lineEdit()->setMaxLength(m_grid->EditMaxLength());
            }
            // activated comes from a choice by the user, not from setCurrentIndex, so filling the
            // editor does not commit it. The guard is needed because the editor may be gone when
            // the timer fires.
            QPointer<QComboBox> guard(combo);
            connect(combo, &QComboBox::activated, m_grid, [grid = m_grid, guard](int) {
                // Commit after the pop-up has closed.
                QTimer::singleShot(0, grid, [grid, guard] {
                    if (guard)
                        grid->CommitEditor(guard);
                });
            });
            editor = combo;
        } else {
            auto* line = new QLineEdit(parent);
            line->setFrame(false);
            if (m_grid->EditMaxLength() > 0)
                line->setMaxLength(m_grid->EditMaxLength());
            editor = line;
        }
        m_grid->m_editor = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // A validation hook that colours its own cell must not have the view put the old text back.
        if (m_grid->m_validating && editor == m_grid->m_editor)
            return;
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A text that is not in a pick-only list leaves the combo without a selection, which
            // EditorText reads as empty text. An editable combo shows the foreign text as if
            // typed.
            const int found = combo->findText(text, Qt::MatchExactly);
            if (found >= 0)
                combo->setCurrentIndex(found);
            else if (combo->isEditable())
                combo->setEditText(text);
            else
                combo->setCurrentIndex(-1);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // Only a commit that passed the validation writes; a view closing the editor by itself does not.
        if (m_grid->m_commitApproved)
            m_grid->m_model->setText(index.row(), index.column(), EditorText(editor));
    }

    static QString EditorText(const QWidget* editor)
    {
        if (auto* combo = qobject_cast<const QComboBox*>(editor))
            return combo->isEditable() ? combo->currentText()
                                       : (combo->currentIndex() >= 0 ? combo->currentText() : QString());
        if (auto* line = qobject_cast<const QLineEdit*>(editor))
            return line->text();
        return {};
    }

    static void SetEditorText(QWidget* editor, const QString& text)
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const int found = combo->findText(text, Qt::MatchExactly);
            if (combo->isEditable())
                combo->setEditText(text);
            else
                combo->setCurrentIndex(found);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(text);
        }
    }

    // A check box without text stands where the cell's alignment puts it, as a centred cell asks.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Left-aligned check boxes and those beside a text are drawn by the base class; what
        // follows is for centred or right-aligned boxes standing alone.
        const bool aligned = opt.displayAlignment & (Qt::AlignHCenter | Qt::AlignRight);
        if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator) || !opt.text.isEmpty() || !aligned) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        // Drawn in two steps: first the cell with background and selection but without its box,
        // then the box alone at the aligned place. The box is measured with opt, since cell no
        // longer has the feature that gives it a size.
        QStyleOptionViewItem cell = opt;
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, opt.widget);
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
        QStyleOptionViewItem check = opt;
        check.rect = QStyle::alignedRect(opt.direction, (opt.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                                         box.size(), opt.rect);
        check.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
        check.state |= opt.checkState == Qt::Checked            ? QStyle::State_On
                       : opt.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, opt.widget);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // paint and the base class both come through here, so the highlight rules hold for either
        // way of drawing. The focus rectangle is suppressed in all modes. State_Active keeps the
        // selection in its active colours when the window is in the background, and WithFocus
        // hides it when the view has no focus, except during an edit, when the focus is in the
        // editor.
        option->state &= ~QStyle::State_HasFocus;
        const auto* view = qobject_cast<const QAbstractItemView*>(option->widget);
        switch (m_grid->Highlight()) {
        case Grid::HighLight::Never:
            option->state &= ~QStyle::State_Selected;
            break;
        case Grid::HighLight::Always:
            option->state |= QStyle::State_Active;
            break;
        case Grid::HighLight::WithFocus:
            if (view && !view->hasFocus() && !m_grid->IsEditing())
                option->state &= ~QStyle::State_Selected;
            break;
        }
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        // QStyledItemDelegate's own filter is not called: it closes the editor on Enter, Tab and
        // loss of focus without asking ValidateEdit. A result of true swallows the event.
        QWidget* editor = m_grid->m_editor;
        if (!editor)
            return QObject::eventFilter(object, event);
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Escape and Enter belong to the editor, not to the dialog around the grid.
            if (auto* key = static_cast<QKeyEvent*>(event);
                key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::KeyPress:
            return KeyPress(object, static_cast<QKeyEvent*>(event), editor);
        case QEvent::FocusOut: {
            // Leaving the editor commits it. A pop-up or a switch to another window leaves the
            // edit open, and so does focus that went to a widget inside the editor, found by
            // walking up the parents. If the commit fails the event is swallowed.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
                return false;
            for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
                if (w == editor)
                    return false;
            }
            return !m_grid->CommitEditor(editor);
        }
        default:
            return false;
        }
    }

private:
    bool KeyPress(QObject* object, QKeyEvent* event, QWidget* editor)
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            m_grid->CommitEditor(editor);
            return true;
        case Qt::Key_Escape:
            m_grid->CancelEditing();
            return true;
        default:
            break;
        }
        int key = 0;
        // Backspace is reported as 8 whatever text its event carries. Other keys without text,
        // such as the arrows, skip the hook and go to the editor.
        if (event->key() == Qt::Key_Backspace)
            key = 8;
        else if (!event->text().isEmpty())
            key = event->text().at(0).unicode();
        else
            return false;
        // KeyPressEdit takes the code by reference. A handler that sets it to 0 drops the key. If
        // it turns 97 (a) into 65 (A) and the event went to a line edit, the capital is inserted
        // there and the typed letter swallowed. An unchanged code goes on to the editor.
        const int typed = key;
        emit m_grid->KeyPressEdit(m_grid->m_editRow, m_grid->m_editCol, key);
        if (key == 0)
            return true;
        if (key != typed) {
            if (auto* line = qobject_cast<QLineEdit*>(object))
                line->insert(QString(QChar(key)));
            return true;
        }
        return false;
    }

    Grid* m_grid;
    bool m_fixed;
};

// ---------------------------------------------------------------------------------------------------------
// Grid

namespace {

void SetUpView(QTableView* view, QAbstractItemModel* model, QAbstractItemDelegate* delegate)
{
    view->setModel(model);
    // MouseMove reports moves without a button too.
    view->viewport()->setMouseTracking(true);
    view->setItemDelegate(delegate);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lets setColWidth and setRowHeight go down to one pixel; the style's own minimum would hold
    // the sections larger.
    view->verticalHeader()->setMinimumSectionSize(1);
    view->horizontalHeader()->setMinimumSectionSize(1);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scroll bar values have to be pixels: the overlay's bar copies the body's value, setTopRow
    // sets a section position, and scrollTo corrects by a pixel distance. Scrolling by item would
    // make the same numbers mean rows or columns.
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setWordWrap(false);
}

} // namespace

Grid::Grid(QWidget* parent) : QWidget(parent)
{
    m_model = new GridModel(this);
    m_model->setCellsEditable(false);
    m_delegate = new GridDelegate(this, false);
    m_fixedDelegate = new GridDelegate(this, true);
    m_view = new GridView(this, false, this);
    SetUpView(m_view, m_model, m_delegate);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setSelectionMode(QAbstractItemView::ContiguousSelection);

    // A child of the body view, so it moves with it and lies above its viewport. It shares the
    // model but has its own selection model; without selection and focus it is a picture of the
    // fixed rows that still reports the mouse.
    m_fixedView = new GridView(this, true, m_view);
    SetUpView(m_fixedView, m_model, m_fixedDelegate);
    m_fixedView->setSelectionMode(QAbstractItemView::NoSelection);
    m_fixedView->setFocusPolicy(Qt::NoFocus);
    m_fixedView->setFrameShape(QFrame::NoFrame);
    m_fixedView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixedView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixedView->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_fixedView->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int size) { m_fixedView->setColumnWidth(col, size); });
    connect(m_view->verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int) {
        if (row < FixedRows())
            SyncFixedView();
    });
    // A change in the model just sets the flag; the merges are worked out when next needed, by a
    // paint or MergedRange for example.
    auto dirty = [this] { MarkMergesDirty(); };
    connect(m_model, &QAbstractItemModel::dataChanged, this, dirty);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, dirty);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, dirty);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, dirty);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, dirty);

    // Fixed cells look like headers until a form chooses its own colour.
    m_model->setBackColorFixed(palette().color(QPalette::Button));

    const int rowHeight = fontMetrics().height() + 8;
    m_view->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_fixedView->verticalHeader()->setDefaultSectionSize(rowHeight);
}

Grid::~Grid() = default;

QTableView* Grid::View() const { return m_view; }

int Grid::Rows() const { return m_model->rowCount(); }

void Grid::setRows(int rows)
{
    // The edited row may be about to go. The merge flags below are sized by Rows() rather than the
    // argument, so that they match what the model took.
    if (IsEditing())
        CancelEditing();
    m_model->setRowCount(rows);
    m_mergeRow.resize(size_t(Rows()), false);
    // A grid that had no cells gets a current one: the first behind the fixed rows and columns, or
    // the last there is when all are fixed. With one row that is fixed, min(1, 0) gives row 0.
    // NoUpdate leaves it unselected.
    if (!m_view->currentIndex().isValid() && Rows() > 0 && Cols() > 0)
        m_view->selectionModel()->setCurrentIndex(
            m_model->index(std::min(FixedRows(), Rows() - 1), std::min(FixedCols(), Cols() - 1)),
            QItemSelectionModel::NoUpdate);
    SyncFixedView();
}

int Grid::Cols() const { return m_model->columnCount(); }

void Grid::setCols(int cols)
{
    if (IsEditing())
        CancelEditing();
    const int before = Cols();
    m_model->setColumnCount(cols);
    m_mergeCol.resize(size_t(Cols()), false);
    // -1 stands for no width set. Going from 5 columns to 3 and back to 5 forgets the widths,
    // combo lists and merge flags of the last two.
    m_colWidthTwips.resize(size_t(Cols()), -1);
    m_colComboList.resize(size_t(Cols()));
    for (int c = before; c < Cols(); ++c) {
        m_view->setColumnHidden(c, false);
        m_fixedView->setColumnHidden(c, false);
    }
    if (!m_view->currentIndex().isValid() && Rows() > 0 && Cols() > 0)
        m_view->selectionModel()->setCurrentIndex(
            m_model->index(std::min(FixedRows(), Rows() - 1), std::min(FixedCols(), Cols() - 1)),
            QItemSelectionModel::NoUpdate);
    SyncFixedView();
}

int Grid::FixedRows() const { return m_model->FixedRows(); }

void Grid::setFixedRows(int rows)
{
    m_model->setFixedRows(rows);
    // Merges do not cross the border of the fixed rows, so moving it changes them, and the overlay
    // has to cover other rows.
    MarkMergesDirty();
    SyncFixedView();
}

int Grid::FixedCols() const { return m_model->FixedCols(); }

void Grid::setFixedCols(int cols)
{
    m_model->setFixedCols(cols);
    MarkMergesDirty();
}

QString Grid::TextMatrix(int row, int col) const { return m_model->Text(row, col); }

void Grid::setTextMatrix(int row, int col, const QString& text) { m_model->setText(row, col, text); }

void Grid::setFormatString(const QString& headers)
{
    // Overwrites row 0 and sets the column count to the number of fields: "No|Name|Value" gives
    // three. An empty string still splits into one empty field and leaves one column.
    const QStringList fields = headers.split(QLatin1Char('|'));
    setCols(int(fields.size()));
    if (Rows() == 0)
        setRows(1);
    for (int c = 0; c < int(fields.size()); ++c)
        setTextMatrix(0, c, fields[c]);
}

int Grid::Row() const { return m_view->currentIndex().row(); }

void Grid::setRow(int row)
{
    if (row < 0 || row >= Rows() || Cols() == 0)
        return;
    // Moves the current cell and collapses the selection to it, or to its row in ByRow mode.
    // Without a current cell Col() is -1, and column 0 is taken.
    const QModelIndex index = m_model->index(row, std::max(Col(), 0));
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (m_selection == SelectionMode::ByRow)
        flags |= QItemSelectionModel::Rows;
    m_view->selectionModel()->setCurrentIndex(index, flags);
}

int Grid::Col() const { return m_view->currentIndex().column(); }

void Grid::setCol(int col)
{
    if (col < 0 || col >= Cols() || Rows() == 0)
        return;
    const QModelIndex index = m_model->index(std::max(Row(), 0), col);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (m_selection == SelectionMode::ByRow)
        flags |= QItemSelectionModel::Rows;
    m_view->selectionModel()->setCurrentIndex(index, flags);
}

QString Grid::Text() const { return TextMatrix(Row(), Col()); }

void Grid::setText(const QString& text) { setTextMatrix(Row(), Col(), text); }

int Grid::RowSel() const
{
    const QItemSelection selection = m_view->selectionModel()->selection();
    if (selection.isEmpty())
        return Row();
    // The end of the selection away from the current row: with row 3 current, a selection of rows
    // 3 to 7 gives 7 and one of rows 1 to 3 gives 1. The first range stands for the whole, as the
    // view selects contiguously.
    const QItemSelectionRange& range = selection.first();
    return range.top() == Row() ? range.bottom() : range.top();
}

void Grid::setRowSel(int row)
{
    if (row < 0 || row >= Rows() || Row() < 0)
        return;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (m_selection == SelectionMode::ByRow)
        flags |= QItemSelectionModel::Rows;
    const QItemSelection selection(m_model->index(Row(), Col()), m_model->index(row, ColSel()));
    // select leaves the current cell in place, so it stays the anchor and RowColChange is not
    // sent.
    m_view->selectionModel()->select(selection, flags);
}

int Grid::ColSel() const
{
    const QItemSelection selection = m_view->selectionModel()->selection();
    if (selection.isEmpty() || m_selection == SelectionMode::ByRow)
        return Col();
    const QItemSelectionRange& range = selection.first();
    return range.left() == Col() ? range.right() : range.left();
}

void Grid::setColSel(int col)
{
    if (col < 0 || col >= Cols() || Row() < 0)
        return;
    const QItemSelection selection(m_model->index(Row(), Col()), m_model->index(RowSel(), col));
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

int Grid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols())
        return 0;
    // Gives back the very twips that were set; the pixel width would return them rounded. A column
    // hidden by a width of 0 reports 0 this way.
    if (m_colWidthTwips[size_t(col)] >= 0)
        return m_colWidthTwips[size_t(col)];
    return PixelsToTwipsX(m_view->columnWidth(col));
}

void Grid::setColWidth(int col, int twips)
{
    if (col == -1) {
        for (int c = 0; c < Cols(); ++c)
            setColWidth(c, twips);
        return;
    }
    if (col < 0 || col >= Cols())
        return;
    // Here 0 hides the column, and negative widths count as 0. Other widths get at least one
    // pixel, and the column is shown again before it is sized.
    twips = std::max(0, twips);
    m_colWidthTwips[size_t(col)] = twips;
    const bool hidden = twips == 0;
    for (QTableView* view : {static_cast<QTableView*>(m_view), static_cast<QTableView*>(m_fixedView)}) {
        view->setColumnHidden(col, hidden);
        if (!hidden)
            view->setColumnWidth(col, std::max(1, TwipsToPixelsX(twips)));
    }
}

int Grid::TextMargin() const
{
    return m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
}

int Grid::ColumnTextNeed(int col, bool headingsOnTwoLines, int measuredRows) const
{
    if (col < 0 || col >= Cols() || m_view->isColumnHidden(col))
        return 0;
    const QFontMetrics metrics(m_view->font());
    const int rows = Rows();
    // With 100 rows, 1 fixed and measuredRows 10, measuredEnd is 11: rows 0 to 10 are measured,
    // then next jumps to the last row, 99. A negative measuredRows takes all.
    const int measuredEnd = measuredRows < 0 ? rows : std::min(rows, FixedRows() + measuredRows);
    // Every row, or the measured ones and then the last.
    const auto next = [&](int r) { return r + 1 < measuredEnd || r + 1 >= rows - 1 ? r + 1 : rows - 1; };
    int widest = 0;
    for (int r = 0; r < rows; r = next(r)) {
        // A text merged over several columns is the range's, not this column's.
        const QRect range = MergedRange(r, col);
        if (range.width() > 1)
            continue;
        const QString text = TextMatrix(r, col);
        int need = metrics.horizontalAdvance(text);
        // With words 30, 40 and 20 pixels wide and blanks of 4, the whole is 98; breaking at the
        // first blank needs 64, at the second 74, so 64 counts. A text without a blank keeps its
        // full width.
        if (headingsOnTwoLines && r < FixedRows()) {
            // The narrowest break at a blank: the longer of the two lines.
            for (qsizetype blank = text.indexOf(QLatin1Char(' ')); blank > 0;
                 blank = text.indexOf(QLatin1Char(' '), blank + 1))
                need = std::min(need, std::max(metrics.horizontalAdvance(text.left(blank)),
                                               metrics.horizontalAdvance(text.mid(blank + 1))));
        }
        widest = std::max(widest, need);
    }
    // FitWidths reads 0 as no need at all, so an empty column can give up its room.
    if (widest == 0)
        return 0;
    // The delegate's text margin on both sides and the grid line.
    return widest + 2 * TextMargin() + 2;
}

int Grid::TextWidthNeeded(int col) const
{
    return ColumnTextNeed(col, false);
}

void Grid::FitColumnsToText(int measuredRows)
{
    const int cols = Cols();
    std::vector<int> need(size_t(cols), 0);
    std::vector<int> have(size_t(cols), 0);
    for (int c = 0; c < cols; ++c) {
        if (m_view->isColumnHidden(c))
            continue;
        need[size_t(c)] = ColumnTextNeed(c, false, measuredRows);
        have[size_t(c)] = m_view->columnWidth(c);
    }
    // The width in view: the frame and, when the rows need one, the vertical scroll bar are not.
    int room = m_view->width() - 2 * m_view->frameWidth();
    // Reckoned from the rows rather than asked from the scroll bar, which may not have followed
    // the latest heights yet.
    if (RowsOverflow())
        room -= m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    room = std::max(0, room);
    std::vector<int> widths = FitWidths(have, need, room);
    int total = 0;
    for (int c = 0; c < cols; ++c)
        total += m_view->isColumnHidden(c) ? 0 : widths[size_t(c)];
    // A second round with smaller needs for the fixed rows, starting again from have. It runs if
    // the first one could not bring the columns into the room.
    if (m_wrapHeadings && total > room) {
        // Headings break onto two lines rather than the grid scroll sideways.
        for (int c = 0; c < cols; ++c)
            need[size_t(c)] = ColumnTextNeed(c, true, measuredRows);
        widths = FitWidths(have, need, room);
    }
    for (int c = 0; c < cols; ++c) {
        const int px = widths[size_t(c)];
        if (m_view->isColumnHidden(c) || px == have[size_t(c)])
            continue;
        // Twips round to pixels: the width in twips must give at least the pixels the text needs.
        int twips = PixelsToTwipsX(px);
        // The step limit ends the search whatever the conversion returns. At least 1 twip is set
        // below, as 0 would hide the column.
        for (int step = 0; step < 32 && TwipsToPixelsX(twips) < px; ++step)
            ++twips;
        setColWidth(c, std::max(1, twips));
    }
}

bool Grid::RowsOverflow() const
{
    int rows = 0;
    for (int r = 0; r < Rows(); ++r)
        rows += m_view->rowHeight(r);
    return rows > m_view->height() - 2 * m_view->frameWidth();
}

void Grid::FitToView(int measuredRows)
{
    // Rows lowered first, so that a short sheet keeps the width a scroll bar would take.
    FitRowsToView();
    // Fitting the columns can break headings onto more lines, raise those rows and so make a sheet
    // overflow that did not before. The scroll bar then takes width, and one more round fits the
    // columns to what is left. It is not repeated further, so the two steps cannot chase each
    // other.
    const bool overflowed = RowsOverflow();
    FitColumnsToText(measuredRows);
    FitRowsToView();
    if (RowsOverflow() && !overflowed) {
        FitColumnsToText(measuredRows);
        FitRowsToView();
    }
}

void Grid::setWrapHeadings(bool wrap)
{
    m_wrapHeadings = wrap;
    m_view->setWordWrap(wrap);
    m_fixedView->setWordWrap(wrap);
}

int Grid::TextLines(int row, int col) const
{
    if (!m_wrapHeadings || row < 0 || row >= std::min(FixedRows(), Rows()) || col < 0 || col >= Cols())
        return 1;
    const QRect range = MergedRange(row, col);
    int width = 0;
    for (int k = range.left(); k < range.left() + range.width(); ++k)
        width += m_view->isColumnHidden(k) ? 0 : m_view->columnWidth(k);
    // The text's room: the cell less the grid line and the margins.
    const int room = width - 1 - 2 * TextMargin();
    const QString text = TextMatrix(row, col);
    if (text.isEmpty() || QFontMetrics(m_view->font()).horizontalAdvance(text) <= room)
        return 1;
    // Broken as the style breaks it when it draws the cell.
    QTextLayout layout(text, m_view->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, room));
        ++lines;
    }
    layout.endLayout();
    return std::max(1, lines);
}

int Grid::TextLineHeight() const
{
    // The style stacks a cell's lines by their layout's height, which is the font's height before rounding,
    // rounded up: with some fonts a pixel more than QFontMetrics::height() says.
    QTextLayout layout(QStringLiteral("W"), m_view->font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return std::max(QFontMetrics(m_view->font()).height(), int(std::ceil(line.height())));
}

void Grid::SetRowPixels(int row, int px)
{
    m_view->setRowHeight(row, px);
    if (row < FixedRows())
        m_fixedView->setRowHeight(row, px);
}

int Grid::OneLineRowHeight() const
{
    // A line and the grid line under it; the two pixels of a one-line row stay where the font's rounded
    // height had them.
    return std::max(QFontMetrics(m_view->font()).height() + 2, TextLineHeight() + 1);
}

int Grid::HeightNeeded() const
{
    const int oneLine = OneLineRowHeight();
    int total = 2 * m_view->frameWidth();
    // Rows raised for wrapped headings count in full; the others count one line at most, since
    // FitRowsToView can lower them that far.
    for (int r = 0; r < Rows(); ++r)
        total += m_wrapRaised.count(r) != 0 ? m_view->rowHeight(r) : std::min(m_view->rowHeight(r), oneLine);
    if (m_view->horizontalScrollBar()->isVisible())
        total += m_view->horizontalScrollBar()->height();
    return total;
}

int Grid::WidthNeeded() const
{
    int total = 2 * m_view->frameWidth();
    for (int c = 0; c < Cols(); ++c) {
        // An empty column keeps a pixel: a width of nothing would hide it.
        if (!m_view->isColumnHidden(c))
            total += std::max(1, ColumnTextNeed(c, m_wrapHeadings));
    }
    if (RowsOverflow())
        total += m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    return total;
}

void Grid::FitRowsToView()
{
    const int rows = Rows();
    if (rows == 0)
        return;
    const int lineHeight = TextLineHeight();
    const int oneLine = OneLineRowHeight();
    // A heading row is as high as the lines its texts take; raised so, it gets its height back once they
    // take one line again.
    std::vector<int> least(size_t(rows), oneLine);
    if (m_wrapHeadings) {
        for (int r = 0; r < std::min(FixedRows(), rows); ++r) {
            int lines = 1;
            for (int c = 0; c < Cols(); ++c)
                lines = std::max(lines, TextLines(r, c));
            const auto raised = m_wrapRaised.find(r);
            if (lines > 1) {
                // With a font height of 16 and a layout height of 17, oneLine is 18, and two lines
                // take the larger of 2 * 16 + 2 = 34 and 2 * 17 + 1 = 35.
                least[size_t(r)] = std::max(lines * (oneLine - 2) + 2, lines * lineHeight + 1);
                if (m_view->rowHeight(r) < least[size_t(r)]) {
                    // emplace leaves an existing entry alone. A row raised from one line to two
                    // and later to three thus still remembers the height it had at first, which is
                    // the one restored below.
                    m_wrapRaised.emplace(r, m_view->rowHeight(r));
                    SetRowPixels(r, least[size_t(r)]);
                }
            } else if (raised != m_wrapRaised.end()) {
                SetRowPixels(r, raised->second);
                m_wrapRaised.erase(raised);
            }
        }
        // The scroll bars follow the widths and heights as they are now.
        m_view->LayOutNow();
    }
    int available = m_view->height() - 2 * m_view->frameWidth();
    if (m_view->horizontalScrollBar()->isVisible())
        available -= m_view->horizontalScrollBar()->height();
    int total = 0;
    for (int r = 0; r < rows; ++r)
        total += m_view->rowHeight(r);
    if (total <= available)
        return;
    // Rows of one line share what the rows of several lines leave.
    int kept = 0;
    int shared = 0;
    for (int r = 0; r < rows; ++r) {
        if (least[size_t(r)] > oneLine)
            kept += least[size_t(r)];
        else
            ++shared;
    }
    // With 300 pixels available, a heading of 40 and ten other rows, each gets 26. If the share is
    // less than a line needs, oneLine holds and the grid scrolls. Rows already lower than this
    // stay as they are.
    const int each = std::max(oneLine, shared > 0 ? (available - kept) / shared : oneLine);
    for (int r = 0; r < rows; ++r) {
        const int height = least[size_t(r)] > oneLine ? least[size_t(r)] : each;
        if (m_view->rowHeight(r) > height)
            SetRowPixels(r, height);
    }
}

int Grid::RowHeight(int row) const
{
    if (row < 0 || row >= Rows())
        return 0;
    return PixelsToTwipsY(m_view->rowHeight(row));
}

void Grid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= Rows())
        return;
    // Unlike a column width, a height of 0 does not hide: at least one pixel remains. Fixed rows
    // are set in the overlay too, where they are seen.
    const int px = std::max(1, TwipsToPixelsY(twips));
    m_view->setRowHeight(row, px);
    if (row < FixedRows())
        m_fixedView->setRowHeight(row, px);
}

int Grid::WidthTwips() const { return PixelsToTwipsX(width()); }

bool Grid::ExtendLastCol() const { return m_view->horizontalHeader()->stretchLastSection(); }

void Grid::setExtendLastCol(bool extend)
{
    // The fixed rows' overlay stretches with the body, so headings stay over their columns.
    m_view->horizontalHeader()->setStretchLastSection(extend);
    m_fixedView->horizontalHeader()->setStretchLastSection(extend);
}
int Grid::HeightTwips() const { return PixelsToTwipsY(height()); }

Qt::Alignment Grid::ColAlignment(int col) const { return m_model->ColAlignment(col); }

void Grid::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col == -1) {
        for (int c = 0; c < Cols(); ++c)
            m_model->setColAlignment(c, alignment);
        return;
    }
    m_model->setColAlignment(col, alignment);
}

Qt::Alignment Grid::CellAlignment(int row, int col) const { return m_model->CellAlignment(row, col); }

void Grid::setCellAlignment(int row1, int col1, int row2, int col2, Qt::Alignment alignment)
{
    for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r) {
        for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c)
            m_model->setCellAlignment(r, c, alignment);
    }
}

QColor Grid::CellBackColor(int row, int col) const { return m_model->CellBackColor(row, col); }
void Grid::setCellBackColor(int row, int col, const QColor& color) { m_model->setCellBackColor(row, col, color); }
QColor Grid::CellForeColor(int row, int col) const { return m_model->CellForeColor(row, col); }
void Grid::setCellForeColor(int row, int col, const QColor& color) { m_model->setCellForeColor(row, col, color); }

QColor Grid::BackColor() const
{
    // An invalid colour in the model means that none was chosen, and the palette answers. The
    // other three colour getters below work the same way.
    return m_model->BackColor().isValid() ? m_model->BackColor() : m_view->palette().color(QPalette::Base);
}
void Grid::setBackColor(const QColor& color) { m_model->setBackColor(color); }

QColor Grid::ForeColor() const
{
    return m_model->ForeColor().isValid() ? m_model->ForeColor() : m_view->palette().color(QPalette::Text);
}
void Grid::setForeColor(const QColor& color) { m_model->setForeColor(color); }

QColor Grid::BackColorFixed() const
{
    return m_model->BackColorFixed().isValid() ? m_model->BackColorFixed()
                                               : m_view->palette().color(QPalette::Button);
}
void Grid::setBackColorFixed(const QColor& color) { m_model->setBackColorFixed(color); }

QColor Grid::ForeColorFixed() const
{
    return m_model->ForeColorFixed().isValid() ? m_model->ForeColorFixed()
                                               : m_view->palette().color(QPalette::ButtonText);
}
void Grid::setForeColorFixed(const QColor& color) { m_model->setForeColorFixed(color); }

QVariant Grid::CellData(int row, int col) const { return m_model->CellData(row, col); }
void Grid::setCellData(int row, int col, const QVariant& value) { m_model->setCellData(row, col, value); }

void Grid::setRowSource(int firstRow, int count, GridRowSource source)
{
    if (IsEditing())
        CancelEditing();
    m_model->setRowSource(firstRow, count, std::move(source));
    // MergeRow and setMergeRow take the size of this list as the range of rows, so it must follow
    // the model's count.
    m_mergeRow.resize(size_t(Rows()), false);
    SyncFixedView();
}

int Grid::TopRow() const
{
    // The first row below the overlay, not the one under it. rowAt gives -1 where no row lies; the
    // last row is then reported, or 0 for an empty grid.
    const int row = m_view->rowAt(m_view->FixedHeight());
    return row < 0 ? std::max(0, Rows() - 1) : row;
}

void Grid::setTopRow(int row)
{
    if (Rows() == 0)
        return;
    row = std::clamp(row, 0, Rows() - 1);
    // Rows just added may not be in the scroll range yet, and setValue would cut the position off
    // at the old end.
    m_view->LayOutNow();
    const int fixed = std::min(FixedRows(), Rows());
    // With rows of 20 pixels and one fixed, row 5 lies at 100 and the bar goes to 80, so the row
    // shows at 20, right below the overlay. A fixed row scrolls to the top.
    const int y = row < fixed ? 0 : m_view->verticalHeader()->sectionPosition(row) - m_view->FixedHeight();
    m_view->verticalScrollBar()->setValue(std::max(0, y));
}

int Grid::BottomRow() const
{
    // The row at the last pixel, even if cut off. When the rows end above it the last row counts,
    // and an empty grid gives -1.
    const int row = m_view->rowAt(std::max(0, m_view->viewport()->height() - 1));
    return row < 0 ? Rows() - 1 : row;
}

GridCheck Grid::CellChecked(int row, int col) const { return m_model->CellChecked(row, col); }
void Grid::setCellChecked(int row, int col, GridCheck check) { m_model->setCellChecked(row, col, check); }

void Grid::setMergeCells(Merge merge)
{
    m_merge = merge;
    MarkMergesDirty();
}

bool Grid::MergeRow(int row) const
{
    return row >= 0 && row < int(m_mergeRow.size()) && m_mergeRow[size_t(row)];
}

void Grid::setMergeRow(int row, bool merge)
{
    if (row < 0 || row >= int(m_mergeRow.size()))
        return;
    m_mergeRow[size_t(row)] = merge;
    MarkMergesDirty();
}

bool Grid::MergeCol(int col) const
{
    return col >= 0 && col < int(m_mergeCol.size()) && m_mergeCol[size_t(col)];
}

void Grid::setMergeCol(int col, bool merge)
{
    if (col < 0 || col >= int(m_mergeCol.size()))
        return;
    m_mergeCol[size_t(col)] = merge;
    MarkMergesDirty();
}

QRect Grid::MergedRange(int row, int col) const
{
    EnsureMerges();
    // Spans hold the column as x and the row as y. A cell without a merge is its own range of 1 by
    // 1.
    for (const QRect& span : m_spans) {
        if (span.contains(col, row))
            return span;
    }
    return QRect(col, row, 1, 1);
}

void Grid::setEditable(EditMode mode)
{
    if (mode == EditMode::None && IsEditing())
        CancelEditing();
    m_editMode = mode;
    // The view opens an editor just for cells the model calls editable, so this flag has to follow
    // the mode.
    m_model->setCellsEditable(mode != EditMode::None);
}

QString Grid::ColComboList(int col) const
{
    return col >= 0 && col < int(m_colComboList.size()) ? m_colComboList[size_t(col)] : QString();
}

void Grid::setColComboList(int col, const QString& list)
{
    if (col >= 0 && col < int(m_colComboList.size()))
        m_colComboList[size_t(col)] = list;
}

QString Grid::EffectiveComboList(int col) const
{
    return m_comboList.isEmpty() ? ColComboList(col) : m_comboList;
}

QString Grid::EditText() const
{
    return IsEditing() ? GridDelegate::EditorText(m_editor) : QString();
}

void Grid::setEditText(const QString& text)
{
    if (IsEditing())
        GridDelegate::SetEditorText(m_editor, text);
}

// The view hides an editor before it deletes it, so a hidden one no longer counts as open.
bool Grid::IsEditing() const { return m_editor && !m_editor->isHidden(); }

bool Grid::EditCell() { return StartEditAt(Row(), Col()); }

bool Grid::FinishEditing() { return !IsEditing() || CommitEditor(m_editor); }

void Grid::CancelEditing()
{
    QWidget* editor = m_editor;
    if (!editor)
        return;
    // Closed without commitData, so the cell keeps its text and AfterEdit is not sent.
    emit m_delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    EditorClosed();
}

bool Grid::StartEditAt(int row, int col, const QString& firstKey)
{
    if (m_editMode == EditMode::None || !m_model->Contains(row, col) || m_model->IsFixed(row, col))
        return false;
    // An edit in another cell has to pass its validation first; if it is refused, this one does
    // not start. The index is made after that, since the handlers may have changed the rows.
    if (IsEditing() && !FinishEditing())
        return false;
    const QModelIndex index = m_model->index(row, col);
    if (m_view->currentIndex() != index)
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (CellChecked(row, col) != GridCheck::None)
        return ToggleCheck(row, col);
    bool cancel = false;
    emit BeforeEdit(row, col, cancel);
    if (cancel)
        return false;
    // Set before the editor opens, because KeyPressEdit and ValidateEdit report them; if no editor
    // comes they go back to -1.
    m_editRow = row;
    m_editCol = col;
    if (!m_view->StartEdit(index) || !m_editor) {
        m_editRow = m_editCol = -1;
        return false;
    }
    if (!firstKey.isEmpty()) {
        // The key that started the edit replaces the text and passes the key hook like any other.
        QLineEdit* line = qobject_cast<QLineEdit*>(m_editor);
        if (auto* combo = qobject_cast<QComboBox*>(m_editor))
            line = combo->lineEdit();
        // A pick-only combo has no line edit, so the key opens it and is then dropped. With a line
        // edit, selectAll makes the key replace the text, and if KeyPressEdit refuses the key the
        // old text stays.
        if (line) {
            line->selectAll();
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, firstKey);
            QCoreApplication::sendEvent(line, &key);
        }
    }
    return true;
}

bool Grid::ToggleCheck(int row, int col)
{
    const GridCheck check = CellChecked(row, col);
    if (m_editMode == EditMode::None || check == GridCheck::None || m_model->IsFixed(row, col))
        return false;
    bool cancel = false;
    emit BeforeEdit(row, col, cancel);
    if (cancel)
        return false;
    // Anything but Checked becomes Checked. A toggle sends BeforeEdit and AfterEdit, but no
    // ValidateEdit.
    setCellChecked(row, col, check == GridCheck::Checked ? GridCheck::Unchecked : GridCheck::Checked);
    emit AfterEdit(row, col);
    return true;
}

bool Grid::CommitEditor(QWidget* editor)
{
    // m_validating stops a second commit from within: a ValidateEdit handler that moves the focus
    // causes a FocusOut, which would come back here.
    if (!editor || editor != m_editor || m_validating || !IsEditing())
        return false;
    // Copied because EditorClosed resets the members before AfterEdit goes out.
    const int row = m_editRow;
    const int col = m_editCol;
    bool cancel = false;
    m_editRefusal.clear();
    m_validating = true;
    emit ValidateEdit(row, col, cancel);
    m_validating = false;
    // The handler may have ended the edit itself, so the pointer is compared again; nothing is
    // written then. On a refusal the editor gets the focus back.
    if (cancel || editor != m_editor) {
        if (cancel && m_editor && isVisible()) {
            m_editor->setFocus();
            // Said where the user is typing, without a box in the way of the next key.
            if (!m_editRefusal.isEmpty())
                QToolTip::showText(m_editor->mapToGlobal(QPoint(0, m_editor->height())), m_editRefusal, m_editor);
        }
        return !cancel;
    }
    // The write goes from commitData through the view to GridDelegate::setModelData, which needs
    // m_commitApproved. AfterEdit comes last, when the write is done and this editor is closed, so
    // a handler may start the next edit.
    m_commitApproved = true;
    emit m_delegate->commitData(editor);
    m_commitApproved = false;
    emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    EditorClosed();
    emit AfterEdit(row, col);
    return true;
}

void Grid::EditorClosed()
{
    m_editor = nullptr;
    m_editRow = m_editCol = -1;
}

void Grid::Clear()
{
    if (IsEditing())
        CancelEditing();
    m_model->Clear();
    MarkMergesDirty();
}

void Grid::setRedraw(bool redraw)
{
    if (redraw == m_redraw)
        return;
    // m_redraw has to change first, because MarkMergesDirty asks it before it requests a paint.
    // The state is a single flag and does not count: the first setRedraw(true) ends any number of
    // setRedraw(false).
    m_redraw = redraw;
    m_model->setQuiet(!redraw);
    m_view->setUpdatesEnabled(redraw);
    if (redraw) {
        m_model->Announce();
        MarkMergesDirty();
        EnsureMerges();
        Refresh();
    }
}

void Grid::Refresh()
{
    m_view->viewport()->update();
    m_fixedView->viewport()->update();
}

void Grid::setSelection(SelectionMode mode)
{
    m_selection = mode;
    m_view->setSelectionBehavior(mode == SelectionMode::ByRow ? QAbstractItemView::SelectRows
                                                              : QAbstractItemView::SelectItems);
}

void Grid::setHighlight(HighLight mode)
{
    m_highLight = mode;
    Refresh();
}

void Grid::MarkMergesDirty()
{
    m_mergesDirty = true;
    if (m_redraw && m_merge != Merge::Never)
        m_view->viewport()->update();
}

void Grid::EnsureMerges() const
{
    if (!m_mergesDirty)
        return;
    // Reset before the work, so that a call coming back here while the spans are set returns at
    // once.
    m_mergesDirty = false;
    ComputeMerges();
}

void Grid::ComputeMerges() const
{
    // Mostly the merges come out as before: room for as many, so that a large table's list is not grown
    // step by step.
    std::vector<QRect> spans;
    spans.reserve(m_spans.size());
    const int rows = Rows();
    const int cols = Cols();
    const int fixedRows = FixedRows();
    const int fixedCols = FixedCols();
    if (m_merge != Merge::Never && rows > 0 && cols > 0) {
        const bool restrictRows = m_merge == Merge::RestrictRows || m_merge == Merge::RestrictAll;
        const bool restrictCols = m_merge == Merge::RestrictColumns || m_merge == Merge::RestrictAll;
        const bool anyMergeCol = std::find(m_mergeCol.begin(), m_mergeCol.end(), true) != m_mergeCol.end();
        // Marks the cells that a row merge took, one entry per cell, and is left empty when no
        // column merges.
        std::vector<char> inRowSpan(anyMergeCol ? size_t(rows) * size_t(cols) : 0, 0);

        // Rows first: each cell's run start, so that a restricted row can look at the row above. The texts
        // are compared where the model keeps them: a large table has hundreds of thousands.
        std::vector<int> above(static_cast<size_t>(cols)), current(static_cast<size_t>(cols));
        bool aboveMerged = false;
        for (int r = 0; r < rows; ++r) {
            if (!MergeRow(r)) {
                aboveMerged = false;
                continue;
            }
            const QString* line = m_model->RowTexts(r);
            current[0] = 0;
            for (int c = 1; c < cols; ++c) {
                // current[c] is the column where the run of c starts. Texts A A B B give 0 0 2 2
                // and so two spans of width 2. If the next row reads X X X X, it becomes one span
                // of 4 when free, but 0 0 2 2 again when restricted, as it may not join where the
                // row above did not. Empty texts do not join, nor does a run cross from the fixed
                // columns into the others.
                const bool joins = !line[c].isEmpty() && line[c] == line[c - 1] && c != fixedCols &&
                                   (!restrictRows || r == 0 || (aboveMerged && above[size_t(c)] == above[size_t(c - 1)]));
                current[size_t(c)] = joins ? current[size_t(c - 1)] : c;
            }
            for (int c = 0; c < cols;) {
                int end = c;
                while (end + 1 < cols && current[size_t(end + 1)] == c)
                    ++end;
                if (end > c) {
                    spans.emplace_back(c, r, end - c + 1, 1);
                    for (int k = c; k <= end && anyMergeCol; ++k)
                        inRowSpan[size_t(r) * size_t(cols) + size_t(k)] = 1;
                }
                c = end + 1;
            }
            std::swap(above, current);
            aboveMerged = true;
        }

        // Then columns, for cells that no row merge took.
        std::vector<int> left(static_cast<size_t>(rows)), down(static_cast<size_t>(rows));
        bool leftMerged = false;
        for (int c = 0; c < cols && anyMergeCol; ++c) {
            if (!MergeCol(c)) {
                leftMerged = false;
                continue;
            }
            auto taken = [&](int r) { return inRowSpan[size_t(r) * size_t(cols) + size_t(c)] != 0; };
            // previous points into the model's texts of one row while RowTexts is asked for the
            // next, so that call must leave the earlier row in place, and nothing here may change
            // the model.
            const QString* previous = m_model->RowTexts(0) + c;
            down[0] = 0;
            for (int r = 1; r < rows; ++r) {
                const QString* text = m_model->RowTexts(r) + c;
                // The row rule turned by 90 degrees, with the addition that a cell taken by a row
                // merge neither joins nor is joined, since spans must not overlap.
                const bool joins = !text->isEmpty() && *text == *previous && r != fixedRows && !taken(r) &&
                                   !taken(r - 1) &&
                                   (!restrictCols || c == 0 || (leftMerged && left[size_t(r)] == left[size_t(r - 1)]));
                down[size_t(r)] = joins ? down[size_t(r - 1)] : r;
                previous = text;
            }
            for (int r = 0; r < rows;) {
                int end = r;
                while (end + 1 < rows && down[size_t(end + 1)] == r)
                    ++end;
                if (end > r)
                    spans.emplace_back(c, r, 1, end - r + 1);
                r = end + 1;
            }
            std::swap(left, down);
            leftMerged = true;
        }
    }

    // Equal spans leave both views alone and save a new layout. The number of fixed rows counts
    // too, because it decides which spans the overlay gets.
    if (spans == m_spans && fixedRows == m_spansFixedRows)
        return;
    m_spans = std::move(spans);
    m_spansFixedRows = fixedRows;
    m_view->clearSpans();
    m_fixedView->clearSpans();
    for (const QRect& span : m_spans) {
        m_view->setSpan(span.top(), span.left(), span.height(), span.width());
        if (span.top() < fixedRows)
            m_fixedView->setSpan(span.top(), span.left(), span.height(), span.width());
    }
}

void Grid::SyncFixedView()
{
    const int fixedRows = std::min(FixedRows(), Rows());
    if (fixedRows <= 0 || Cols() == 0) {
        m_fixedView->hide();
        m_view->setFixedHeightPx(0);
        return;
    }
    int height = 0;
    for (int r = 0; r < fixedRows; ++r) {
        m_fixedView->setRowHeight(r, m_view->rowHeight(r));
        height += m_view->rowHeight(r);
    }
    for (int c = 0; c < Cols(); ++c) {
        m_fixedView->setColumnHidden(c, m_view->isColumnHidden(c));
        m_fixedView->setColumnWidth(c, m_view->columnWidth(c));
    }
    const QRect port = m_view->viewport()->geometry();
    // The viewport's place inside the body view, which is the overlay's parent, so frame and
    // scroll bars stay uncovered. The height is cut at the viewport's, while the full height goes
    // to setFixedHeightPx.
    m_fixedView->setGeometry(port.left(), port.top(), port.width(), std::min(height, port.height()));
    m_fixedView->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value());
    m_view->setFixedHeightPx(height);
    m_fixedView->show();
    m_fixedView->raise();
}

void FillGridRow(Grid& grid, int row, int startColumn, bool fillRest, const QVariantList& values)
{
    const int columns = grid.Cols();
    // With 6 columns, start 1 and the values a and b, last is 2; columns 1 and 2 get a and b, and
    // fillRest writes b into 3 to 5. Values beyond the last column are dropped. Without values,
    // fillRest writes empty text from startColumn on.
    int last = startColumn + static_cast<int>(values.size()) - 1;
    if (last >= columns)
        last = columns - 1;
    QString remembered;
    int column = startColumn;
    for (; column <= last; ++column) {
        remembered = values.at(column - startColumn).toString();
        grid.setTextMatrix(row, column, remembered);
    }
    if (fillRest) {
        for (; column < columns; ++column)
            grid.setTextMatrix(row, column, remembered);
    }
}

} // namespace platform
