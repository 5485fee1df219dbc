// nivora-sample: writes a sample detector for the simulator into a folder: "flash.bin", a memory image with
// three weeks of plausible logs of every kind up to the day before today, and "detector.txt", the control lines
// that give the simulator the settings to match.
#include "modSampleImage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

namespace {

bool WriteWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    std::fprintf(stderr, "nivora-sample: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nivora-sample"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a sample detector for nivora-sim into a folder: flash.bin (the memory image, for --flash) and "
        "detector.txt (its settings, as control lines). The logs lie in the three weeks before the detector's "
        "clock, which is now unless given."));
    parser.addHelpOption();
    const QCommandLineOption now(QStringLiteral("now"), QStringLiteral("The detector's clock (yyyy-MM-ddTHH:mm:ss)."),
                                 QStringLiteral("time"));
    parser.addOption(now);
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the two files go."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    QDateTime clock = QDateTime::currentDateTime();
    if (parser.isSet(now)) {
        clock = QDateTime::fromString(parser.value(now), Qt::ISODate);
        if (!clock.isValid()) {
            std::fprintf(stderr, "nivora-sample: not a time: %s\n", qPrintable(parser.value(now)));
            return 2;
        }
    }
    // Whole seconds: the detector's clock has no finer ones.
    clock = clock.addMSecs(-clock.time().msec());

    const modSampleDetector::Logs logs = modSampleDetector::MakeLogs(clock.date());
    const QByteArray image = modSampleImage::Image(logs);
    if (image.isEmpty()) {
        std::fprintf(stderr, "nivora-sample: the logs do not fit the memory image\n");
        return 1;
    }
    const QDir folder(parser.positionalArguments().constFirst());
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "nivora-sample: cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }
    const QString lines = modSampleImage::ControlLines(logs, clock).join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (!WriteWhole(folder.filePath(QStringLiteral("flash.bin")), image) ||
        !WriteWhole(folder.filePath(QStringLiteral("detector.txt")), lines.toLatin1()))
        return 1;
    return 0;
}
