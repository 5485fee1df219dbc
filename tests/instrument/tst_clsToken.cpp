// The tokenizer splits reply fields, settings lines and choice lists, and never writes past its store.
#include "instrument/clsToken.h"

#include <QTest>

namespace {

// Sets up the lists the way each user of the tokenizer does.
void configure(clsToken& t, const QString& delimiters, const QString& quotes, const QString& comments)
{
    // The Add calls append to whatever a list already holds, so clearing first makes each list
    // exactly the characters passed in.
    t.ClearDelimiters();
    t.ClearStrings();
    t.ClearComments();
    // Each character becomes its own entry because an entry longer than one character never
    // matches. Passing ",\r" as one entry would split nothing.
    for (QChar c : delimiters)
        t.AddDelimiters(QString(c));
    for (QChar c : quotes)
        t.AddStrings(QString(c));
    for (QChar c : comments)
        t.AddComments(QString(c));
}

// Stops at the count, since slots beyond it may still hold a comment tail or tokens of an earlier
// line.
QStringList tokensOf(const clsToken& t)
{
    QStringList out;
    for (int i = 0; i < t.TokenCount(); ++i)
        out << t.Tokens(i);
    return out;
}

// numbered(3, ",") gives "0,1,2", so token i reads as i and the last of n tokens is n - 1. A wrong
// slot therefore shows up by its value.
QString numbered(int n, const QString& sep)
{
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << QString::number(i);
    return parts.join(sep);
}

} // namespace

// Qt Test runs each private slot as a test and calls it once per row of the matching _data slot.
// Every test builds its own tokenizer, so no lists or slots carry over.
class tst_clsToken : public QObject
{
    Q_OBJECT
private slots:
    void tokenize_data()
    {
        QTest::addColumn<QString>("delimiters");
        QTest::addColumn<QString>("quotes");
        QTest::addColumn<QString>("comments");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QString>("tail"); // the uncounted slot after the tokens; null: not checked

        const QString reply = QStringLiteral(",\r");
        const QString tab = QStringLiteral("\t");
        QTest::newRow("empty fields give no token") << reply << "" << "" << "A1,,5," << QStringList{"A1", "5"} << QString();
        QTest::newRow("reply frame lines") << reply << "" << "" << "\rGI,R\r12,ab\r" << QStringList{"GI", "R", "12", "ab"} << QString();
        // Quotes make an empty value count as a token, unlike the bare ",," in the first row.
        QTest::newRow("empty quoted value") << tab << "'" << ";" << "KEY\t''\tX" << QStringList{"KEY", "", "X"} << QString();
        QTest::newRow("comment only") << tab << "'" << ";" << ";note" << QStringList{} << "note";
        // When ';' arrives, "val" has not been closed by a delimiter and is discarded. Only KEY
        // counts, and the comment text lands in slot 1.
        QTest::newRow("comment drops pending") << tab << "'" << ";" << "KEY\tval;note" << QStringList{"KEY"} << "note";
        QTest::newRow("empty comment tail") << tab << "'" << ";" << "KEY;" << QStringList{} << "";
        // The opening quote discards the pending "ab". The closing quote ends "cd" without needing
        // a delimiter, and the end of the source ends "ef".
        QTest::newRow("text before quote dropped") << tab << "'" << ";" << "ab'cd'ef" << QStringList{"cd", "ef"} << QString();
        QTest::newRow("unclosed quote keeps comment char") << tab << "'" << ";" << "'a;b" << QStringList{"a;b"} << QString();
        QTest::newRow("delimiter inside quote") << tab << "'" << ";" << "'a\tb'\tc" << QStringList{"a\tb", "c"} << QString();
        // Within quotes a doubled quote stands for one: '''' is an opening quote, a pair giving ',
        // and a closing quote. A bare '' is an empty token.
        QTest::newRow("doubled quote inside a quote") << tab << "'" << ";" << "'O''B'\t''''\t'';x" << QStringList{"O'B", "'", ""} << "x";
        QTest::newRow("any quote closes") << tab << "'\"" << "" << "'x\"y" << QStringList{"x", "y"} << QString();
        // As a delimiter, ';' would give the tokens a and b. As a comment it drops the pending a
        // and leaves b as the tail.
        QTest::newRow("comment wins over delimiter") << ";" << "" << ";" << "a;b" << QStringList{} << "b";
        QTest::newRow("quote wins over delimiter") << "'" << "'" << "" << "a'b'" << QStringList{"b"} << QString();
        QTest::newRow("choice list") << "|" << "" << "" << "Off|On|Auto" << QStringList{"Off", "On", "Auto"} << QString();
        QTest::newRow("case-sensitive") << "x" << "" << "" << "aXbxc" << QStringList{"aXb", "c"} << QString();
    }
    void tokenize()
    {
        QFETCH(QString, delimiters);
        QFETCH(QString, quotes);
        QFETCH(QString, comments);
        QFETCH(QString, source);
        QFETCH(QStringList, tokens);
        QFETCH(QString, tail);

        clsToken t;
        configure(t, delimiters, quotes, comments);
        QVERIFY(t.setSource(source));
        QCOMPARE(t.Source(), source);
        QCOMPARE(tokensOf(t), tokens);
        // The null check separates "not checked" from an expected empty tail: the "KEY;" row
        // passes "", which is empty but not null, so its slot is compared.
        if (!tail.isNull())
            QCOMPARE(t.Tokens(t.TokenCount()), tail);
    }

    void longerEntryNeverMatches()
    {
        // The text does contain ",,", yet neither that entry nor the empty one splits it. The
        // space stays too, as a new tokenizer has no active delimiters of its own.
        clsToken t;
        t.AddDelimiters(QStringLiteral(",,"));
        t.AddDelimiters(QString());
        QVERIFY(t.setSource(QStringLiteral("a,,b c")));
        QCOMPARE(tokensOf(t), QStringList{"a,,b c"});
    }

    void laterLinesLeaveOlderSlots()
    {
        // The second line rewrites slots 0 and 1 and sets the count to 2, while slots 2 to 4 keep
        // c, d and e. Tokens() reads them regardless of the count, so callers must go by
        // TokenCount().
        clsToken t;
        configure(t, QStringLiteral(","), {}, {});
        QVERIFY(t.setSource(QStringLiteral("a,b,c,d,e")));
        QVERIFY(t.setSource(QStringLiteral("x,y")));
        QCOMPARE(t.TokenCount(), 2);
        QCOMPARE(QStringList({t.Tokens(0), t.Tokens(1), t.Tokens(2), t.Tokens(3), t.Tokens(4)}),
                 QStringList({"x", "y", "c", "d", "e"}));
        // An empty line counts nothing and changes no slot.
        QVERIFY(t.setSource(QString()));
        QCOMPARE(t.TokenCount(), 0);
        QCOMPARE(t.Tokens(0), QStringLiteral("x"));
    }

    void storeCapacity_data()
    {
        QTest::addColumn<int>("storeSize");
        QTest::newRow("logger") << int(clsToken::kLoggerStoreSize);
        QTest::newRow("configuration") << int(clsToken::kConfigStoreSize);
    }
    void storeCapacity()
    {
        QFETCH(int, storeSize);
        clsToken t(storeSize);
        configure(t, QStringLiteral(","), {}, QStringLiteral(";"));

        // A full store: every token counted is also readable.
        QVERIFY(t.setSource(numbered(storeSize, ",")));
        QVERIFY(!t.Overflowed());
        QCOMPARE(t.TokenCount(), storeSize);
        QCOMPARE(t.Tokens(storeSize - 1), QString::number(storeSize - 1));
        // Valid indexes end at storeSize - 1; reading one further gives an empty string.
        QCOMPARE(t.Tokens(storeSize), QString());

        // One token too many is reported; what fitted stays.
        QVERIFY(!t.setSource(numbered(storeSize + 1, ",")));
        QVERIFY(t.Overflowed());
        QCOMPARE(t.TokenCount(), storeSize);
        QCOMPARE(t.Tokens(storeSize - 1), QString::number(storeSize - 1));

        // So is a comment tail with no slot left.
        QVERIFY(!t.setSource(numbered(storeSize, ",") + ",;tail"));
        // One number fewer leaves the last slot free for the tail. The comma before ';' matters:
        // without it the last number would still be pending and be dropped. The call also shows
        // that an earlier overflow does not make a later, fitting line fail.
        QVERIFY(t.setSource(numbered(storeSize - 1, ",") + ",;tail"));
        QCOMPARE(t.Tokens(storeSize - 1), QStringLiteral("tail"));
    }

    void directSlotAccess()
    {
        clsToken t;
        // The default store has 51 slots, 0 to 50. Writes outside that range are refused with
        // false, and a negative index reads as empty.
        QVERIFY(t.setTokens(50, QStringLiteral("last")));
        QCOMPARE(t.Tokens(50), QStringLiteral("last"));
        QVERIFY(!t.setTokens(51, QStringLiteral("x")));
        QVERIFY(!t.setTokens(-1, QStringLiteral("x")));
        QCOMPARE(t.Tokens(-1), QString());
        // Sets the count alone: no slot is filled, so slot 0 still reads as empty.
        t.setTokenCount(7);
        QCOMPARE(t.TokenCount(), 7);
        QCOMPARE(t.Tokens(0), QString());
    }

    void characterLists()
    {
        clsToken t;
        // Eleven entries, a to k, go into a list that holds ten. The eleventh, k, is dropped, so
        // "1k2j3" splits only at j.
        for (int i = 0; i < 11; ++i)
            t.AddDelimiters(QString(QChar('a' + i)));
        QCOMPARE(t.Delimiters(9), QStringLiteral("j"));
        QCOMPARE(t.Delimiters(10), QString());
        QVERIFY(t.setSource(QStringLiteral("1k2j3")));
        QCOMPARE(tokensOf(t), QStringList({"1k2", "3"}));

        // Writing an entry leaves the count: an entry beyond it stays inactive.
        t.setComments(2, QStringLiteral("#"));
        QCOMPARE(t.Comments(2), QString());
        // Add places its entry by the count, still 0 here, so ';' goes to index 0 despite the
        // earlier write at index 2.
        t.AddComments(QStringLiteral(";"));
        QCOMPARE(t.Comments(0), QStringLiteral(";"));
        t.setComments(0, QStringLiteral("#"));
        QCOMPARE(t.Comments(0), QStringLiteral("#"));
        t.setStringRanges(10, QStringLiteral("'"));
        QCOMPARE(t.StringRanges(10), QString());

        t.ClearDelimiters();
        QCOMPARE(t.Delimiters(0), QString());
        // If the old entries a to j were still active, both letters would split and only "," would
        // remain.
        QVERIFY(t.setSource(QStringLiteral("a,b")));
        QCOMPARE(tokensOf(t), QStringList{"a,b"});
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include below must stay because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_clsToken)
#include "tst_clsToken.moc"
