// The function-settings dialog both programs show: a detector's options on a grid under OK and Cancel. It
// edits a copy of the instrument it is given and never that instrument; after OK the copy holds the items
// the user changed, flagged, for the caller to apply. Each program's dialog gives the rows and their rules.
#pragma once

#include "instrument/clsInstrument.h"

#include <QDialog>
#include <QSet>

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
    // The grid's columns after the captions: the values the user edits, and each row's choices ("|" between
    // them) in a hidden column.
    static constexpr int kValueCol = 1;
    static constexpr int kListCol = 2;

    // The edit copy is of the program's variant of the instrument.
    frmFsDialogBase(clsInstrument::Variant variant, Qt::WindowFlags flags, QWidget* parent);

    // The grid from the edit copy, and the rows the user committed back into it through its setters.
    virtual void FillGrid() = 0;
    virtual void ReadGrid() = 0;

    // The grid's edit events, each program's rules. OnValidateValue checks the text about to be committed
    // to a value cell, and is not entered again while it runs.
    virtual void OnBeforeEdit(int row, int col, bool& cancel) = 0;
    virtual void OnKeyPressEdit(int row, int col, int& key) = 0;
    virtual void OnValidateValue(int row, const QString& text, bool& cancel) = 0;
    // An edit committed to a cell of row; by default the row counts as edited.
    virtual void OnAfterEdit(int row, int col);

    // Whether the user committed an edit to row since the grid was filled; a row outside the grid is never
    // marked.
    bool Edited(int row) const { return m_edited.contains(row); }
    void MarkEdited(int row);

    // Captions take 60 % of widthTwips, the values the rest less spareTwips; the choice lists stay hidden.
    void SetColumnWidths(int widthTwips, int spareTwips);

    clsInstrument& Edit() { return m_edit; }
    const clsInstrument& Edit() const { return m_edit; }

    void showEvent(QShowEvent* event) override;

    platform::Grid* vfgDatas = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void OnValidateEdit(int row, int col, bool& cancel);

    const clsInstrument* m_instrument = nullptr;
    clsInstrument m_edit;
    bool m_activated = false;
    bool m_validating = false;
    QSet<int> m_edited; // rows the user committed an edit to
};
