// Message texts and the dashed form of blank identifiers.
#include "messages/Messages.h"

#include "messages/SharedStringTable.h"
#include "platform/StringTable.h"

namespace modMain {

namespace {

constexpr QChar kBlank = u' ';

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
