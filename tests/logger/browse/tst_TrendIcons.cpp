// The trend search's pointer pictures.
#include "logger/browse/TrendIcons.h"

#include <QTest>

// Checks that four picture names each yield a 32 by 32 pixmap, that an unknown name yields a null
// one, and that two of the pictures differ in content.
class tst_TrendIcons : public QObject
{
    Q_OBJECT

private slots:
    void icons()
    {
        for (const char* name : {"Interval0", "Alarm0", "IntervalG", "AlarmG"}) {
            const QPixmap picture = TrendIcons::Picture(QString::fromLatin1(name));
            QCOMPARE(picture.size(), QSize(32, 32));
        }
        QVERIFY(TrendIcons::Picture(QStringLiteral("Other")).isNull());
        QVERIFY(TrendIcons::Picture(QStringLiteral("Alarm0")).toImage() !=
                TrendIcons::Picture(QStringLiteral("Interval0")).toImage());
    }
};

// Pixmaps need a GUI application object, which the guiless main does not create.
QTEST_MAIN(tst_TrendIcons)
#include "tst_TrendIcons.moc"
