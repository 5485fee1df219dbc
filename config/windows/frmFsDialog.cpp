// The configuration program's function-settings dialog.
#include "config/windows/frmFsDialog.h"

#include "common/forms/frmHelpers.h"
#include "config/core/ConfigContext.h"
#include "config/core/FunctionSettings.h"
#include "config/core/modMain.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace config {

namespace {

namespace F = FunctionSettings;

} // namespace

frmFsDialog::frmFsDialog(ConfigContext& app, QWidget* parent)
    : frmFsDialogBase(clsInstrument::Variant::Config,
                      Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
                      parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("frmFsDialog"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(platform::TwipsToPixelsX(120), platform::TwipsToPixelsY(120),
                               platform::TwipsToPixelsX(120), platform::TwipsToPixelsY(120));
    layout->addWidget(vfgDatas, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Load.
    ::modMain::ApplyDisplayFont(this, ::modMain::DisplayFontOf(app.DisplayFont, QApplication::font()));
    setWindowTitle(modMain::GetMessage(8025));
    cmdOK->setText(modMain::GetMessage(7010));
    cmdCancel->setText(modMain::GetMessage(7011));

    // Wide enough for the longest caption beside its value, tall enough for every row.
    int caption = 0;
    for (int row = 1; row < F::kRows; ++row)
        caption = std::max(caption, fontMetrics().horizontalAdvance(F::Caption(row)));
    const int rowHeight = fontMetrics().height() + 8;
    resize(std::max(platform::TwipsToPixelsX(6000), (caption + 24) * 10 / 6 + platform::TwipsToPixelsX(240)),
           rowHeight * F::kRows + cmdOK->sizeHint().height() + platform::TwipsToPixelsY(600));
}

void frmFsDialog::FillGrid()
{
    platform::Grid& grid = *vfgDatas;
    grid.setRedraw(false);
    grid.Clear();
    grid.setCols(F::kCols);
    grid.setRows(F::kRows);
    grid.setFixedRows(0);
    grid.setFixedCols(1);
    for (int row = 1; row < F::kRows; ++row) {
        grid.setRow(row);
        grid.setTextMatrix(row, 0, F::Caption(row));
        grid.setTextMatrix(row, kValueCol, F::ShownText(row, Edit()));
        grid.setTextMatrix(row, kListCol, F::List(row));
        // Without a bump test in the detector its settings stand still.
        if (F::RowOf(row).Bump && !(Instrument() && Instrument()->BumpSupported()))
            grid.setCellBackColor(row, kValueCol, grid.BackColorFixed());
    }
    m_password = Edit().UserPassword2();
    FitColumns();
    grid.setRow(1);
    grid.setCol(kValueCol);
    grid.setRedraw(true);
}

void frmFsDialog::FitColumns()
{
    SetColumnWidths(platform::PixelsToTwipsX(vfgDatas->View()->viewport()->width()), 0);
}

void frmFsDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitColumns();
}

QLineEdit* frmFsDialog::OpenLine() const
{
    for (QLineEdit* line : vfgDatas->findChildren<QLineEdit*>()) {
        if (!line->isHidden())
            return line;
    }
    return nullptr;
}

void frmFsDialog::OnBeforeEdit(int row, int col, bool& cancel)
{
    vfgDatas->setRow(row);
    vfgDatas->setCol(col);
    if (col != kValueCol || vfgDatas->CellBackColor(row, col) == vfgDatas->BackColorFixed()) {
        cancel = true;
        return;
    }
    vfgDatas->setComboList(vfgDatas->TextMatrix(row, kListCol));
}

void frmFsDialog::OnKeyPressEdit(int row, int col, int& key)
{
    if (col != kValueCol || key == 8)
        return;
    QLineEdit* line = OpenLine();
    if (!line)
        return;
    if (row == F::kPasswordRow) {
        // What is typed there is not shown; the mask is never typed on: the first key starts a new password.
        line->setEchoMode(QLineEdit::Password);
        if (!m_password.isEmpty() && line->text() == QString(m_password.size(), QLatin1Char('*')))
            line->clear();
    }
    const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const int length = line->hasSelectedText() ? static_cast<int>(line->selectedText().size()) : 0;
    const QString text = line->text();
    const QString result = text.left(start) + QChar(key) + text.mid(start + length);
    if (!F::IsDigitCell(row, result)) {
        key = 0;
        QApplication::beep();
        return;
    }
    // A number row keeps its text as typed ("1e3"): the refusal names it so.
    if (key >= 'a' && key <= 'z' && F::RowOf(row).RowKind != F::Kind::Number)
        key -= 32;
}

void frmFsDialog::OnValidateValue(int row, const QString& text, bool& cancel)
{
    // The password's mask left as it was changes nothing.
    const bool maskKept = row == F::kPasswordRow && !m_password.isEmpty() &&
                          text == QString(m_password.size(), QLatin1Char('*'));
    if (maskKept)
        return;
    const F::Commit commit = F::CommitText(row, text);
    if (!commit.Accepted) {
        cancel = true;
        vfgDatas->setEditRefusal(commit.Why);
        return;
    }
    // A number row holds the number as read ("180,0" is 180), the text its read-back takes.
    if (F::RowOf(row).RowKind == F::Kind::Number)
        vfgDatas->setEditText(commit.Shown);
    if (row == 3) {
        Edit().setChange_CalLimit(true);
    } else if (row == 14) {
        Edit().setChange_BumpLimit(true);
    }
}

void frmFsDialog::OnAfterEdit(int row, int col)
{
    if (col != kValueCol || row <= 0 || row >= F::kRows)
        return;
    if (row == F::kPasswordRow) {
        const QString text = vfgDatas->TextMatrix(row, col);
        if (text == QString(m_password.size(), QLatin1Char('*')) && !m_password.isEmpty())
            return; // the mask, untouched
        m_password = text;
        vfgDatas->setTextMatrix(row, col, QString(m_password.size(), QLatin1Char('*')));
    }
    MarkEdited(row);
}

void frmFsDialog::ReadGrid()
{
    // Only what the user committed: a row left alone keeps its value, also one whose value its list does
    // not hold (an empty cell) and the masked password.
    for (const int row : F::kReadOrder) {
        if (!Edited(row))
            continue;
        F::Store(row, row == F::kPasswordRow ? m_password : vfgDatas->TextMatrix(row, kValueCol), Edit());
    }
}

} // namespace config
