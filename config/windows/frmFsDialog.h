// The configuration program's function-settings dialog: the detector's options and bump-test settings on
// a grid. It edits a private copy; OK copies back only what the user changed, for the next Update.
#pragma once

#include "instrument/clsInstrument.h"

#include <QDialog>
#include <QString>

#include <array>

class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

namespace config {

struct ConfigContext;

class frmFsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit frmFsDialog(ConfigContext& app, QWidget* parent = nullptr);

    // The caller's instrument, held by reference; set before the dialog is shown.
    clsInstrument* Instrument() const { return m_instrument; }
    void setInstrument(clsInstrument* instrument) { m_instrument = instrument; }

    // First activation only: the edit copy from Instrument, its flags cleared, the grid filled.
    void Activate();
    void FillGrid();
    // Stores the rows the user committed into the edit copy, through its setters, in the dialog's order.
    void ReadGrid();
    const clsInstrument& EditCopy() const { return m_edit; }
    platform::Grid* DataGrid() const { return vfgDatas; }

    // OK: false while an open edit is refused (the dialog stays). Cancel changes nothing.
    bool Ok();
    void Cancel();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnBeforeEdit(int row, int col, bool& cancel);
    void OnKeyPressEdit(int row, int col, int& key);
    void OnValidateEdit(int row, int col, bool& cancel);
    void OnAfterEdit(int row, int col);
    QLineEdit* OpenLine() const;
    void SetColumnWidths();

    ConfigContext& m_app;
    clsInstrument* m_instrument = nullptr;
    clsInstrument m_edit{clsInstrument::Variant::Config};
    bool m_activated = false;
    bool m_validating = false;
    std::array<bool, 20> m_edited{}; // rows the user committed an edit to
    QString m_password;              // the password typed in its row; the cell shows it masked

    platform::Grid* vfgDatas = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace config
