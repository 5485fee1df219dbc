// The one-letter kinds of the data page's keys: each stored log kind's folder letter, item letter,
// folder text and list image, and the letters of the grouping folders.
#pragma once

#include <QChar>
#include <QString>

#include <span>

namespace LogTypeLetter {

// One kind of stored log (Log_Head.Types).
struct Kind
{
    qint32 LogType;
    QChar FolderLetter;
    int FolderText; // string-table number of the type folder's text
    QChar ItemLetter;
    const char* Image; // list image of its logs (interval trends choose by Sampling, see ItemImage)
};

// In the order the type folders stand under a month folder.
std::span<const Kind> Kinds();

// The kind of a folder letter or of an item letter; nullptr for any other letter. Letters are
// case-sensitive: "B" is the trouble-events folder, "b" a bump-test log.
const Kind* ByFolderLetter(QChar letter);
const Kind* ByItemLetter(QChar letter);
const Kind* ByLogType(qint32 logType);

// Grouping folders and the root.
constexpr QChar kRoot = u'#';
constexpr QChar kSerial = u'S';
constexpr QChar kStation = u'T';
constexpr QChar kUser = u'U';
constexpr QChar kMonth = u'M';
bool IsGroupingLetter(QChar letter); // "#", S, T, U or M

// The one letter of a key's last word; a null QChar when the word is not exactly one character.
QChar LetterOf(const QString& key);

// The list image of a log of the kind; an interval trend's depends on its Sampling (0, 1 or 2), and
// another sampling gets none (empty).
QString ItemImage(const Kind& kind, qint32 sampling);

} // namespace LogTypeLetter
