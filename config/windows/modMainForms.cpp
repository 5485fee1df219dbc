// Window helpers of the configuration program.
#include "config/windows/modMainForms.h"

#include "platform/widgets/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace config::modMain {

namespace {

// The hooked window and the minimum size it had before.
struct Hook
{
    // Becomes null by itself when the window is destroyed, which is how both functions below
    // notice that it is gone.
    QPointer<QWidget> window;
    QSize previousMinimum;
    bool hooked = false;
};

// One record for the whole program, made on first use; this is what limits the hook to one window.
Hook& TheHook()
{
    static Hook hook;
    return hook;
}

// QVariant would spell a bool in lower case, hence the words given here. A value with no text form
// becomes an empty string.
QString CellText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

} // namespace

// Accepts null. The colours are read from the application's palette at the time of the call, so a
// later palette change shows only after another call.
void EnableControl(QWidget* control, bool enabled)
{
    if (!control)
        return;
    control->setEnabled(enabled);
    const QPalette system = QApplication::palette();
    const QColor back =
        enabled ? system.color(QPalette::Active, QPalette::Base) : system.color(QPalette::Active, QPalette::Button);
    const QColor text =
        enabled ? system.color(QPalette::Active, QPalette::Text) : system.color(QPalette::Disabled, QPalette::Text);
    // Every colour group alike: a disabled control draws with the disabled group.
    QPalette palette = control->palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
        palette.setColor(role, back);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(role, text);
    control->setPalette(palette);
}

void EnableComboBox(QComboBox* box, bool enabled)
{
    EnableControl(box, enabled);
}

void EnableTextBox(QLineEdit* box, bool enabled)
{
    EnableControl(box, enabled);
}

void SetGridRow(platform::Grid& grid, int row, int startCol, const QVariantList& values)
{
    if (values.isEmpty())
        return;
    // In a grid of 7 columns, 4 values from column 5 give min(8, 6) = 6, so only the first two are
    // written.
    const int lastCol = std::min(startCol + static_cast<int>(values.size()) - 1, grid.Cols() - 1);
    // A negative startCol drops leading values: from -1, column 0 gets the value at index 1.
    for (int col = std::max(startCol, 0); col <= lastCol; ++col)
        grid.setTextMatrix(row, col, CellText(values.at(col - startCol)));
}

void HookWindow(QWidget* window, int minWidth, int minHeight)
{
    Hook& hook = TheHook();
    // A window that is gone took its hook with it.
    if ((hook.hooked && hook.window) || !window)
        return;
    hook.window = window;
    // Read before the new minimum is set. The early return above also protects it: a second hook
    // on the same window would store the hook's own minimum as the former one.
    hook.previousMinimum = window->minimumSize();
    hook.hooked = true;
    window->setMinimumSize(minWidth, minHeight);
}

void UnhookWindow()
{
    Hook& hook = TheHook();
    if (!hook.hooked)
        return;
    if (hook.window)
        hook.window->setMinimumSize(hook.previousMinimum);
    // Cleared even if the window is gone, so that no old size is left and the next HookWindow
    // starts afresh.
    hook = Hook{};
}

} // namespace config::modMain
