// Settings files as a program writes them with lines another program saved in its single-byte code page,
// or an editor or a hand left: the rows both programs' start, save and exit are tried with.
#pragma once

#include "common/SettingsFileFormat.h"
#include "messages/Messages.h"
#include "tests/common/ForeignBytes.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTest>

namespace ForeignSettingsLines {

// The values the program's own file is written with: each foreign row turns one of them into other bytes.
inline const QString kPassword = QString::fromUtf8("安全");
inline const QString kLocationName = QString::fromUtf8("データ");
inline const QString kSuffix = QString::fromUtf8("_工場");
inline const QString kGasName = QString::fromUtf8("メタン");

// A data location the file can name whether or not the folder is there.
inline const QString kLocation = QStringLiteral("/srv/") + kLocationName;

// The same texts in Shift-JIS.
inline const QByteArray kLocationShiftJis("\x83\x66\x81\x5B\x83\x5E");
inline const QByteArray kSuffixShiftJis("_\x8D\x48\x8F\xEA");
inline const QByteArray kGasNameShiftJis("\x83\x81\x83\x5E\x83\x93");

// Columns: the UTF-8 bytes of the program's file that become the foreign ones (none: the foreign bytes are
// lines added at the end, copies times), and whether the file as it was must be kept aside (a line the
// program writes back as it was needs no copy). dataLocation: the program keeps its data location in the
// file; the configuration program's file has no such line of its own, so one is added.
inline void AddRows(bool dataLocation)
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("keptAside");
    // Scrambled twice, a kanji password is all single-byte characters: as such it is no UTF-8.
    const QString scrambled = modMain::ScrambleSetting(modMain::ScrambleSetting(kPassword));
    QTest::newRow("password in Latin-1") << scrambled.toUtf8() << scrambled.toLatin1() << 0 << false;
    if (dataLocation)
        QTest::newRow("data location in Shift-JIS") << kLocationName.toUtf8() << kLocationShiftJis << 0 << false;
    else
        QTest::newRow("data location in Shift-JIS")
            << QByteArray() << "DataLocation\t/srv/" + kLocationShiftJis + "\r\n" << 1 << true;
    QTest::newRow("suffix in Shift-JIS") << kSuffix.toUtf8() << kSuffixShiftJis << 0 << true;
    QTest::newRow("comment in Latin-1") << QByteArray() << ForeignBytes::kLatin1Comment + "\r\n" << 1 << true;
    QTest::newRow("gas name in Shift-JIS") << kGasName.toUtf8() << kGasNameShiftJis << 0 << true;
    // Fewer than half of the lines: the file is text, read line by line.
    QTest::newRow("mostly foreign") << QByteArray() << "; " + kGasNameShiftJis + "\r\n" << 39 << true;
}

// The program's file with the row's change made.
inline QByteArray Foreign(const QByteArray& own, const QByteArray& from, const QByteArray& to, int copies)
{
    if (!from.isEmpty()) {
        QByteArray bytes = own;
        return bytes.replace(from, to);
    }
    return own + to.repeated(copies);
}

// The lines of the foreign file the program's own file did not hold.
inline QList<QByteArray> ForeignLines(const QByteArray& own, const QByteArray& foreign)
{
    const QList<QByteArray> ownLines = own.split('\n');
    QList<QByteArray> lines;
    for (const QByteArray& line : foreign.split('\n')) {
        if (!ownLines.contains(line) && !lines.contains(line))
            lines << line;
    }
    return lines;
}

// The program's file without the lines that turned foreign: what the reader takes of the foreign file.
inline QByteArray WithoutForeignLines(const QByteArray& own, const QByteArray& foreign)
{
    const QList<QByteArray> foreignLines = foreign.split('\n');
    QByteArray out;
    for (const QByteArray& line : own.split('\n')) {
        if (foreignLines.contains(line))
            out += line + '\n';
    }
    return out.chopped(1);
}

// The UTF-8 byte-order mark an editor may put at a file's start.
inline const QByteArray kMark("\xEF\xBB\xBF");

// What a save that kept the file as it was tells: where it went, and the sentences (text numbers) saying
// what the save left out.
inline QString KeptTold(const QString& path, const QList<int>& leftOut)
{
    QStringList said;
    for (const int text : leftOut)
        said << modMain::GetMessage(text);
    return modMain::GetMessage(30785,
                               {path, path + QStringLiteral(".unreadable"), said.join(modMain::GetMessage(30793))});
}

// Shapes a save must not lose: marks before the first line, a mark before an unreadable first line, a
// password line beside an unreadable duplicate, lines the program does not use (a key alone among them),
// lines holding DEL or a C1 control. Columns: the marks and the lines put first, the own bytes replaced
// (from empty: none), the lines added at the end, the suffix the user sets before the first save (empty:
// none), and the sentences (text numbers) by which the first save tells what it left out once it kept the
// file as it was (none: nothing is kept; a line the program writes back as it was needs no copy). The
// program's own file is written with kPassword, kSuffix, a "Retry" of 7 and, when the program keeps one
// (dataLocation), kLocation.
inline void AddKeptLineRows(bool dataLocation)
{
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QList<int>>("leftOut");
    const QString scrambled = modMain::ScrambleSetting(modMain::ScrambleSetting(kPassword));
    // Scrambled twice, 安全 holds a C1 control: the program's own password line is read and written alike.
    const QByteArray ownPassword = "Nivora\t" + scrambled.toUtf8() + "\r\n";
    const QByteArray latin1Password = "Nivora\t" + scrambled.toLatin1() + "\r\n";
    const QByteArray garbledPassword("Nivora\t!!!!\r\n");
    const QByteArray ownLocation = dataLocation ? "DataLocation\t" + kLocation.toUtf8() + "\r\n" : QByteArray();
    // Lines the program's own file does not hold, each readable.
    const auto passwordLine = [](const QString& password) {
        return "Nivora\t" + modMain::ScrambleSetting(modMain::ScrambleSetting(password)).toUtf8() + "\r\n";
    };
    const QByteArray asciiPassword = passwordLine(QStringLiteral("Gas-7"));
    const QByteArray kanjiPassword = passwordLine(QString::fromUtf8("点検"));
    const QByteArray location = "DataLocation\t/srv/" + QString::fromUtf8("点検").toUtf8() + "\r\n";
    const QByteArray shiftJisLocation = "DataLocation\t/srv/" + kLocationShiftJis + "\r\n";
    const QByteArray none;
    const QString same;
    const QList<int> nothing;
    // What the save left out: lines that could not be read; readable password lines an unreadable later one
    // overrides, that one saved as it was, or left out too; lines the program does not use; lines holding DEL
    // or a C1 control.
    const QList<int> unread{30788};
    const QList<int> overridden{30789};
    const QList<int> unused{30791};
    const QList<int> control{30792};
    QTest::newRow("mark before the program's file") << kMark << none << none << none << none << same << nothing;
    // An editor that adds a mark to a file that has one: every mark goes before the first line is read.
    for (const int marks : {2, 3}) {
        const QByteArray marked = kMark.repeated(marks);
        // The configuration program keeps no data location: the line is one it does not use.
        QTest::addRow("%d marks, data location first", marks)
            << marked << location << ownLocation << none << none << same << (dataLocation ? nothing : unused);
        QTest::addRow("%d marks, ASCII password first", marks)
            << marked << asciiPassword << ownPassword << none << none << same << nothing;
        QTest::addRow("%d marks, kanji password first", marks)
            << marked << kanjiPassword << ownPassword << none << none << same << nothing;
    }
    QTest::newRow("mark, password in Latin-1 first")
        << kMark << latin1Password << ownPassword << none << none << same << nothing;
    QTest::newRow("mark, garbled password first")
        << kMark << garbledPassword << ownPassword << none << none << same << nothing;
    // The configuration program keeps no data location: the line is one it cannot take.
    QTest::newRow("mark, data location in Shift-JIS first")
        << kMark << shiftJisLocation << ownLocation << none << none << same << (dataLocation ? nothing : unread);
    QTest::newRow("mark, comment in Latin-1 first")
        << kMark << ForeignBytes::kLatin1Comment + "\r\n" << none << none << none << same << unread;
    // As a save that put the line back behind the mark left it: the stray mark goes, the line stays.
    QTest::newRow("mark before a garbled password at the end")
        << none << none << ownPassword << none << kMark + garbledPassword << same << nothing;
    QTest::newRow("password, then a duplicate in Latin-1")
        << none << none << none << none << latin1Password << same << overridden;
    QTest::newRow("password, then a garbled duplicate")
        << none << none << none << none << garbledPassword << same << overridden;
    // An empty password is refused and not saved: the readable line before it is left out with it.
    QTest::newRow("password, then an empty duplicate")
        << none << none << none << none << QByteArray("Nivora\t''\r\n") << same << QList<int>{30788, 30790};
    QTest::newRow("garbled password, password, then a duplicate in Latin-1")
        << none << garbledPassword << none << none << latin1Password << same << QList<int>{30788, 30789};
    QTest::newRow("password in Latin-1, then a readable one")
        << none << latin1Password << none << none << none << same << unread;
    QTest::newRow("password twice") << none << none << none << none << ownPassword << same << nothing;
    QTest::newRow("key the program does not know")
        << none << none << none << none << QByteArray("Station\tA-12\r\n") << same << unused;
    QTest::newRow("gas line without its number")
        << none << none << none << none << QByteArray("Gas Inst\tx\t'NH3'\r\n") << same << unused;
    QTest::newRow("DEL in a number") << none << none << QByteArray("Retry\t7\r\n") << QByteArray("Retry\t7\x7F\r\n")
                                     << none << same << control;
    QTest::newRow("C1 control in a number") << none << none << QByteArray("Retry\t7\r\n")
                                            << QByteArray("Retry\t7\xC2\x85\r\n") << none << same << control;
    QTest::newRow("DEL in a comment") << none << none << none << none << QByteArray("; note\x7F\r\n") << same
                                      << control;
    // A key alone sets nothing, whether the program knows the key or not.
    for (const char* key : {"MyOwnKey", "Retry", "Gas Inst"}) {
        const QByteArray line = QByteArray(key) + "\r\n";
        const QByteArray retry("Retry\t7\r\n");
        QTest::addRow("%s alone, first line", key) << none << line << none << none << none << same << unused;
        QTest::addRow("%s alone, a middle line", key)
            << none << none << retry << retry + line << none << same << unused;
        QTest::addRow("%s alone, last line", key) << none << none << none << none << line << same << unused;
    }
    QTest::newRow("DEL alone") << none << none << none << none << QByteArray("\x7F\r\n") << same
                               << QList<int>{30791, 30792};
    QTest::newRow("DEL in a key") << none << none << none << none << QByteArray("My\x7FKey\tvalue\r\n") << same
                                  << QList<int>{30791, 30792};
    QTest::newRow("C1 control in a known key")
        << none << none << QByteArray("Retry\t7\r\n") << QByteArray("Re\xC2\x9Btry\t7\r\n") << none << same
        << QList<int>{30791, 30792};
    QTest::newRow("DEL in a line that cannot be read")
        << none << none << none << none << QByteArray("Gas Inst\t9\t'N\x7FH3'\r\n") << same << QList<int>{30788, 30792};
    // Read and written back as it is; one the user replaced was read whole and goes without a copy.
    QTest::newRow("DEL in the suffix") << none << none << kSuffix.toUtf8() << kSuffix.toUtf8() + "\x7F" << none
                                       << same << nothing;
    QTest::newRow("DEL in the suffix, replaced")
        << none << none << kSuffix.toUtf8() << kSuffix.toUtf8() + "\x7F" << none << QStringLiteral("_neu") << nothing;
    QTest::newRow("C1 control in the suffix, replaced") << none << none << kSuffix.toUtf8()
                                                        << kSuffix.toUtf8() + "\xC2\x9F" << none
                                                        << QStringLiteral("_neu") << nothing;
}

// The program's own file with the row of AddKeptLineRows applied.
inline QByteArray KeptLineFile(const QByteArray& own)
{
    QFETCH(QByteArray, mark);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, last);
    QByteArray body = own;
    if (!from.isEmpty()) {
        [&] { QVERIFY2(body.contains(from), from.constData()); }();
        body.replace(from, to);
    }
    return mark + first + body + last;
}

// The lines of a file, each without the marks at its start.
inline QList<QByteArray> LinesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines) {
        while (line.startsWith(kMark))
            line.remove(0, kMark.size());
    }
    return lines;
}

inline QByteArray FileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// After a save of the file at path, which held original before the first save: every line of original that
// the program's own file did not hold is in the file (the marks before it aside), or the file as it was lies
// whole beside it under its kept name and the first save told so, saying what it left out (told). A suffix
// line the user replaced is gone and the new one in its place. One mark at the start of the file stays
// there, and there only.
inline void CheckNothingLost(const QString& path, const QByteArray& own, const QByteArray& original, int save,
                             const QString& told)
{
    QFETCH(QString, suffix);
    QFETCH(QList<int>, leftOut);
    const bool keptAside = !leftOut.isEmpty();
    const QString kept = path + QStringLiteral(".unreadable");
    QCOMPARE(told, keptAside && save == 0 ? KeptTold(path, leftOut) : QString());
    QCOMPARE(QFileInfo::exists(kept), keptAside);
    QVERIFY(!QFileInfo::exists(kept + QStringLiteral("-2")));
    if (keptAside)
        QCOMPARE(FileContent(kept), original);
    const QByteArray written = FileContent(path);
    QCOMPARE(written.startsWith(kMark), original.startsWith(kMark));
    QCOMPARE(written.indexOf(kMark, 1), -1);
    const QList<QByteArray> ownLines = own.split('\n');
    const QList<QByteArray> writtenLines = LinesOf(written);
    const QByteArray suffixKey("Factory Record Suffix\t");
    if (!suffix.isEmpty())
        QVERIFY(writtenLines.contains(suffixKey + suffix.toUtf8() + '\r'));
    for (const QByteArray& line : LinesOf(original)) {
        if (!ownLines.contains(line) && (suffix.isEmpty() || !line.startsWith(suffixKey)))
            QVERIFY2(keptAside || writtenLines.contains(line), line.toPercentEncoding(" \t").constData());
    }
}

} // namespace ForeignSettingsLines
