// Message texts and the dashed form of blank identifiers.
#include "messages/Messages.h"

#include "messages/SharedStringTable.h"
#include "platform/StringTable.h"

#include <QMetaType>
#include <QVariant>

namespace modMain {

namespace {

constexpr QChar kBlank = u' ';

// The standard conversion of an argument; Booleans read "True" and "False" as the callers expect.
QString argumentText(const QVariant& arg)
{
    if (arg.typeId() == QMetaType::Bool)
        return arg.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return arg.toString();
}

} // namespace

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == kBlank)
        ++begin;
    while (end > begin && text.at(end - 1) == kBlank)
        --end;
    return text.mid(begin, end - begin);
}

void UseSharedStringTables()
{
    static const bool registered = [] {
        platform::RegisterSharedStringTables(messages::SharedStringTableEn(), messages::SharedStringTableJa());
        return true;
    }();
    Q_UNUSED(registered);
}

QString GetMessage(int number, const QVariantList& args)
{
    // The shared texts are there from the first call on, whichever program runs and whether or not it has
    // registered its own tables yet.
    UseSharedStringTables();
    return ExpandMarkers(platform::StringTableText(number), args);
}

QString ExpandMarkers(const QString& text, const QVariantList& args)
{
    // One pass over the table's text: argument texts are copied as they are, so a "~" inside an
    // argument (a short folder name such as "PROGRA~1") stays and the substitution always ends.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'~') {
            out.append(c);
            continue;
        }
        if (i + 1 >= text.size())
            break; // a lone "~" at the end is dropped like any other marker
        const QChar next = text.at(++i);
        if (next.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // the character after "~" is one code point
        const char16_t m = next.toLower().unicode();
        if (m == u'c') {
            out.append(QStringLiteral("\r\n"));
        } else if (m == u't') {
            out.append(u'\t');
        } else if (m >= u'0' && m <= u'9') {
            const int d = m - u'0';
            if (d >= 1 && d <= args.size())
                out.append(argumentText(args.at(d - 1)));
        }
    }
    return out;
}

bool IsInputKey(int keyCode)
{
    return keyCode == 8 || keyCode == ' ' || keyCode == '*' || keyCode == '-' || (keyCode >= '0' && keyCode <= '9') ||
           (keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= 'a' && keyCode <= 'z');
}

QString BlankToDashes(const QString& text, qint32 kind)
{
    const QString trimmed = TrimBlanks(text);
    if (!trimmed.isEmpty())
        return trimmed;
    switch (kind) {
    case kUserId:
    case kStationId:
        return QString(16, u'-');
    case kSerialNo:
    case kSensorSerialNo:
        return QString(20, u'-');
    default:
        return QStringLiteral("*");
    }
}

} // namespace modMain
