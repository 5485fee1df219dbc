// Printer list dialog offscreen: list order, preselection, and what OK, Cancel, Esc, Enter and closing give.
#include "logger/print/frmSetPrinter.h"
#include "platform/widgets/PrinterList.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

// Runs frmSetPrinter over a PdfPrinterList filled with invented names, so no installed printer
// matters. Each _data slot supplies the rows for the slot of the same name, which builds a fresh
// list and dialog per row. The current name is set on the list before the dialog is constructed,
// because the preselection is checked straight after construction. Only closing() runs the dialog
// modally; the other tests read its controls without showing it.
class tst_frmSetPrinter : public QObject
{
    Q_OBJECT

private slots:
    void listAndPreselection_data();
    void listAndPreselection();
    void closing_data();
    void closing();
    void fixedEnglishTexts();
};

void tst_frmSetPrinter::listAndPreselection_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("selected");
    QTest::newRow("current in the middle") << QStringList{"Laser", "Ink", "Label"} << "Ink" << 1;
    QTest::newRow("two of that name: the later") << QStringList{"Office", "Lab", "Office", "Desk"} << "Office" << 2;
    // -1 is QComboBox's index for no selection, so OK is also tested with nothing chosen.
    QTest::newRow("current not listed") << QStringList{"Laser", "Ink"} << "Gone" << -1;
    QTest::newRow("no printers") << QStringList{} << "Laser" << -1;
}

void tst_frmSetPrinter::listAndPreselection()
{
    QFETCH(QStringList, names);
    QFETCH(QString, current);
    QFETCH(int, selected);
    QTemporaryDir dir;
    platform::PdfPrinterList printers(dir.path(), names);
    printers.setCurrentDeviceName(current);
    frmSetPrinter dialog(printers, QApplication::font());
    QStringList listed;
    for (int i = 0; i < dialog.cmbList()->count(); ++i)
        listed << dialog.cmbList()->itemText(i);
    // Duplicates must stay: for Office, Lab, Office, Desk all four entries are expected, otherwise
    // entry 2 would no longer be the second Office.
    QCOMPARE(listed, names);
    QCOMPARE(dialog.cmbList()->currentIndex(), selected);
    // A choice only: nothing can be typed.
    QVERIFY(!dialog.cmbList()->isEditable());
    // OK hands back the index of the entry, which is the printer's index in the list.
    dialog.cmdOk()->click();
    QCOMPARE(int(dialog.SelNo()), selected);
}

void tst_frmSetPrinter::closing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("selNo");
    // 2 is "C", picked by closing() after "A" (0) was preselected, so returning the initial entry
    // instead of the picked one would fail.
    QTest::newRow("OK") << "ok" << 2;
    QTest::newRow("Enter") << "enter" << 2;
    QTest::newRow("Cancel") << "cancel" << -1;
    QTest::newRow("Esc") << "esc" << -1;
    QTest::newRow("window closed") << "close" << -1;
}

void tst_frmSetPrinter::closing()
{
    QFETCH(QString, action);
    QFETCH(int, selNo);
    QTemporaryDir dir;
    platform::PdfPrinterList printers(dir.path(), {"A", "B", "C"});
    printers.setCurrentDeviceName(QStringLiteral("A"));
    frmSetPrinter dialog(printers, QApplication::font());
    int result = -2;
    // exec() blocks until the dialog ends, so the action is queued beforehand and fires inside the
    // dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.cmbList()->setCurrentIndex(2);
        dialog.cmbList()->setFocus();
        if (action == QLatin1String("ok"))
            dialog.cmdOk()->click();
        else if (action == QLatin1String("cancel"))
            dialog.cmdCan()->click();
        else if (action == QLatin1String("enter"))
            QTest::keyClick(&dialog, Qt::Key_Return);
        else if (action == QLatin1String("esc"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        // A dialog still open here would hang the test.
        if (dialog.isVisible())
            dialog.done(99);
    });
    result = dialog.exec();
    // 99 comes only from the fallback done(99), so it means the action left the dialog open;
    // QDialog's own codes are 0 and 1.
    QVERIFY(result != 99);
    QCOMPARE(int(dialog.SelNo()), selNo);
}

// The dialog is never shown here, so texts and geometry must already be set by construction.
// geometry() is relative to a control's parent, so the bounds check presumes direct children of
// the dialog.
void tst_frmSetPrinter::fixedEnglishTexts()
{
    QTemporaryDir dir;
    platform::PdfPrinterList printers(dir.path(), {"PDF"});
    frmSetPrinter dialog(printers, QApplication::font());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Printer List"));
    QCOMPARE(dialog.lblTitle()->text(), QStringLiteral("Printer"));
    QCOMPARE(dialog.cmdOk()->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.cmdCan()->text(), QStringLiteral("Cancel"));
    // QDialog passes Return to its default button, which the "Enter" row of closing() relies on.
    QVERIFY(dialog.cmdOk()->isDefault());
    // Every control lies inside the window.
    for (QWidget* w : {static_cast<QWidget*>(dialog.lblTitle()), static_cast<QWidget*>(dialog.cmbList()),
                       static_cast<QWidget*>(dialog.cmdOk()), static_cast<QWidget*>(dialog.cmdCan())})
        QVERIFY2(dialog.rect().contains(w->geometry()), qPrintable(w->objectName()));
}

// QTEST_MAIN creates the QApplication that widgets need; the .moc include follows because the
// Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(tst_frmSetPrinter)
#include "tst_frmSetPrinter.moc"
