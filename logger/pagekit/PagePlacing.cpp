/*
 * Applies the layout's rules, in twips, to single controls and grid columns; a null control or
 * grid is skipped.
 */
#include "logger/pagekit/PagePlacing.h"

#include "platform/widgets/FormControls.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/Twips.h"

#include <QWidget>

using namespace platform::FormControls;

namespace PagePlacing {

void PlaceText(QWidget* control, const MainLayout::Rect& rect)
{
    if (!control)
        return;
    const double need = platform::PixelsToTwipsY(control->sizeHint().height());
    if (rect.height() >= need) {
        Place(control, rect);
        return;
    }
    // With 300 twips needed and 240 given, the top moves up 30 and the bottom down 30.
    Place(control, rect.adjusted(0, -(need - rect.height()) / 2, 0, (need - rect.height()) / 2));
}

void SetWidths(platform::Grid* grid, const MainLayout::ColumnWidths& widths)
{
    if (!grid)
        return;
    for (const auto& [column, twips] : widths)
        grid->setColWidth(column, twips);
}

} // namespace PagePlacing
