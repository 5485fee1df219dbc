// Registry of the string tables and the choice of table by language.
#include "platform/StringTable.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

#include <initializer_list>

namespace platform {

namespace {

struct Registry
{
    QMutex mutex;
    bool registered = false;
    std::optional<Language> override;
    QHash<int, QString> english;
    QHash<int, QString> japanese;
    QHash<int, QString> sharedEnglish;
    QHash<int, QString> sharedJapanese;
};

Registry& registry()
{
    static Registry r;
    return r;
}

QHash<int, QString> toHash(std::span<const StringTableEntry> entries)
{
    QHash<int, QString> hash;
    hash.reserve(static_cast<qsizetype>(entries.size()));
    for (const StringTableEntry& e : entries)
        hash.insert(e.number, QString::fromUtf8(e.text));
    return hash;
}

} // namespace

Language LanguageForLocale(const QLocale& locale)
{
    return locale.language() == QLocale::Japanese ? Language::Japanese : Language::English;
}

Language CurrentLanguage()
{
    {
        Registry& r = registry();
        QMutexLocker lock(&r.mutex);
        if (r.override)
            return *r.override;
    }
    return LanguageForLocale(QLocale::system());
}

void SetLanguage(std::optional<Language> language)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.override = language;
}

void RegisterStringTables(std::span<const StringTableEntry> english, std::span<const StringTableEntry> japanese)
{
    QHash<int, QString> en = toHash(english);
    QHash<int, QString> ja = toHash(japanese);
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.english = std::move(en);
    r.japanese = std::move(ja);
    r.registered = true;
}

void RegisterSharedStringTables(std::span<const StringTableEntry> english, std::span<const StringTableEntry> japanese)
{
    QHash<int, QString> en = toHash(english);
    QHash<int, QString> ja = toHash(japanese);
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.sharedEnglish = std::move(en);
    r.sharedJapanese = std::move(ja);
}

bool HasStringTables()
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.registered;
}

QString StringTableText(int number, bool* found)
{
    const Language language = CurrentLanguage();
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    const bool japanese = language == Language::Japanese;
    const QString* text = nullptr;
    for (const QHash<int, QString>* table :
         {japanese ? &r.japanese : &r.english, japanese ? &r.sharedJapanese : &r.sharedEnglish}) {
        const auto it = table->constFind(number);
        if (it != table->cend()) {
            text = &*it;
            break;
        }
    }
    if (found)
        *found = text != nullptr;
    if (!text) {
        // Every number the program asks for is in both tables; a miss is a programming fault,
        // reported without taking the caller down.
        qWarning("String table (%s): no text %d", language == Language::Japanese ? "Japanese" : "English", number);
        return QString();
    }
    return *text;
}

} // namespace platform
