// The passwords a user may set in either program, and entering them into a password box as a user does.
#pragma once

#include <QByteArray>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

// A "password" column: ASCII, kana, common kanji words (most of them scramble twice into C1 controls) and,
// as a null text, the longest the box takes (LongestPassword).
inline void AddPasswordRows()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("ASCII") << QStringLiteral("Secret 12;'");
    QTest::newRow("hiragana") << QStringLiteral("あんぜん");
    QTest::newRow("katakana") << QStringLiteral("パスワード");
    for (const char* word : {"安全", "中央", "大阪", "工場", "東京", "佐藤", "田中", "一"})
        QTest::newRow(word) << QString::fromUtf8(word);
    QTest::newRow("the longest the box takes") << QString();
}

// The row's password; for the null one, as long as the box takes, of every kind of character above.
inline QString PasswordFor(const QString& row, const QLineEdit& box)
{
    if (!row.isNull())
        return row;
    const QString kinds = QStringLiteral("安全中央大阪工場東京佐藤田中一あんぜんパスワードSecret 12;'");
    QString longest;
    while (longest.size() < box.maxLength())
        longest += kinds;
    longest.truncate(box.maxLength());
    return longest;
}

// Key by key for a short text (a key that gives a character outside ASCII, as a Japanese keyboard's kana
// input does, sends it as its text); a long one is pasted with Ctrl+V.
inline void EnterText(QLineEdit* box, const QString& text)
{
    if (text.size() > 64) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(box, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The password line of the settings file at path, as written.
inline QByteArray PasswordLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(no file)";
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Nivora\t"))
            return line;
    }
    return "(no password line)";
}
