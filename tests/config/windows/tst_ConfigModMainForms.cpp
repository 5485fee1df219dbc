// The configuration program's helpers for windows: control colours and grid rows.
#include "config/windows/modMainForms.h"
#include "platform/widgets/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace cm = config::modMain;

// Checks that disabling and re-enabling a combo box and a text box switches their palette colours,
// and that a list of values written into a grid row stays inside the grid. The colour test
// compares against the application palette, while the grid test runs once per row of its data
// table on a fresh grid of 3 rows by 7 columns.
class tst_ConfigModMainForms : public QObject
{
    Q_OBJECT

private slots:
    void enableControls()
    {
        const QPalette system = QApplication::palette();
        QComboBox box;
        QLineEdit text;
        cm::EnableComboBox(&box, false);
        cm::EnableTextBox(&text, false);
        for (QWidget* w : {static_cast<QWidget*>(&box), static_cast<QWidget*>(&text)}) {
            QVERIFY(!w->isEnabled());
            // A disabled control takes the palette's Button colour as its background; color()
            // without a group reads the current group, Active by default.
            QCOMPARE(w->palette().color(QPalette::Disabled, QPalette::Base), system.color(QPalette::Button));
            QCOMPARE(w->palette().color(QPalette::Disabled, QPalette::Text),
                     system.color(QPalette::Disabled, QPalette::Text));
        }
        // The same two controls are reused, so a colour left over from the disabled state would
        // fail here.
        cm::EnableComboBox(&box, true);
        cm::EnableTextBox(&text, true);
        for (QWidget* w : {static_cast<QWidget*>(&box), static_cast<QWidget*>(&text)}) {
            QVERIFY(w->isEnabled());
            QCOMPARE(w->palette().color(QPalette::Active, QPalette::Base), system.color(QPalette::Base));
            QCOMPARE(w->palette().color(QPalette::Active, QPalette::Text), system.color(QPalette::Text));
        }
    }

    void setGridRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("start");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("cells"); // row 1, columns 0 to 6 afterwards ("." untouched)
        // Columns 5 and 6 take 1 and 2; 3 and 4 would fall on columns 7 and 8 and are dropped.
        QTest::newRow("clipped at the last column")
            << 1 << 5 << QVariantList{1, 2, 3, 4} << QStringList{".", ".", ".", ".", ".", "1", "2"};
        // The trailing blank must survive, and the boolean reads "True" with a capital.
        QTest::newRow("from column 0, value kinds") << 1 << 0 << QVariantList{QStringLiteral("CO "), 19.5f, true, -101}
                                                    << QStringList{"CO ", "19.5", "True", "-101", ".", ".", "."};
        QTest::newRow("start beyond the grid") << 1 << 7 << QVariantList{1} << QStringList(7, ".");
        QTest::newRow("row outside the grid") << 3 << 0 << QVariantList{1, 2} << QStringList(7, ".");
        QTest::newRow("no values") << 1 << 0 << QVariantList{} << QStringList(7, ".");
    }

    void setGridRow()
    {
        QFETCH(int, row);
        QFETCH(int, start);
        QFETCH(QVariantList, values);
        QFETCH(QStringList, cells);
        platform::Grid grid;
        grid.setRows(3);
        grid.setCols(7);
        // The dots tell an untouched cell from one overwritten with empty text.
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 7; ++c)
                grid.setTextMatrix(r, c, QStringLiteral("."));
        }
        cm::SetGridRow(grid, row, start, values);
        QStringList actual;
        for (int c = 0; c < 7; ++c)
            actual << grid.TextMatrix(1, c);
        QCOMPARE(actual, cells);
        // No data row targets grid rows 0 or 2, so both must keep their dots.
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(grid.TextMatrix(0, c), QStringLiteral("."));
            QCOMPARE(grid.TextMatrix(2, c), QStringLiteral("."));
        }
    }
};

QTEST_MAIN(tst_ConfigModMainForms)
#include "tst_ConfigModMainForms.moc"
