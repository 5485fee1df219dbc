// Column widths that show their whole text: the shares a layout gives stay where the text fits, and
// columns that would cut their text take the room they lack from columns with room to spare.
#pragma once

#include <vector>

class QTreeWidget;

namespace platform {

// have: the widths the layout gave (pixels); need: what each column's widest text needs (0: any width).
// A column narrower than its need gets its need; the room this takes comes from the columns wider than
// theirs, in proportion to their spare room, never below their own need. When the spare room is not
// enough the narrow columns still get their need, and the total grows. room (when not negative) is the
// width the columns have in view: columns wider than their need give up what the total has beyond it too.
std::vector<int> FitWidths(const std::vector<int>& have, const std::vector<int>& need, int room = -1);

// The list's columns fitted to their header and item texts (icons and indentation included).
void FitListColumnsToText(QTreeWidget* list);

} // namespace platform
