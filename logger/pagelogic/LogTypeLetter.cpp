// The letter table of the data page's keys.
#include "logger/pagelogic/LogTypeLetter.h"

#include "logger/core/modMain.h"

namespace LogTypeLetter {

namespace {

// LogType is no index: the bump test, number 10, stands second because Kinds() hands the rows out
// in this order. The lookups return the first match, so a letter or number must stay unique within
// its column.
constexpr Kind kKinds[] = {
    {1, u'I', 5624, u'G', "Interval"}, {10, u'N', 5678, u'b', "BumpTest"}, {2, u'A', 5625, u'K', "Alarm0"},
    {3, u'D', 5673, u'H', "History"},  {5, u'E', 5627, u'V', "AEvent"},    {6, u'B', 5628, u'W', "TEvent"},
    {7, u'R', 5629, u'P', "PEvent"},   {8, u'X', 5630, u'Q', "Change"},
};

} // namespace

std::span<const Kind> Kinds()
{
    return kKinds;
}

const Kind* ByFolderLetter(QChar letter)
{
    for (const Kind& k : kKinds) {
        if (k.FolderLetter == letter)
            return &k;
    }
    return nullptr;
}

const Kind* ByItemLetter(QChar letter)
{
    for (const Kind& k : kKinds) {
        if (k.ItemLetter == letter)
            return &k;
    }
    return nullptr;
}

const Kind* ByLogType(qint32 logType)
{
    for (const Kind& k : kKinds) {
        if (k.LogType == logType)
            return &k;
    }
    return nullptr;
}

bool IsGroupingLetter(QChar letter)
{
    return letter == kRoot || letter == kSerial || letter == kStation || letter == kUser || letter == kMonth;
}

QChar LetterOf(const QString& key)
{
    const QString word = modMain::LastWord(key);
    // A last word "S" gives S; "S12" or an empty word gives the null QChar, which matches no row
    // of the table.
    return word.size() == 1 ? word.at(0) : QChar();
}

QString ItemImage(const Kind& kind, qint32 sampling)
{
    // Only the interval kind takes a suffix: sampling 2 gives "Interval2", while "Alarm0" comes
    // back as it stands, whatever the sampling.
    if (kind.LogType != 1)
        return QString::fromLatin1(kind.Image);
    if (sampling < 0 || sampling > 2)
        return {};
    return QString::fromLatin1(kind.Image) + QString::number(sampling);
}

} // namespace LogTypeLetter
