// The table of settable items: every change flag of the model has its entry, every item its entry.
#include "instrument/SettingItems.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>

namespace {

// The names of the change flags the model declares, single and per gas.
QSet<QString> DeclaredFlags()
{
    // The flags are read from the model's header when the test runs, so a newly declared one is
    // noticed without a list kept here. The source tree must therefore be present; if the file
    // can't be opened, the empty set fails the count in everyChangeFlagHasAnEntry.
    QFile header(QStringLiteral(NIVORA_SOURCE_DIR "/instrument/clsInstrument.h"));
    if (!header.open(QIODevice::ReadOnly))
        return {};
    // Matches getters by their return type directly before the name. A setter such as
    // setChange_Stel(int, bool) does not match, and since the parameters are not looked at, single
    // and per-gas getters are both found.
    static const QRegularExpression getter(QStringLiteral("\\bbool\\s+(Change_\\w+)\\s*\\("));
    QSet<QString> names;
    for (const auto& m : getter.globalMatch(QString::fromUtf8(header.readAll())))
        names.insert(m.captured(1));
    return names;
}

// A few values that tell the copies apart, each different from a blank object's.
const QList<QPair<QString, std::function<QVariant(const clsInstrument&)>>>& Probes()
{
    using I = clsInstrument;
    // The order here is the order in which copies() collects its names, so the expected lists in
    // copies_data must follow it. Per-gas items are probed at gas 0.
    static const QList<QPair<QString, std::function<QVariant(const I&)>>> probes = {
        {QStringLiteral("RomNumber"), [](const I& i) { return QVariant(i.RomNumber()); }},
        {QStringLiteral("Warning"), [](const I& i) { return QVariant(i.Warning(0)); }},
        {QStringLiteral("GasName"), [](const I& i) { return QVariant(i.GasName(0)); }},
        {QStringLiteral("AutoCalib"), [](const I& i) { return QVariant(i.AutoCalib(0)); }},
        {QStringLiteral("Zero"), [](const I& i) { return QVariant(i.Zero(0)); }},
        {QStringLiteral("Ratio"), [](const I& i) { return QVariant(i.Ratio(0)); }},
        {QStringLiteral("Intervals"), [](const I& i) { return QVariant(i.Intervals()); }},
        {QStringLiteral("BumpTime"), [](const I& i) { return QVariant(i.BumpTime()); }},
        {QStringLiteral("UserPassword2"), [](const I& i) { return QVariant(i.UserPassword2()); }},
    };
    return probes;
}

} // namespace

// Holds the table of SettingItems against the model it describes: the flags declared in the
// clsInstrument header, the copying between two instruments, the raising and lowering of flags,
// and the way single replies are stored. Most slots walk Table() entry by entry and look at the
// values in Parts(); the others look an item up with Of(). A new setting or flag therefore usually
// needs a row in the table and an update of the counts and lists here.
class tst_SettingItems : public QObject
{
    Q_OBJECT

private slots:
    // The two sets must be equal, so it fails both ways: for a flag in the header that no row
    // names, and for a row that names a flag the header does not declare.
    void everyChangeFlagHasAnEntry()
    {
        const QSet<QString> declared = DeclaredFlags();
        QCOMPARE(declared.size(), 35); // 25 single, 10 per gas
        QSet<QString> inTable;
        for (const SettingItems::Entry& e : SettingItems::Table()) {
            for (const SettingItems::Value& v : e.Parts()) {
                // Flag holds one of several alternatives, and get_if gives null for those it does
                // not hold. A value without a flag thus adds no name.
                if (const auto* f = std::get_if<SettingItems::SingleFlag>(&v.Flag))
                    inTable.insert(QString::fromLatin1(f->Name));
                if (const auto* f = std::get_if<SettingItems::GasFlag>(&v.Flag))
                    inTable.insert(QString::fromLatin1(f->Name));
                // The copy of changed items goes by the value's own flag.
                if (v.Copy == SettingItems::Copying::Always)
                    QVERIFY2(v.HasFlag(), v.Name);
            }
        }
        QCOMPARE(inTable, declared);
    }

    // Each row lists the probes expected to reach the target. Ratio and Intervals are in no row
    // although copies() sets and flags both, so the table must leave them out. With changed items
    // alone, AutoCalib drops out too in spite of its raised flag: the table's copying rule decides
    // along with the flag.
    void copies_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<bool>("changedOnly");
        QTest::addColumn<QStringList>("copied");
        const int logger = int(clsInstrument::Variant::Logger);
        const int config = int(clsInstrument::Variant::Config);
        QTest::newRow("configuration, whole")
            << config << false
            << QStringList{"RomNumber", "Warning", "GasName", "AutoCalib", "Zero", "BumpTime", "UserPassword2"};
        QTest::newRow("configuration, changed items")
            << config << true << QStringList{"Warning", "Zero", "BumpTime", "UserPassword2"};
        QTest::newRow("logger, whole") << logger << false
                                       << QStringList{"RomNumber", "Warning", "GasName", "AutoCalib", "Zero"};
        QTest::newRow("logger, changed items") << logger << true << QStringList{"Warning", "Zero"};
    }
    void copies()
    {
        QFETCH(int, program);
        QFETCH(bool, changedOnly);
        QFETCH(QStringList, copied);
        const auto variant = clsInstrument::Variant(program);
        // Source and target are built for the same variant, so they start from equal blanks, and a
        // difference between them comes from the setters below.
        clsInstrument source(variant);
        source.setRomNumber(77);
        source.setWarning(0, 12.0f);
        source.setGasName(0, QStringLiteral("CO"));
        source.setAutoCalib(0, 42.0f);
        source.setZero(0, 5);
        source.setRatio(0, 2.5f);
        source.setIntervals(600);
        source.setBumpTime(3);
        source.setUserPassword2(QStringLiteral("9999"));
        // Raises the flags of values that no setter above touched as well. An item missing from a
        // changed-items copy is then missing because of its table row, not because its flag was
        // down.
        source.SetChangeFlags(true);
        clsInstrument target(variant);
        SettingItems::CopyInstrument(target, source, changedOnly, variant);
        QStringList found;
        for (const auto& [name, read] : Probes()) {
            // Equal readings count as copied. This holds only while each value set above differs
            // from the blank of both variants; a probe whose set value equals the blank would be
            // reported as copied without any copy.
            if (read(target) == read(source))
                found << name;
        }
        QCOMPARE(found, copied);
    }

    // Raising or lowering all flags, and the initial settings, walk the table: each value's flag (of every
    // gas) follows, and the initial settings raise exactly the values marked for them.
    void flagsWalkTheTable()
    {
        clsInstrument in(clsInstrument::Variant::Config);
        in.SetChangeFlags(true);
        QStringList initial;
        for (const SettingItems::Entry& e : SettingItems::Table()) {
            for (const SettingItems::Value& v : e.Parts()) {
                // A per-gas value is checked for each gas, a single one once with index 0. Values
                // without a flag are let through here.
                for (int g = 0; g < (v.PerGas() ? clsInstrument::kGasCount : 1); ++g)
                    QVERIFY2(!v.HasFlag() || v.Flagged(in, g), v.Name);
            }
        }
        in.SetChangeFlags(false);
        for (const SettingItems::Entry& e : SettingItems::Table()) {
            // No test for HasFlag here: Flagged must answer false for a value that has no flag.
            for (const SettingItems::Value& v : e.Parts())
                QVERIFY2(!v.Flagged(in, 0), v.Name);
        }
        // All flags go up first, so FlagInitial has to lower those of the unmarked values as well
        // as leave the marked ones raised. Starting with lowered flags would not show that.
        in.SetChangeFlags(true);
        SettingItems::FlagInitial(in);
        for (const SettingItems::Entry& e : SettingItems::Table()) {
            for (const SettingItems::Value& v : e.Parts()) {
                for (int g = 0; g < (v.PerGas() ? clsInstrument::kGasCount : 1); ++g)
                    QCOMPARE(v.Flagged(in, g), v.Initial);
                // Added outside the gas loop, so a per-gas value such as Alarm appears once and
                // not four times.
                if (v.Initial)
                    initial << QString::fromLatin1(v.Name);
            }
        }
        // Sorted so that the order of rows in the table plays no part; the expected names below
        // must stay in alphabetical order.
        initial.sort();
        QCOMPARE(initial, (QStringList{"Alarm", "AlarmMode", "AlarmO2", "AutoCalib", "CalCheck", "CalLimit",
                                       "DispCalLimit", "DummySerial", "GasEnabled", "Intervals", "LcdBackLight",
                                       "LogOverWrite", "OverScale", "SerialNo", "StationID", "Stel", "Twa",
                                       "UserID", "Warning", "Zero"}));
    }

    // Each value a reply gives alone (an option as one whole number, an identity text, four gas values) has
    // its row, its reading and its flag.
    void replyOptions_data()
    {
        using R = SettingItems::ReadAs;
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("read");
        QTest::addColumn<bool>("bump");
        QTest::addColumn<bool>("perGas");
        // The row's name is also data: replyOptions compares it with the value's Name in the
        // table, so it must be spelt exactly alike. The perGas column follows from the way of
        // reading and can't be given separately.
        const auto row = [](const char* name, SettingItem item, R read, bool bump = false) {
            QTest::newRow(name) << int(item) << int(read) << bump << (read == R::GasValues);
        };
        row("AlarmMode", SettingItem::AlarmMode, R::Decimal);
        row("AlarmO2", SettingItem::AlarmO2, R::Decimal);
        row("CalCheck", SettingItem::CalCheck, R::Decimal);
        row("LogOverWrite", SettingItem::LogOverWrite, R::Decimal);
        row("CalLimit", SettingItem::CalLimit, R::Hex);
        row("Intervals", SettingItem::Intervals, R::Hex);
        row("LcdBackLight", SettingItem::LcdBackLight, R::Hex);
        row("DispCalLimit", SettingItem::DispCalLimit, R::CalLimitSwitch);
        row("AutoZero", SettingItem::AutoZero, R::Switch);
        row("DemandZero", SettingItem::DemandZero, R::Switch);
        row("UserPassword", SettingItem::UserPassword, R::Switch);
        row("BumpFunction", SettingItem::BumpFunction, R::Decimal, true);
        row("BumpCheck", SettingItem::BumpCheck, R::Decimal, true);
        row("BumpLimit", SettingItem::BumpLimit, R::Hex, true);
        row("DispBumpLimit", SettingItem::DispBumpLimit, R::Switch, true);
        row("SerialNo", SettingItem::SerialNo, R::Text);
        row("DummySerial", SettingItem::DummySerial, R::Text);
        row("StationID", SettingItem::StationID, R::Text);
        row("UserID", SettingItem::UserID, R::Text);
        row("Warning", SettingItem::Warning, R::GasValues);
        row("Alarm", SettingItem::Alarm, R::GasValues);
        row("Stel", SettingItem::Stel, R::GasValues);
        row("Twa", SettingItem::Twa, R::GasValues);
        row("AutoCalib", SettingItem::AutoCalib, R::GasValues);
    }
    void replyOptions()
    {
        QFETCH(int, item);
        QFETCH(int, read);
        QFETCH(bool, bump);
        QFETCH(bool, perGas);
        const SettingItems::Entry& e = SettingItems::Of(SettingItem(item));
        // A reply stores into the entry's first value, so an entry with several parts must have
        // the one the reply carries in front. front() needs at least one part.
        const SettingItems::Value& v = e.Parts().front();
        QCOMPARE(int(v.Read), read);
        QCOMPARE(e.Bump, bump);
        QCOMPARE(v.PerGas(), perGas);
        QVERIFY(v.HasFlag());
        QCOMPARE(QString::fromLatin1(v.Name), QString::fromLatin1(QTest::currentDataTag()));
        // What the reply stores goes through the table's setter and lowers the table's flag.
        clsInstrument in;
        // Index 3 is the last gas, so a per-gas value that ignored its index and used gas 0 would
        // be caught. For a single value the same index is passed and must do no harm.
        v.SetFlag(in, true, 3);
        if (read == int(SettingItems::ReadAs::Text)) {
            v.SetText(in, QStringLiteral("ABC"));
            QCOMPARE(v.Text(in), QStringLiteral("ABC"));
        } else if (perGas) {
            v.SetNumber(in, 3, 12.5f);
            QCOMPARE(v.Number(in, 3), 12.5f);
        } else {
            v.SetInt(in, 1);
            // Asks for non-zero rather than for exactly 1, so the test does not demand that the
            // number comes back unaltered.
            QVERIFY(v.Int(in) != 0);
        }
        // Storing the value must leave the flag raised; lowering it is a separate step for the
        // caller, done next.
        QVERIFY(v.Flagged(in, 3));
        v.SetFlag(in, false, 3);
        QVERIFY(!v.Flagged(in, 3));
    }
    // A reply gives an item's first value alone: a way to read set on any other value would never be used.
    void noOtherReplyOption()
    {
        for (const SettingItems::Entry& e : SettingItems::Table()) {
            // Skips the first value, the one replyOptions covers. subspan(1) requires each entry
            // to have at least one part; with exactly one, the loop has nothing to do.
            for (const SettingItems::Value& v : e.Parts().subspan(1))
                QVERIFY2(v.Read == SettingItems::ReadAs::None, v.Name);
        }
    }

    void everyItemHasAnEntry()
    {
        // Relies on the items being numbered without gaps from 0 and on Ratio being the last. An
        // item added after Ratio would not be visited until this bound is moved.
        for (int i = 0; i <= int(SettingItem::Ratio); ++i) {
            const auto item = SettingItem(i);
            QCOMPARE(int(SettingItems::Of(item).Item), i);
        }
        // The logger's password frame is the switch alone; the other is in the table with its text.
        QCOMPARE(SettingItems::Of(SettingItem::UserPassword).Parts().size(), size_t(1));
        QCOMPARE(SettingItems::Of(SettingItem::UserPasswordText).Parts().size(), size_t(2));
    }
};

QTEST_GUILESS_MAIN(tst_SettingItems)
#include "tst_SettingItems.moc"
