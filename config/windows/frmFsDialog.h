// The configuration program's function-settings dialog: the detector's options and bump-test settings on
// a grid. It edits a private copy; after OK the copy holds only what the user changed, flagged, for the
// controller to apply before the next Update.
#pragma once

#include "common/forms/frmFsDialogBase.h"

#include <QString>

#include <array>

class QLineEdit;

namespace config {

struct ConfigContext;

class frmFsDialog : public frmFsDialogBase
{
    Q_OBJECT
public:
    explicit frmFsDialog(ConfigContext& app, QWidget* parent = nullptr);

    void FillGrid() override;
    // Stores the rows the user committed into the edit copy, through its setters, in the dialog's order.
    void ReadGrid() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnBeforeEdit(int row, int col, bool& cancel);
    void OnKeyPressEdit(int row, int col, int& key);
    void OnValidateEdit(int row, int col, bool& cancel);
    void OnAfterEdit(int row, int col);
    QLineEdit* OpenLine() const;
    void SetColumnWidths();

    ConfigContext& m_app;
    bool m_validating = false;
    std::array<bool, 20> m_edited{}; // rows the user committed an edit to
    QString m_password;              // the password typed in its row; the cell shows it masked
};

} // namespace config
