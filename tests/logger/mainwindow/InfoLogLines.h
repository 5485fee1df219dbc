// The information log's lines with their colours, for the main window's tests.
#pragma once

#include "logger/core/modMain.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

using InfoLine = QPair<QString, QColor>;

// Every line that holds text (a message ending in a line break leaves an empty one), top to bottom.
inline QList<InfoLine> InfoLines(const QTextEdit* log)
{
    QList<InfoLine> out;
    for (QTextBlock b = log->document()->begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty())
            out.append({b.text(), b.begin().fragment().charFormat().foreground().color()});
    return out;
}

// The line a message makes (its text up to a line break).
inline InfoLine Line(int number, const QColor& colour, const QVariantList& args = {})
{
    return {modMain::GetMessage(number, args).section(QStringLiteral("\r\n"), 0, 0), colour};
}

inline const QColor kInfoGreen(0, 192, 0);
inline const QColor kInfoRed(255, 0, 0);
inline const QColor kInfoBlue(0, 0, 255);
inline const QColor kInfoDarkBlue(0, 0, 192);
inline const QColor kInfoDarkGreen(32, 128, 0);
inline const QColor kInfoBrown(128, 32, 0);
