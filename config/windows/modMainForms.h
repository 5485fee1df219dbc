// The configuration program's common helpers for windows: enabling input controls with their colours,
// writing a grid row, and the main window's minimum size.
#pragma once

#include <QString>
#include <QVariantList>

class QComboBox;
class QLineEdit;
class QWidget;

namespace platform {
class Grid;
}

namespace config::modMain {

// Enables or disables the control and gives it the matching colours: window background and window text
// when enabled, button face and grey text when disabled.
void EnableControl(QWidget* control, bool enabled);
void EnableComboBox(QComboBox* box, bool enabled);
void EnableTextBox(QLineEdit* box, bool enabled);

// Writes the values' texts into row `row` from column `startCol` on; values beyond the grid's last
// column are dropped, the row's other cells stay.
void SetGridRow(platform::Grid& grid, int row, int startCol, const QVariantList& values);

// Keeps the window at least minWidth x minHeight pixels while the user resizes it. Only one window is
// hooked at a time: a second hook changes nothing.
void HookWindow(QWidget* window, int minWidth, int minHeight);
// Gives the hooked window its former minimum size back; nothing without a hook.
void UnhookWindow();

} // namespace config::modMain
