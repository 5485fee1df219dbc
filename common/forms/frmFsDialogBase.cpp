// The function-settings dialog's part both programs share.
#include "common/forms/frmFsDialogBase.h"

#include "instrument/SettingItems.h"
#include "platform/widgets/Grid.h"

#include <QPushButton>

frmFsDialogBase::frmFsDialogBase(clsInstrument::Variant variant, Qt::WindowFlags flags, QWidget* parent)
    : QDialog(parent, flags), m_edit(variant)
{
    vfgDatas = new platform::Grid(this);
    vfgDatas->setObjectName(QStringLiteral("vfgDatas"));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    vfgDatas->setEditable(platform::Grid::EditMode::KeyboardMouse);
    connect(cmdOK, &QPushButton::clicked, this, &frmFsDialogBase::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFsDialogBase::Cancel);
}

void frmFsDialogBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Activate();
}

void frmFsDialogBase::Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    if (m_instrument)
        CopyInstrument(m_edit, *m_instrument, CopyMode::AllItems);
    m_edit.ClearChangeFlags();
    FillGrid();
}

void frmFsDialogBase::CopyInstrument(clsInstrument& target, const clsInstrument& source, CopyMode mode) const
{
    SettingItems::CopyInstrument(target, source, mode == CopyMode::ChangedItems, m_edit.ModelVariant());
}

bool frmFsDialogBase::Ok()
{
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
