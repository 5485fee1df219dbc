// Tokenizer of reply fields, settings-file lines and choice lists.
#include "instrument/clsToken.h"

#include <algorithm>

clsToken::clsToken(int storeSize) : m_store(static_cast<size_t>(std::max(storeSize, 1))) {}

void clsToken::add(CharList& list, const QString& ch)
{
    if (list.count < kListSize)
        list.entries[static_cast<size_t>(list.count++)] = ch;
}

void clsToken::clear(CharList& list)
{
    list.entries.fill(QString());
    list.count = 0;
}

QString clsToken::entry(const CharList& list, int i)
{
    return (i >= 0 && i < list.count) ? list.entries[static_cast<size_t>(i)] : QString();
}

void clsToken::setEntry(CharList& list, int i, const QString& ch)
{
    if (i >= 0 && i < kListSize)
        list.entries[static_cast<size_t>(i)] = ch;
}

bool clsToken::contains(const CharList& list, QChar c)
{
    // An entry is compared whole with the one character, so a longer entry never matches.
    for (int i = 0; i < list.count; ++i) {
        const QString& e = list.entries[static_cast<size_t>(i)];
        if (e.size() == 1 && e.at(0) == c)
            return true;
    }
    return false;
}

clsToken::Kind clsToken::CharClass(QChar c) const
{
    // A character in several lists counts as comment before quote before delimiter.
    if (contains(m_comments, c))
        return Kind::Comment;
    if (contains(m_quotes, c))
        return Kind::Quote;
    if (contains(m_delimiters, c))
        return Kind::Delimiter;
    return Kind::Other;
}

QString clsToken::Tokens(int i) const
{
    return (i >= 0 && i < StoreSize()) ? m_store[static_cast<size_t>(i)] : QString();
}

bool clsToken::setTokens(int i, const QString& text)
{
    if (i < 0 || i >= StoreSize())
        return false;
    m_store[static_cast<size_t>(i)] = text;
    return true;
}

bool clsToken::setSource(const QString& source)
{
    m_source = source;
    m_overflowed = !Tokenize();
    return !m_overflowed;
}

// Puts text into the next slot without counting it.
bool clsToken::store(const QString& text)
{
    return setTokens(m_tokenCount, text);
}

bool clsToken::Tokenize()
{
    m_tokenCount = 0;
    QString pending;
    bool inQuote = false;
    for (qsizetype i = 0; i < m_source.size(); ++i) {
        const QChar c = m_source.at(i);
        const Kind kind = CharClass(c);
        if (kind == Kind::Delimiter && !inQuote) {
            // Runs of delimiters and delimiters at either end give no empty token.
            if (!pending.isEmpty()) {
                if (!store(pending))
                    return false;
                ++m_tokenCount;
            }
            pending.clear();
        } else if (kind == Kind::Quote && inQuote && i + 1 < m_source.size() && m_source.at(i + 1) == c) {
            // Inside a quote, the quote character doubled stands for itself.
            pending.append(c);
            ++i;
        } else if (kind == Kind::Quote && inQuote) {
            // A closed quote is a token even when empty; any quote character closes it.
            if (!store(pending))
                return false;
            ++m_tokenCount;
            pending.clear();
            inQuote = false;
        } else if (kind == Kind::Quote) {
            // Text gathered before an opening quote is dropped.
            pending.clear();
            inQuote = true;
        } else if (kind == Kind::Comment && !inQuote) {
            // The comment tail goes into the next slot uncounted; the pending token is dropped.
            return store(m_source.mid(i + 1));
        } else {
            pending.append(c);
        }
    }
    // A last token, or the text of an unclosed quote.
    if (!pending.isEmpty()) {
        if (!store(pending))
            return false;
        ++m_tokenCount;
    }
    return true;
}
