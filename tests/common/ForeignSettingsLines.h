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
#include <QTemporaryDir>
#include <QTest>

#include <functional>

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
    // A suffix its box refuses is not taken from the file either (SuffixInForce): kept and told, as DEL in a
    // number is, whether or not the user sets another; one with a C0 control is no text, a line not read.
    const QByteArray suffix = kSuffix.toUtf8();
    QTest::newRow("DEL in the suffix") << none << none << suffix << suffix + "\x7F" << none << same << control;
    QTest::newRow("CSI (U+009B) in the suffix")
        << none << none << suffix << suffix + "\xC2\x9B" << none << same << control;
    QTest::newRow("C1 control in the suffix") << none << none << suffix << "\xC2\x85" + suffix << none << same
                                              << control;
    QTest::newRow("C0 control in the suffix") << none << none << suffix << suffix + "\x1B" << none << same << unread;
    QTest::newRow("DEL in the suffix, replaced")
        << none << none << suffix << suffix + "\x7F" << none << QStringLiteral("_neu") << control;
    QTest::newRow("C1 control in the suffix, replaced")
        << none << none << suffix << suffix + "\xC2\x9F" << none << QStringLiteral("_neu") << control;
}

// The suffix a start takes from the file of a row of AddKeptLineRows: the program's own (kSuffix), or the one
// the start set (startSuffix) where the row turned it into bytes its box would refuse.
inline QString SuffixInForce(const QString& startSuffix)
{
    QFETCH(QByteArray, from);
    return from == kSuffix.toUtf8() ? startSuffix : kSuffix;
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

// Where a row of AddTwinRows puts its line of a setting: before every line, so that the program's own line
// overrides it; right after the program's own line; after every line.
enum class TwinAt
{
    First,
    Next,
    Last,
};

// Each setting the program reads, twice: the program's own line (the start the row names: the key, and for
// a gas line the numbers of its gas) and another line of that setting whose values are other. Columns: the
// start of the own line, the other line, and where it goes. A key is a key in any case; the gas numbers are
// numbers however written. The lines written anew for the file's other readers ("IrCOMM Num", "COMM
// Settings", and the configuration program's "Graph Color" and "Data Select") set nothing, so none of them
// is in force.
inline void AddTwinRows(bool dataLocation)
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QByteArray>("twin");
    QTest::addColumn<TwinAt>("at");
    const QByteArray password =
        "Nivora\t" + modMain::ScrambleSetting(modMain::ScrambleSetting(QStringLiteral("Gas-7"))).toUtf8();
    QList<std::pair<QByteArray, QByteArray>> settings{
        {"Execute Count\t", "Execute Count\t90"},
        {"Serial Log File\t", "serial log file\tON"},
        {"Factory Record Suffix\t", "Factory Record Suffix\t_twin"},
        {"Timeout\t", "Timeout\t9"},
        {"Delay\t", "DELAY\t250"},
        {"Retry\t", "Retry\t5"},
        {"Auto Load Mode\t", "Auto Load Mode\tTrue\tTrue"},
        {"Font\t", "Font\t'Twin Sans'\t11\tTrue\tTrue\tTrue"},
        {"Calib. Range\t", "Calib. Range\t11\t22\t33\t44"},
        {"DefaultValue1\t", "DefaultValue1\t60\t10\t2\t10\t0\t1"},
        {"DefaultValue2\t", "DefaultValue2\t0\t100\t0\t1\t0\t1"},
        {"Gas Inst\t2\t", "Gas Inst\t2.0\t'NH3'\tTRUE\tFalse\t1\t'ppm'\t25\t50\t-1\t-1\t1\t100\t50\t50\t255"},
        {"Conv Param\t", "Conv Param\t0.5\tFalse"},
        {"ChgGas\t3\t5\t", "chggas\t3\t5\t'NO2'\tTRUE\tFalse\t1\t'ppm'\t3\t5\t-1\t-1\t0.1\t20\t10"},
        {"CalUnitOnWait\t", "CalUnitOnWait\t61"},
        {"CalSpanOnWait\t", "CalSpanOnWait\t62"},
        {"CalSpanOffWait\t", "CalSpanOffWait\t63"},
        {"Size Values\t", "Size Values\t2\t9000\t7000"},
        {"Prt Width\t", "Prt Width\t3\t4"},
        {"Completely View\t", "Completely View\tFalse"},
        {"Trend Search\t", "Trend Search\t5\t6"},
        {"Nivora\t", password},
    };
    if (dataLocation) {
        settings.append({{"Graph Color\t", "Graph Color\t1\t2\t3\t4\t5\t6\t7"},
                         {"Data Select\t", "Data Select\tTrue\tTrue\tTrue"},
                         {"Completely Read\t", "Completely Read\tTrue"},
                         {"DataLocation\t", "DataLocation\t/srv/twin"}});
    }
    for (const auto& [setting, twin] : settings) {
        const QByteArray key = setting.left(setting.indexOf('\t'));
        QTest::addRow("%s, first line", key.constData()) << setting << twin << TwinAt::First;
        QTest::addRow("%s, next line", key.constData()) << setting << twin << TwinAt::Next;
        QTest::addRow("%s, last line", key.constData()) << setting << twin << TwinAt::Last;
    }
}

// The file with its "Last update" stamp masked: saves a second apart write it alike.
inline QByteArray Unstamped(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines) {
        if (line.startsWith(";      Last update = "))
            line = "(masked)";
    }
    return lines.join('\n');
}

// Starts the program on the settings file in folder and saves it: what the save told.
using StartAndSave = std::function<QString(const QString& folder)>;
using PathOf = std::function<QString(const QString& folder)>;

// The program's own file with the row of AddTwinRows in it: of the two lines of one setting the later is in
// force (its save is that of the file without the earlier line, not that of the file without the later
// one), and the first save keeps the file as it was and tells that it left out a line the program does not
// use; a second save tells nothing more.
inline void CheckLaterLineWins(const QByteArray& own, const PathOf& pathOf, const StartAndSave& startAndSave)
{
    QFETCH(QByteArray, setting);
    QFETCH(QByteArray, twin);
    QFETCH(TwinAt, at);
    const qsizetype start = own.startsWith(setting) ? 0 : own.indexOf("\n" + setting) + 1;
    QVERIFY2(start > 0 || own.startsWith(setting), setting.constData());
    const QByteArray ownLine = own.mid(start, own.indexOf('\n', start) + 1 - start);
    const QByteArray twinLine = twin + "\r\n";
    QVERIFY(!own.contains(twinLine));
    QByteArray withoutOwn = own;
    withoutOwn.remove(start, ownLine.size());
    QByteArray original;
    QByteArray withoutEarlier;
    QByteArray withoutLater;
    switch (at) {
    case TwinAt::First:
        original = twinLine + own;
        withoutEarlier = own;
        withoutLater = twinLine + withoutOwn;
        break;
    case TwinAt::Next:
        original = QByteArray(own).insert(start + ownLine.size(), twinLine);
        withoutEarlier = QByteArray(withoutOwn).insert(start, twinLine);
        withoutLater = own;
        break;
    case TwinAt::Last:
        original = own + twinLine;
        withoutEarlier = withoutOwn + twinLine;
        withoutLater = own;
        break;
    }
    const auto write = [&](const QString& folder, const QByteArray& content) {
        QFile file(pathOf(folder));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    // What a start and a save make of a file without the twin.
    const auto savedFrom = [&](const QByteArray& content) {
        QTemporaryDir dir;
        return write(dir.path(), content) && startAndSave(dir.path()).isEmpty()
                   ? Unstamped(FileContent(pathOf(dir.path())))
                   : QByteArray("(not saved alone)");
    };
    QTemporaryDir dir;
    const QString path = pathOf(dir.path());
    QVERIFY(write(dir.path(), original));
    QCOMPARE(startAndSave(dir.path()), KeptTold(path, {30791}));
    QCOMPARE(FileContent(path + QStringLiteral(".unreadable")), original);
    const QByteArray saved = Unstamped(FileContent(path));
    QCOMPARE(saved, savedFrom(withoutEarlier));
    QVERIFY(saved != savedFrom(withoutLater));
    QCOMPARE(startAndSave(dir.path()), QString());
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".unreadable-2")));
}

} // namespace ForeignSettingsLines
