// The identity boxes' filter both programs use: paste, select-all and the editing keys work, and what is
// inserted is taken whole (letters upper-cased) or refused whole.
#include "common/forms/IdentityBox.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

// Puts each row's text on the clipboard, sends select-all, paste and editing keys to a line edit
// carrying the filter, and compares the box's text and what the filter's callback was told.
class tst_IdentityBox : public QObject
{
    Q_OBJECT

private slots:
    void pasteAndEditingKeys_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("refused"); // empty: taken
        QTest::newRow("user ID in lower case") << 2 << "OLD" << "k-sato 7" << "K-SATO 7" << QString();
        QTest::newRow("serial number of 20") << 0 << "" << "nv2403150001abcdefgh" << "NV2403150001ABCDEFGH" << QString();
        QTest::newRow("a dot") << 2 << "OLD" << "K.SATO" << "OLD" << "K.SATO";
        // A to Q is 17 letters. The box must still read OLD, so neither a shortened paste nor an
        // emptied box passes.
        QTest::newRow("17 characters, not cut") << 1 << "OLD" << "ABCDEFGHIJKLMNOPQ" << "OLD" << "ABCDEFGHIJKLMNOPQ";
    }

    void pasteAndEditingKeys()
    {
        QFETCH(int, box);
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        QFETCH(QString, refused);
        QLineEdit edit;
        QStringList said;
        // The callback appends to a list, so a refusal told twice fails the comparison below just
        // as one not told at all.
        modMain::UseIdentityFilter(&edit, box, [&said](const QString& text) { said << text; });
        edit.setText(before);
        edit.show();
        QApplication::setActiveWindow(&edit);
        edit.setFocus();
        QGuiApplication::clipboard()->setText(pasted);
        // Selecting all first makes a taken paste replace OLD instead of joining it, and shows
        // that a refused one leaves even selected text alone.
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), after);
        QCOMPARE(said, refused.isEmpty() ? QStringList{} : QStringList{refused});
        // The editing keys still edit.
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QString());
        // Typed letters pass the filter too: ab becomes AB, Home goes before the A, and Delete
        // takes it, leaving B.
        QTest::keyClicks(&edit, QStringLiteral("ab"));
        QTest::keyClick(&edit, Qt::Key_Home);
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.text(), QStringLiteral("B"));
    }
};

QTEST_MAIN(tst_IdentityBox)
#include "tst_IdentityBox.moc"
