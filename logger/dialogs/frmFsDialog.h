// The factory-settings dialog: twelve factory-level options of a detector on a grid. It edits a private
// copy; OK copies back only the items the user changed, so that exactly those carry change flags.
#pragma once

#include "instrument/clsInstrument.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>

class QPushButton;

namespace platform {
class Grid;
}

class frmFsDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kRows = 13; // row 0 is the header, rows 1 to 12 the items
    static constexpr int kCols = 3;  // captions, values, the hidden list texts
    static constexpr int kSerialMaxLength = 20;
    // The window's designed size in twips.
    static constexpr int kWidthTwips = 5565;
    static constexpr int kHeightTwips = 5985;

    enum class RowKind { Text, Check, List };
    enum class CopyMode { AllItems, ChangedItems };

    explicit frmFsDialog(const QFont& displayFont, QWidget* parent = nullptr);
    ~frmFsDialog() override;

    // The caller's instrument, held by reference; set before the dialog is shown.
    clsInstrument* Instrument() const { return m_instrument; }
    void setInstrument(clsInstrument* instrument) { m_instrument = instrument; }

    // First activation only: the edit copy from Instrument, its flags cleared, the grid filled.
    void Activate();
    const clsInstrument& EditCopy() const { return *m_edit; }
    platform::Grid* DataGrid() const { return vfgDatas; }

    void FillGrid();
    void AddGridRow(int row, const QString& caption, const QString& value, RowKind kind, const QString& list = {});
    // Index of the value cell's text among the row's choices; -1 for a row without choices.
    int GridValue(int row) const;
    // Sets, through its setter, each item whose row differs from the edit copy.
    void ReadGrid();

    // Copies through the target's setters; in ChangedItems mode only the items flagged in the source.
    static void CopyInstrument(clsInstrument& target, const clsInstrument& source, CopyMode mode);

    // OK: false while the open edit is refused (the dialog stays).
    bool Ok();
    void Cancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnBeforeEdit(int row, int col, bool& cancel);
    void OnKeyPressEdit(int row, int col, int& key);
    void OnValidateEdit(int row, int col, bool& cancel);
    bool IsChoiceOf(int row, const QString& text) const;

    clsInstrument* m_instrument = nullptr;
    std::unique_ptr<clsInstrument> m_edit;
    platform::Grid* vfgDatas = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    bool m_activated = false;
    bool m_validating = false;
    std::array<bool, kRows> m_edited{}; // rows the user committed an edit to
};
