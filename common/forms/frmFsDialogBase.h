// The function-settings dialog both programs show: a detector's options on a grid under OK and Cancel. It
// edits a copy of the instrument it is given and never that instrument; after OK the copy holds the items
// the user changed, flagged, for the caller to apply. Each program's dialog gives the rows and their rules.
#pragma once

#include "instrument/clsInstrument.h"

#include <QDialog>

class QPushButton;

namespace platform {
class Grid;
}

class frmFsDialogBase : public QDialog
{
    Q_OBJECT
public:
    enum class CopyMode
    {
        AllItems,     // identity, clock, options and the gases' definitions and alarm points
        ChangedItems, // only the items flagged in the source
    };

    // The instrument the dialog shows, held by reference and only read; set before the dialog is shown.
    const clsInstrument* Instrument() const { return m_instrument; }
    void setInstrument(const clsInstrument* instrument) { m_instrument = instrument; }

    // First activation only: the edit copy from Instrument, its flags cleared, the grid filled.
    void Activate();
    // The edit copy: after OK, the items the user changed carry their flags.
    const clsInstrument& EditCopy() const { return m_edit; }
    platform::Grid* DataGrid() const { return vfgDatas; }

    // Copies through the target's setters, which raise the target's flags; in ChangedItems mode only the
    // items flagged in the source, as this program's dialog carries them.
    void CopyInstrument(clsInstrument& target, const clsInstrument& source, CopyMode mode) const;

    // OK: the grid read into the edit copy and the dialog closed; false while the open edit is refused
    // (the dialog stays). Cancel: closed, the edit copy's changes dropped.
    bool Ok();
    void Cancel();

protected:
    // The edit copy is of the program's variant of the instrument.
    frmFsDialogBase(clsInstrument::Variant variant, Qt::WindowFlags flags, QWidget* parent);

    // The grid from the edit copy, and the rows the user committed back into it through its setters.
    virtual void FillGrid() = 0;
    virtual void ReadGrid() = 0;

    clsInstrument& Edit() { return m_edit; }
    const clsInstrument& Edit() const { return m_edit; }

    void showEvent(QShowEvent* event) override;

    platform::Grid* vfgDatas = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    const clsInstrument* m_instrument = nullptr;
    clsInstrument m_edit;
    bool m_activated = false;
};
