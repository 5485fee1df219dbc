// Layout rules of the main window.
#include "logger/mainwindow/MainLayout.h"

#include <cmath>

namespace MainLayout {

QSizeF ClampOuterSize(const QSizeF& outer)
{
    return {outer.width() < kMinOuterWidth ? kMinOuterWidth : outer.width(),
            outer.height() < kMinOuterHeight ? kMinOuterHeight : outer.height()};
}

Frame LayOutFrame(double clientWidth, double clientHeight, int menuButtons)
{
    Frame f;
    f.MenuWidth = 0.12 * clientWidth;
    // At a client width of 12000 the menu is 1440 wide and the view frame 10320, with 120 between
    // the two and 120 right of the menu.
    f.ViewFrame = Rect(0, 120, clientWidth - f.MenuWidth - 240, clientHeight - 180);
    if (menuButtons <= 0)
        return f;
    const double left = clientWidth - f.MenuWidth - 120;
    // The 840 fits six buttons: at a client height of 8040 each is 1200 high and the last ends at
    // 7980, level with the bottom of the view frame.
    const double height = (clientHeight - 840) / menuButtons;
    double top = 180;
    for (int i = 0; i < menuButtons; ++i) {
        f.Menu.emplace_back(left, top, f.MenuWidth, height);
        top += height + 120;
    }
    return f;
}

int ColumnWidth(double twips)
{
    return static_cast<int>(std::nearbyint(twips));
}

} // namespace MainLayout
