// The configuration program's function-settings dialog: the detector's options and bump-test settings on
// a grid. It edits a private copy; after OK the copy holds only what the user changed, flagged, for the
// controller to apply before the next Update.
#pragma once

#include "common/forms/frmFsDialogBase.h"

#include <QString>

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
    void OnBeforeEdit(int row, int col, bool& cancel) override;
    void OnKeyPressEdit(int row, int col, int& key) override;
    void OnValidateValue(int row, const QString& text, bool& cancel) override;
    void OnAfterEdit(int row, int col) override;
    QLineEdit* OpenLine() const;
    void FitColumns();

    ConfigContext& m_app;
    QString m_password; // the password typed in its row; the cell shows it masked
};

} // namespace config
