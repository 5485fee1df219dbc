/*
 * Widens list columns until their texts fit, at the cost of columns with room to spare.
 * FitListColumnsToText measures each visible column of a QTreeWidget, hands widths and needs to
 * FitWidths, and resizes the sections whose width changed. FitWidths is plain arithmetic on pixels
 * and touches no widget, so other views can use it too. Hidden columns enter it as 0 and 0 and
 * come out unchanged.
 */
#include "platform/widgets/ColumnFit.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace platform {

std::vector<int> FitWidths(const std::vector<int>& have, const std::vector<int>& need, int room)
{
    std::vector<int> widths = have;
    long long lacking = 0;
    long long spare = 0;
    long long total = 0;
    for (size_t c = 0; c < have.size(); ++c) {
        const int n = c < need.size() ? need[c] : 0;
        total += have[c];
        if (n > have[c])
            lacking += n - have[c];
        else
            spare += have[c] - n;
    }
    const long long beyondRoom = room >= 0 ? std::max(0LL, total - room) : 0;
    if (lacking + beyondRoom == 0)
        return widths;
    // With have {100, 40}, need {60, 60} and no room given, lacking is 20 and spare 40, so 20 is
    // taken and the result is {80, 60}, still 140 in total.
    const long long taken = std::min(lacking + beyondRoom, spare);
    for (size_t c = 0; c < have.size(); ++c) {
        const int n = c < need.size() ? need[c] : 0;
        const int h = have[c];
        if (n > h)
            widths[c] = n;
        else if (spare > 0) // rounded up, so that the total does not grow where the spare room suffices
            widths[c] = std::max(n, h - static_cast<int>(((h - n) * taken + spare - 1) / spare));
    }
    return widths;
}

void FitListColumnsToText(QTreeWidget* list)
{
    if (!list)
        return;
    QHeaderView* header = list->header();
    const int columns = list->columnCount();
    std::vector<int> have(size_t(columns), 0);
    std::vector<int> need(size_t(columns), 0);
    for (int c = 0; c < columns; ++c) {
        if (header->isSectionHidden(c))
            continue;
        have[size_t(c)] = header->sectionSize(c);
        // QTreeView makes sizeHintForColumn protected; the base class has it public.
        const int items = static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(c);
        need[size_t(c)] = std::max(items, header->sectionSizeHint(c));
    }
    const std::vector<int> widths = FitWidths(have, need, list->viewport()->width());
    for (int c = 0; c < columns; ++c) {
        if (!header->isSectionHidden(c) && widths[size_t(c)] != have[size_t(c)])
            header->resizeSection(c, widths[size_t(c)]);
    }
}

} // namespace platform
