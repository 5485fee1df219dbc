// The gas selection dialog by its own layout: button layouts by the number of offered gases, and what OK and
// Cancel hand back.
#include "common/forms/frmHelpers.h"
#include "common/GasTable.h"
#include "config/core/StringTable.h"
#include "config/windows/frmGasSelBase.h"
#include "instrument/modGasCommon.h"
#include "platform/StringTable.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Builds the gas selection dialog over small made-up gas tables and reads it from outside:
// captions, button geometry, and the state left after a click. Qt Test runs each test once per row
// of its _data function, and QFETCH picks up that row's columns by name. TableOffering supplies a
// table whose channel 2 has the wanted number of gases, so a test has to select channel 2 before
// it looks at buttons. The tests share one global state, the platform language, which is set to
// English at the start and has to be English again when a test ends.
class tst_frmGasSelBase : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. The layouts test expects the English title without setting
    // a language itself, so it depends on this.
    void initTestCase()
    {
        config::UseStringTables();
        platform::SetLanguage(platform::Language::English);
    }
    void captions_data();
    void captions();
    void layouts_data();
    void layouts();
    void okAndCancel_data();
    void okAndCancel();
};

namespace {

// Channel 2 offers the first `offered` alternatives (index 8 counts too, but is never shown).
GasTable TableOffering(int offered)
{
    GasTable table;
    // The second condition keeps the index inside the table, however large a count a row asks for.
    for (int k = 0; k < offered && k < GasTable::kAlternatives; ++k) {
        GasTableRow& row = table.Row(2, k);
        row.Enabled = true;
        row.Name = QStringLiteral("G%1").arg(k);
        row.Unit = QStringLiteral("ppm");
        // Name and full scale both change with k, so no two gases share a caption: k = 0 gives G0
        // with 100, k = 2 gives G2 with 300. A button that shows the wrong row therefore fails the
        // text comparison.
        row.FullScale = 100.0f * float(k + 1);
        row.Points = 0;
    }
    return table;
}

} // namespace

void tst_frmGasSelBase::captions_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("English") << false << "Gas Select" << "Select List" << "Cancel";
    QTest::newRow("Japanese") << true << QStringLiteral("ｶﾞｽ選択") << QStringLiteral("選択ﾘｽﾄ") << QStringLiteral("ｷｬﾝｾﾙ");
}

// The window's captions in the user's language.
void tst_frmGasSelBase::captions()
{
    QFETCH(bool, japanese);
    QFETCH(QString, title);
    QFETCH(QString, frame);
    QFETCH(QString, cancel);
    // The language has to be set before the dialog is constructed, because the captions are read
    // from a dialog built under it.
    platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
    const GasTable table = TableOffering(3);
    config::frmGasSelBase dialog(table, QApplication::font());
    // Goes back to English before the first comparison. A failing QCOMPARE returns from the test
    // at once, and would otherwise leave Japanese set for the tests that follow.
    platform::SetLanguage(platform::Language::English);
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(dialog.findChild<QGroupBox*>()->title(), frame);
    QStringList buttons;
    // findChildren lists children in the order they were added to their parent, so the comparison
    // below also fixes that OK comes before Cancel. The tests that use buttons[0] and buttons[1]
    // rely on that order.
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        buttons << button->text();
    QCOMPARE(buttons, (QStringList{QStringLiteral("OK"), cancel}));
}

void tst_frmGasSelBase::layouts_data()
{
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // An empty channel still reports one row, but no columns. The loop in layouts() must skip a
    // hidden option before it divides by the column count.
    QTest::newRow("none") << 0 << 0 << 1 << 0;
    QTest::newRow("three") << 3 << 3 << 1 << 3;
    // Five gases fill the first row with options 0 to 2 and leave options 3 and 4 for the second.
    QTest::newRow("five") << 5 << 5 << 2 << 3;
    QTest::newRow("six") << 6 << 6 << 2 << 3;
    QTest::newRow("eight") << 8 << 8 << 2 << 4;
    QTest::newRow("nine: the ninth is never offered") << 9 << 8 << 2 << 4;
}

void tst_frmGasSelBase::layouts()
{
    QFETCH(int, offered);
    QFETCH(int, shown);
    QFETCH(int, rows);
    QFETCH(int, columns);
    const GasTable table = TableOffering(offered);
    config::frmGasSelBase dialog(table, QApplication::font());
    // Selects the channel that TableOffering filled. It comes before show(), so the geometry read
    // later belongs to that channel's arrangement.
    dialog.setGasNo(2);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Gas Select"));
    QCOMPARE(dialog.ButtonRows(), rows);
    QCOMPARE(dialog.ButtonColumns(), columns);
    int visible = 0;
    for (int k = 0; k < config::frmGasSelBase::kOptions; ++k) {
        QRadioButton* option = dialog.OptionButton(k);
        // isHidden() asks about the button's own state, not whether its parents are on screen.
        if (option->isHidden())
            continue;
        ++visible;
        const GasTableRow& row = table.Row(2, k);
        QCOMPARE(option->text(), modGasCommon::GasCaptionOf(row.Name, row.Unit, row.FullScale, row.Points));
        // Row r, column c of the arrangement: same column same left, second row lower.
        const int c = k % columns;
        // With six gases in three columns, option 4 gives c = 1 and r = 1, so it is compared with
        // option 1 directly above it.
        const int r = k / columns;
        QCOMPARE(option->x(), dialog.OptionButton(c)->x());
        if (r == 1)
            QVERIFY(option->y() > dialog.OptionButton(c)->y() + option->height() / 2);
        const QWidget* frame = option->parentWidget();
        QVERIFY(option->geometry().right() <= frame->width());
        // Inside the frame, clear of its caption; rows a third of the frame apart; a single row in the middle
        // third, not at the top of an empty frame.
        QVERIFY2(option->y() >= frame->fontMetrics().height() + 2, qPrintable(QString::number(option->y())));
        QVERIFY(option->geometry().bottom() <= frame->height() - 4);
        // The pixel of slack takes up rounding: in a frame 100 pixels high, the rows may be 32 to
        // 34 pixels apart.
        if (r == 1)
            QVERIFY(qAbs(option->y() - dialog.OptionButton(c)->y() - frame->height() / 3) <= 1);
        if (rows == 1) {
            // In a frame 90 pixels high, the button's centre has to lie between 30 and 60, both
            // excluded.
            const int middle = option->y() + option->height() / 2;
            QVERIFY(middle > frame->height() / 3 && middle < frame->height() * 2 / 3);
        }
    }
    QCOMPARE(visible, shown);

    // OK and Cancel side by side below the frame; the window never under 3000 x 2500 twips.
    const auto buttons = dialog.findChildren<QPushButton*>();
    // Checked before the list is indexed below.
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons[0]->y(), buttons[1]->y());
    QVERIFY(buttons[0]->x() < buttons[1]->x());
    // The frame and the buttons keep off the window's edges, the buttons below the frame.
    const QWidget* frame = dialog.OptionButton(0)->parentWidget();
    // QRect::right() is x + width - 1, so width - 5 leaves four free pixels, the same as on the
    // left. In a dialog 200 wide, the last frame pixel may be 195, which leaves 196 to 199.
    QVERIFY(frame->x() >= 4 && frame->y() >= 4 && frame->geometry().right() <= dialog.width() - 5);
    QVERIFY(buttons[0]->y() > frame->geometry().bottom());
    QVERIFY(buttons[0]->x() >= 4 && buttons[1]->geometry().right() <= dialog.width() - 5);
    QVERIFY(buttons[0]->geometry().bottom() <= dialog.height() - 3);
    int width = 0;
    int height = 0;
    modMain::GetClientSizeTwips(&dialog, width, height);
    // The size is a whole number of pixels turned into twips, so it may fall short by up to one
    // pixel. At 15 twips a pixel, 2985 still passes.
    QVERIFY(width >= 3000 - platform::TwipsPerPixelX());
    QVERIFY(height >= 2500 - platform::TwipsPerPixelY());
}

void tst_frmGasSelBase::okAndCancel_data()
{
    QTest::addColumn<int>("choice"); // -1: none
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("selNum");
    QTest::addColumn<int>("chosen"); // -1: no change
    QTest::newRow("OK without a choice") << -1 << true << -1 << -1;
    QTest::newRow("OK with a choice") << 2 << true << 2 << 2;
    // The two results differ here: SelNum keeps the clicked option after Cancel, while
    // ChosenAlternative reports no change.
    QTest::newRow("Cancel after a choice") << 1 << false << 1 << -1;
    QTest::newRow("Cancel") << -1 << false << -1 << -1;
}

void tst_frmGasSelBase::okAndCancel()
{
    QFETCH(int, choice);
    QFETCH(bool, ok);
    QFETCH(int, selNum);
    QFETCH(int, chosen);
    const GasTable table = TableOffering(3);
    config::frmGasSelBase dialog(table, QApplication::font());
    // Pins the state before any click, so the rows that expect -1 are known to start from it.
    QCOMPARE(dialog.SelNum(), -1);
    QVERIFY(!dialog.Flags());
    dialog.setGasNo(2);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Clicks near the left edge at mid height, where the round indicator sits. The rest of a radio
    // button's rectangle need not react to a click.
    if (choice >= 0)
        QTest::mouseClick(dialog.OptionButton(choice), Qt::LeftButton, {}, QPoint(6, dialog.OptionButton(choice)->height() / 2));
    const auto buttons = dialog.findChildren<QPushButton*>();
    QTest::mouseClick(ok ? buttons[0] : buttons[1], Qt::LeftButton);
    // Either button closes the window, but the dialog object lives on the stack, so its results
    // can still be read.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Flags(), ok);
    QCOMPARE(dialog.SelNum(), selNum);
    // An empty optional becomes -1, the table's mark for no change.
    QCOMPARE(dialog.ChosenAlternative().value_or(-1), chosen);
}

// Sets up an application object with widget support, which the dialog and QApplication::font()
// need.
QTEST_MAIN(tst_frmGasSelBase)
#include "tst_frmGasSelBase.moc"
