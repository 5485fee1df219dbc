// Settings files as a program writes them with lines another program saved in its single-byte code page:
// the rows both programs' start, save and exit are tried with.
#pragma once

#include "common/SettingsFileFormat.h"
#include "tests/common/ForeignBytes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTest>

namespace ForeignSettingsLines {

// The values the program's own file is written with: each foreign row turns one of them into other bytes.
inline const QString kPassword = QString::fromUtf8("安全");
inline const QString kLocationName = QString::fromUtf8("データ");
inline const QString kSuffix = QString::fromUtf8("_工場");
inline const QString kGasName = QString::fromUtf8("メタン");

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

} // namespace ForeignSettingsLines
