// Measures, with the font's metrics, whether a grid or a list shows every text whole: each cell's text
// inside its column (or its merged range; a heading that wraps on its lines, all of them within its row's
// height, laid out as the style lays them out), every row in view without a vertical scroll bar.
#pragma once

#include "platform/widgets/Grid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTextLayout>
#include <QTableView>
#include <QTreeWidget>

#include <cmath>

namespace textsfit {

// Lets posted layouts and scroll-bar updates run.
inline void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// The height of each line the style stacks in a cell: the layout's line, rounded up (with some fonts a
// pixel more than QFontMetrics::height()).
inline int LineHeight(const QFont& font)
{
    QTextLayout layout(QStringLiteral("W"), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return int(std::ceil(line.height()));
}

// Whether the text shows whole in a text room of width x height as the style draws a cell: broken at
// blanks when wrap is set, every line within the width, and the lines together within the height (the
// style cuts a last line that would not show whole, and ends the one before with "…").
inline bool ShowsWhole(const QString& text, const QFont& font, int width, int height, bool wrap)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal lines = 0;
    int count = 0;
    bool fits = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        fits = fits && line.naturalTextWidth() <= width;
        lines += line.height();
        ++count;
    }
    layout.endLayout();
    return fits && (count <= 1 || lines <= height);
}

// The texts that do not fit, as "row,col 'text' needs N has M"; empty when all fit.
inline QStringList CutCells(const platform::Grid& grid)
{
    QStringList cut;
    const QTableView* view = grid.View();
    const QFontMetrics metrics(view->font());
    const int lineHeight = LineHeight(view->font());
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
            int high = -1; // the grid line at the cell's bottom
            for (int k = range.top(); k < range.top() + range.height(); ++k)
                high += view->rowHeight(k);
            // Only a heading may take more than one line.
            const bool wrap = grid.WrapHeadings() && r < grid.FixedRows();
            if (!ShowsWhole(text, view->font(), has - margin, high, wrap))
                cut << QStringLiteral("%1,%2 '%3' needs %4 has %5 x %6")
                           .arg(r)
                           .arg(c)
                           .arg(text)
                           .arg(metrics.horizontalAdvance(text) + margin)
                           .arg(has)
                           .arg(high);
        }
        if (view->rowHeight(r) - 1 < lineHeight)
            cut << QStringLiteral("row %1 is %2 high, its text %3")
                       .arg(r)
                       .arg(view->rowHeight(r))
                       .arg(lineHeight);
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
