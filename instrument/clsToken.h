// Splits one line of text into tokens by caller-chosen delimiter, quote and comment characters.
#pragma once

#include <QString>

#include <array>
#include <vector>

class clsToken
{
public:
    // Token store sizes: the logger keeps 51 slots, the configuration program 256.
    static constexpr int kLoggerStoreSize = 51;
    static constexpr int kConfigStoreSize = 256;
    // Each character list holds at most this many entries.
    static constexpr int kListSize = 10;

    explicit clsToken(int storeSize = kLoggerStoreSize);

    int StoreSize() const { return static_cast<int>(m_store.size()); }

    // Appends one entry to a list while it holds fewer than ten; further ones are ignored.
    void AddDelimiters(const QString& ch) { add(m_delimiters, ch); }
    void AddStrings(const QString& ch) { add(m_quotes, ch); }
    void AddComments(const QString& ch) { add(m_comments, ch); }

    void ClearDelimiters() { clear(m_delimiters); }
    void ClearStrings() { clear(m_quotes); }
    void ClearComments() { clear(m_comments); }

    // Read: an active entry, else the empty text. Write: entries 0 to 9, the count stays.
    QString Delimiters(int i) const { return entry(m_delimiters, i); }
    void setDelimiters(int i, const QString& ch) { setEntry(m_delimiters, i, ch); }
    QString StringRanges(int i) const { return entry(m_quotes, i); }
    void setStringRanges(int i, const QString& ch) { setEntry(m_quotes, i, ch); }
    QString Comments(int i) const { return entry(m_comments, i); }
    void setComments(int i, const QString& ch) { setEntry(m_comments, i, ch); }

    qint16 TokenCount() const { return m_tokenCount; }
    // Sets the count only; the slots stay as they are.
    void setTokenCount(qint16 count) { m_tokenCount = count; }

    // Slot i, or the empty text outside the store.
    QString Tokens(int i) const;
    // False (nothing stored) when i lies outside the store.
    bool setTokens(int i, const QString& text);

    QString Source() const { return m_source; }
    // Stores the line and tokenizes it. Text between quote characters is one token, delimiters and comment
    // characters included; inside it the quote character doubled stands for itself. False when the line
    // holds more tokens than the store has slots: the slots filled and the count reached so far stay, the
    // rest of the line is not stored.
    bool setSource(const QString& source);
    // Whether the last setSource ran out of slots.
    bool Overflowed() const { return m_overflowed; }

private:
    struct CharList
    {
        std::array<QString, kListSize> entries;
        qint16 count = 0;
    };
    enum class Kind { Other, Delimiter, Quote, Comment };

    static void add(CharList& list, const QString& ch);
    static void clear(CharList& list);
    static QString entry(const CharList& list, int i);
    static void setEntry(CharList& list, int i, const QString& ch);
    static bool contains(const CharList& list, QChar c);

    Kind CharClass(QChar c) const;
    bool Tokenize();
    bool store(const QString& text);

    std::vector<QString> m_store;
    CharList m_delimiters;
    CharList m_quotes;
    CharList m_comments;
    QString m_source;
    qint16 m_tokenCount = 0;
    bool m_overflowed = false;
};
