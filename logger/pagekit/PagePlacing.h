// Placing helpers the pages of the main window share when they apply the layout's rules.
#pragma once

#include "logger/pagelogic/MainLayout.h"

class QWidget;
namespace platform {
class Grid;
}

namespace PagePlacing {

// A control that shows one line of text is never made lower than its text needs: it grows about the
// middle of the place the rule gave it.
void PlaceText(QWidget* control, const MainLayout::Rect& rect);
// Column widths in twips, by column.
void SetWidths(platform::Grid* grid, const MainLayout::ColumnWidths& widths);

} // namespace PagePlacing
