// The information log both main windows show: lines at the end in their colours, whatever is selected, the
// last one in view.
#include "platform/widgets/InfoLog.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>


class tst_InfoLog : public QObject
{
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line") << QStringLiteral("read") << QStringList{"read"};
        QTest::newRow("CR LF") << QStringLiteral("read\r\nwritten") << QStringList{"read", "written"};
        QTest::newRow("CR") << QStringLiteral("read\rwritten") << QStringList{"read", "written"};
        QTest::newRow("ending in a break") << QStringLiteral("read\r\n") << QStringList{"read", ""};
        QTest::newRow("empty") << QString() << QStringList{""};
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QWidget window;
        QTextEdit* log = platform::InfoLog::Make(&window, QStringLiteral("rtbLog"));
        QCOMPARE(window.findChild<QTextEdit*>(QStringLiteral("rtbLog")), log);
        QVERIFY(log->isReadOnly());
        platform::InfoLog::Append(*log, QStringLiteral("first"), QColor(0, 192, 0));
        // The user selects part of the first line: the next text still goes at the end and replaces nothing.
        QTextCursor selection(log->document());
        selection.setPosition(1);
        selection.setPosition(3, QTextCursor::KeepAnchor);
        log->setTextCursor(selection);
        platform::InfoLog::Append(*log, text, QColor(255, 0, 0));

        QCOMPARE(log->toPlainText(), (QStringList{"first"} + lines).join(u'\n') + u'\n');
        QTextBlock block = log->document()->begin();
        QCOMPARE(block.begin().fragment().charFormat().foreground().color(), QColor(0, 192, 0));
        for (block = block.next(); block.isValid() && !block.text().isEmpty(); block = block.next())
            QCOMPARE(block.begin().fragment().charFormat().foreground().color(), QColor(255, 0, 0));
        QVERIFY(!log->textCursor().hasSelection());
        QCOMPARE(log->textCursor().position(), log->document()->characterCount() - 1);
    }

    // A log longer than its box shows its last line.
    void lastLineInView()
    {
        QWidget window;
        QTextEdit* log = platform::InfoLog::Make(&window, QStringLiteral("rtbLog"));
        log->resize(200, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < 50; ++i)
            platform::InfoLog::Append(*log, QString::number(i), Qt::blue);
        QVERIFY(log->verticalScrollBar()->maximum() > 0);
        QVERIFY(log->verticalScrollBar()->value() > 0);
        QVERIFY(log->viewport()->rect().contains(log->cursorRect()));
        // Scrolled up to read, the next line brings the view back to the end.
        log->verticalScrollBar()->setValue(0);
        platform::InfoLog::Append(*log, QStringLiteral("last"), Qt::blue);
        QVERIFY(log->verticalScrollBar()->value() > 0);
        QVERIFY(log->viewport()->rect().contains(log->cursorRect()));
    }
};

QTEST_MAIN(tst_InfoLog)
#include "tst_InfoLog.moc"
