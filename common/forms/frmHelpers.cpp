// Font copy, client size in twips and locale texts for the forms.
#include "common/forms/frmHelpers.h"

#include "platform/widgets/Twips.h"

#include <QLocale>
#include <QWidget>

#include <cmath>

namespace modMain {

// Fits fonts and window measures to the forms and answers locale queries from the system locale. A
// display font is built over a base font and then copied, attribute by attribute, onto each
// control below a form. The functions keep no state between calls.
void CopyFont(QFont& target, const QFont& source)
{
    target.setBold(source.bold());
    target.setItalic(source.italic());
    target.setFamilies(source.families().isEmpty() ? QStringList{source.family()} : source.families());
    // Qt reports -1 for the size unit a font was not set in, so a pixel-sized source is copied in
    // pixels.
    if (source.pointSizeF() > 0)
        target.setPointSizeF(source.pointSizeF());
    else if (source.pixelSize() > 0)
        target.setPixelSize(source.pixelSize());
    target.setStrikeOut(source.strikeOut());
    target.setUnderline(source.underline());
    // Weight comes last because setBold also sets the weight; the other order would flatten a
    // demi-bold source to plain bold or normal.
    target.setWeight(source.weight());
}

QFont DisplayFontOf(const DisplayFontSetting& setting, const QFont& base)
{
    QFont font = base;
    if (!setting.Name.trimmed().isEmpty())
        font.setFamilies({setting.Name.trimmed()});
    // A size of zero or less keeps the base font's size.
    if (setting.Size > 0)
        font.setPointSizeF(setting.Size);
    font.setBold(setting.Bold);
    font.setItalic(setting.Italic);
    font.setUnderline(setting.Underline);
    return font;
}

void ApplyDisplayFont(QWidget* form, const QFont& displayFont)
{
    if (!form)
        return;
    // The search is recursive, so nested controls are reached too; the form's own font stays as it
    // was.
    for (QWidget* control : form->findChildren<QWidget*>()) {
        QFont font = control->font();
        CopyFont(font, displayFont);
        control->setFont(font);
    }
}

void GetClientSizeTwips(const QWidget* window, int& width, int& height)
{
    // Zeroed first, so a null window yields 0 by 0 rather than leftover values.
    width = 0;
    height = 0;
    if (!window)
        return;
    const QRect client = window->contentsRect();
    width = platform::PixelsToTwipsX(client.width());
    height = platform::PixelsToTwipsY(client.height());
}

QString GetLocaleText(qint32 lcType)
{
    const QLocale locale = QLocale::system();
    switch (lcType) {
    case LOCALE_SSHORTDATE:
        return locale.dateFormat(QLocale::ShortFormat);
    case LOCALE_SLONGDATE:
        return locale.dateFormat(QLocale::LongFormat);
    case LOCALE_SDATE: {
        // The first character of the short date format that is not a date letter.
        for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
            // The short format "dd.MM.yyyy" gives ".", and "yyyy-MM-dd" gives "-".
            if (!QStringLiteral("dMy").contains(c))
                return QString(c);
        }
        return QStringLiteral("/");
    }
    case LOCALE_STIME: {
        for (const QChar c : locale.timeFormat(QLocale::ShortFormat)) {
            // Skips hour, minute, second and AM/PM letters and blanks, so "HH:mm" gives ":".
            if (!QStringLiteral("hHmsaAp ").contains(c))
                return QString(c);
        }
        return QStringLiteral(":");
    }
    case LOCALE_ICALENDARTYPE:
        return QStringLiteral("1"); // Gregorian: the only calendar the toolkit formats dates in
    default:
        return {};
    }
}

} // namespace modMain
