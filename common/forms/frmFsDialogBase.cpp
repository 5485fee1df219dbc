// The function-settings dialog's part both programs share.
#include "common/forms/frmFsDialogBase.h"

#include "instrument/SettingItems.h"
#include "platform/widgets/Grid.h"

#include <QPushButton>

#include <cmath>

// Runs the grid dialog's life from first showing to closing. The first show event copies the
// instrument into the edit copy and has the derived class fill the grid. Grid signals then pass
// through here to the derived class's rules, and committed rows collect in a set. OK finishes the
// open edit before the derived class reads the grid back; Cancel drops the open edit and reads
// nothing.
frmFsDialogBase::frmFsDialogBase(clsInstrument::Variant variant, Qt::WindowFlags flags, QWidget* parent)
    : QDialog(parent, flags), m_edit(variant)
{
    vfgDatas = new platform::Grid(this);
    vfgDatas->setObjectName(QStringLiteral("vfgDatas"));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a QDialog are auto-default otherwise, and Enter pressed while working in the
    // grid could click one.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    vfgDatas->setEditable(platform::Grid::EditMode::KeyboardMouse);
    connect(cmdOK, &QPushButton::clicked, this, &frmFsDialogBase::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFsDialogBase::Cancel);
    connect(vfgDatas, &platform::Grid::BeforeEdit, this, &frmFsDialogBase::OnBeforeEdit);
    connect(vfgDatas, &platform::Grid::KeyPressEdit, this, &frmFsDialogBase::OnKeyPressEdit);
    connect(vfgDatas, &platform::Grid::ValidateEdit, this, &frmFsDialogBase::OnValidateEdit);
    connect(vfgDatas, &platform::Grid::AfterEdit, this, &frmFsDialogBase::OnAfterEdit);
}

void frmFsDialogBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Activate();
}

void frmFsDialogBase::Activate()
{
    // A dialog hidden and shown again gets another show event; without this guard it would
    // overwrite the user's edits.
    if (m_activated)
        return;
    m_activated = true;
    if (m_instrument)
        CopyInstrument(m_edit, *m_instrument, CopyMode::AllItems);
    // The copy goes through setters that raise flags, so they are cleared afterwards; otherwise
    // every copied item would pass for a user's change.
    m_edit.ClearChangeFlags();
    m_edited.clear();
    FillGrid();
}

void frmFsDialogBase::OnValidateEdit(int row, int col, bool& cancel)
{
    // What the check itself sets on the grid is not checked again.
    if (col != kValueCol || m_validating)
        return;
    m_validating = true;
    OnValidateValue(row, vfgDatas->EditText(), cancel);
    m_validating = false;
}

void frmFsDialogBase::OnAfterEdit(int row, int)
{
    MarkEdited(row);
}

void frmFsDialogBase::MarkEdited(int row)
{
    if (row >= 0 && row < vfgDatas->Rows())
        m_edited.insert(row);
}

void frmFsDialogBase::SetColumnWidths(int widthTwips, int spareTwips)
{
    // With 5000 twips and 300 spare, captions get 3000 and values 1700.
    const int captions = static_cast<int>(std::lround(widthTwips * 0.6));
    vfgDatas->setColWidth(0, captions);
    vfgDatas->setColWidth(kValueCol, widthTwips - captions - spareTwips);
    vfgDatas->setColWidth(kListCol, 0);
}

void frmFsDialogBase::CopyInstrument(clsInstrument& target, const clsInstrument& source, CopyMode mode) const
{
    SettingItems::CopyInstrument(target, source, mode == CopyMode::ChangedItems, m_edit.ModelVariant());
}

bool frmFsDialogBase::Ok()
{
    // A refused edit ends here, before anything is read or the dialog closes.
    if (!vfgDatas->FinishEditing())
        return false;
    ReadGrid();
    accept();
    return true;
}

void frmFsDialogBase::Cancel()
{
    vfgDatas->CancelEditing();
    reject();
}
