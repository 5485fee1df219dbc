// Measures, with the font's metrics, whether a grid or a list shows every text whole: each cell's text
// inside its column (or its merged range; a heading that wraps on its lines), every row in view without a
// vertical scroll bar.
#pragma once

#include "platform/widgets/Grid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>

namespace textsfit {

// Lets posted layouts and scroll-bar updates run.
inline void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// The texts that do not fit, as "row,col 'text' needs N has M"; empty when all fit.
inline QStringList CutCells(const platform::Grid& grid)
{
    QStringList cut;
    const QTableView* view = grid.View();
    const QFontMetrics metrics(view->font());
    // The item's text margin on both sides, and the grid line at the cell's right.
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 1;
    for (int r = 0; r < grid.Rows(); ++r) {
        for (int c = 0; c < grid.Cols(); ++c) {
            const QRect range = grid.MergedRange(r, c);
            if (range.left() != c || range.top() != r || view->isColumnHidden(c))
                continue;
            const QString text = grid.TextMatrix(r, c);
            if (text.isEmpty())
                continue;
            int has = 0;
            for (int k = range.left(); k < range.left() + range.width(); ++k)
                has += view->isColumnHidden(k) ? 0 : view->columnWidth(k);
            const int needs = metrics.horizontalAdvance(text) + margin;
            if (needs > has && grid.WrapHeadings() && r < grid.FixedRows()) {
                // A heading may wrap: each of its lines fits, and the row shows them all.
                const QRect lines = metrics.boundingRect(QRect(0, 0, std::max(1, has - margin), 1 << 20),
                                                         Qt::TextWordWrap, text);
                if (lines.width() + margin <= has && lines.height() <= view->rowHeight(r))
                    continue;
            }
            if (needs > has)
                cut << QStringLiteral("%1,%2 '%3' needs %4 has %5").arg(r).arg(c).arg(text).arg(needs).arg(has);
        }
        if (view->rowHeight(r) < metrics.height())
            cut << QStringLiteral("row %1 is %2 high, its text %3")
                       .arg(r)
                       .arg(view->rowHeight(r))
                       .arg(metrics.height());
    }
    return cut;
}

// Every row in view without a vertical scroll bar; no sideways scrolling where the texts fit side by side.
inline QStringList HiddenParts(const platform::Grid& grid)
{
    QStringList hidden;
    const QTableView* view = grid.View();
    if (view->verticalScrollBar()->isVisible())
        hidden << QStringLiteral("vertical scroll bar");
    // Sideways scrolling is the last resort of a grid whose texts together are wider than it.
    int texts = 0;
    for (int c = 0; c < grid.Cols(); ++c)
        texts += grid.TextWidthNeeded(c);
    if (view->horizontalScrollBar()->isVisible() && texts <= view->viewport()->width())
        hidden << QStringLiteral("horizontal scroll bar, the texts need %1 of %2")
                      .arg(texts)
                      .arg(view->viewport()->width());
    int rows = 0;
    for (int r = 0; r < grid.Rows(); ++r)
        rows += view->rowHeight(r);
    if (rows > view->viewport()->height())
        hidden << QStringLiteral("rows %1 high in a view %2 high").arg(rows).arg(view->viewport()->height());
    return hidden;
}

// The list's header and item texts that its columns cut (icons and indentation of the first column count).
inline QStringList CutColumns(const QTreeWidget& list)
{
    QStringList cut;
    const QHeaderView* header = list.header();
    for (int c = 0; c < list.columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int needs =
            std::max(static_cast<const QAbstractItemView&>(list).sizeHintForColumn(c), header->sectionSizeHint(c));
        if (needs > header->sectionSize(c))
            cut << QStringLiteral("column %1 '%2' needs %3 has %4")
                       .arg(c)
                       .arg(list.headerItem()->text(c))
                       .arg(needs)
                       .arg(header->sectionSize(c));
    }
    if (list.horizontalScrollBar()->isVisible())
        cut << QStringLiteral("horizontal scroll bar");
    return cut;
}

} // namespace textsfit
