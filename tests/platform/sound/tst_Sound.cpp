// Sounds through Qt Multimedia: a file that is there is started and one that is missing refused, the program
// runs on and shows nothing whatever the file holds; a handler takes the paths in place of the playing.
#include "platform/BoundedWait.h"
#include "platform/sound/Sound.h"

#include <QApplication>
#include <QFile>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// A short 16-bit mono PCM WAV of silence, the format the programs ship.
QByteArray SilentWav()
{
    constexpr quint32 rate = 22050;
    const QByteArray samples(2205 * 2, '\0');
    QByteArray wav;
    const auto put16 = [&wav](quint16 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char*>(&v), 2); };
    const auto put32 = [&wav](quint32 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char*>(&v), 4); };
    wav.append("RIFF");
    put32(36 + static_cast<quint32>(samples.size()));
    wav.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav.append("data");
    put32(static_cast<quint32>(samples.size()));
    return wav + samples;
}

// Lets events run (bounded) until every sound the layer made (the application object owns them) has
// ended its loading, well or badly (a file that is no WAV ends without a sample), so that no loader is
// still at work when the program ends.
bool LoadingEnded()
{
    return platform::WaitFor(
        [] {
            for (const QSoundEffect* effect : QCoreApplication::instance()->findChildren<QSoundEffect*>())
                if (effect->status() == QSoundEffect::Loading)
                    return false;
            return true;
        },
        10000);
}

} // namespace

class tst_Sound : public QObject
{
    Q_OBJECT

private slots:
    // A file that is there is started, whatever it holds (one that is no WAV plays nothing); a missing one
    // is refused. Nothing shows, on a machine with or without audio output.
    void playsWhatIsThere_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("PCM WAV") << SilentWav() << true;
        QTest::newRow("no WAV") << QByteArray("not a sound at all") << true;
        QTest::newRow("missing file") << QByteArray() << false;
    }
    void playsWhatIsThere()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("OK.wav"));
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(content), content.size());
        }
        // Twice: the second play reuses what the first one loaded.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(platform::Sound::Play(path), exists);
            QVERIFY(LoadingEnded());
        }
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // A handler takes every path in place of the playing, a missing file too; the one before it comes back
    // when it goes.
    void handlerTakesThePaths()
    {
        QStringList outer;
        QStringList inner;
        {
            platform::ScopedSoundHandler first([&](const QString& p) { outer << p; });
            QVERIFY(platform::Sound::Play(QStringLiteral("/nowhere/OK.wav")));
            {
                platform::ScopedSoundHandler second([&](const QString& p) { inner << p; });
                QVERIFY(platform::Sound::Play(QStringLiteral("/nowhere/NG.wav")));
            }
            QVERIFY(platform::Sound::Play(QStringLiteral("/nowhere/NG.wav")));
        }
        QCOMPARE(outer, (QStringList{QStringLiteral("/nowhere/OK.wav"), QStringLiteral("/nowhere/NG.wav")}));
        QCOMPARE(inner, QStringList{QStringLiteral("/nowhere/NG.wav")});
        // No handler left: the missing file is refused again.
        QVERIFY(!platform::Sound::Play(QStringLiteral("/nowhere/OK.wav")));
    }
};

QTEST_MAIN(tst_Sound)
#include "tst_Sound.moc"
