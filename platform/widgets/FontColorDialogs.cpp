// Real font and colour dialogs on QFontDialog and QColorDialog, or the installed handlers.
#include "platform/widgets/FontColorDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>

#include <utility>

namespace platform {

namespace {

FontColorDialogs::Handlers& CurrentHandlers()
{
    static FontColorDialogs::Handlers handlers;
    return handlers;
}

QWidget* ParentOr(QWidget* parent)
{
    // activeWindow may be null as well; the dialog then opens without a parent.
    return parent ? parent : QApplication::activeWindow();
}

} // namespace

FontChoice FontColorDialogs::ChooseFont(const FontChoice& start, QWidget* parent)
{
    // Copy: the handler may replace itself while it runs.
    const auto handler = CurrentHandlers().Font;
    if (handler)
        return handler(start);

    // The application's font fills what start leaves open: an empty name or a size that is not
    // positive keeps its family or size.
    QFont initial = QApplication::font();
    if (!start.Name.isEmpty())
        initial.setFamilies({start.Name});
    if (start.Size > 0)
        initial.setPointSizeF(start.Size);
    initial.setBold(start.Bold);
    initial.setItalic(start.Italic);
    initial.setUnderline(start.Underline);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, ParentOr(parent));
    if (!ok)
        return start;
    FontChoice choice;
    // QFontInfo names the family that the system really uses for the chosen font, which can differ
    // from the one asked for.
    choice.Name = QFontInfo(chosen).family();
    choice.Size = chosen.pointSizeF();
    choice.Bold = chosen.bold();
    choice.Italic = chosen.italic();
    choice.Underline = chosen.underline();
    return choice;
}

QColor FontColorDialogs::ChooseColor(const QColor& start, QWidget* parent)
{
    // Copied for the same reason as in ChooseFont: the handler may call SetHandlers.
    const auto handler = CurrentHandlers().Color;
    if (handler)
        return handler(start);
    const QColor chosen = QColorDialog::getColor(start, ParentOr(parent));
    // An invalid colour is the dialog's Cancel.
    return chosen.isValid() ? chosen : start;
}

FontColorDialogs::Handlers FontColorDialogs::SetHandlers(Handlers handlers)
{
    // Both handlers are replaced together. Passing just Font also removes an installed Color
    // handler and brings the colour dialog back.
    return std::exchange(CurrentHandlers(), std::move(handlers));
}

ScopedFontColorHandlers::ScopedFontColorHandlers(FontColorDialogs::Handlers handlers)
    : m_previous(FontColorDialogs::SetHandlers(std::move(handlers)))
{
}

ScopedFontColorHandlers::~ScopedFontColorHandlers()
{
    // Nested scopes have to end in reverse order, or an outdated set of handlers would stay
    // installed.
    FontColorDialogs::SetHandlers(std::move(m_previous));
}

} // namespace platform
