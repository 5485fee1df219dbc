// Registry of the string tables and the choice of table by language.
#include "platform/StringTable.h"

#include <QHash>
#include <QMetaType>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QVariant>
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

namespace {

// The standard conversion of an argument; Booleans read "True" and "False" as the callers expect.
QString argumentText(const QVariant& arg)
{
    if (arg.typeId() == QMetaType::Bool)
        return arg.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return arg.toString();
}

} // namespace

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

QString StringTableMessage(int number, const QVariantList& args)
{
    bool found = false;
    const QString text = StringTableText(number, &found);
    if (found)
        return ExpandMarkers(text, args);
    // A failure's reason must never read as no reason: the number and the arguments stand in for the text.
    QStringList parts{QStringLiteral("[%1]").arg(number)};
    for (const QVariant& arg : args)
        parts << argumentText(arg);
    return parts.join(u' ');
}

} // namespace platform
