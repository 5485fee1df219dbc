// nivora-sim: a simulated detector on a pseudo-terminal. Prints the device path first, then one report
// line per frame received and per control command; controlled by options and by lines on standard input.
#include "clsControl.h"
#include "clsDetector.h"
#include "clsOutput.h"
#include "clsPty.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Builds the simulated detector and runs it in the Qt event loop. The terminal is opened first,
// the output writes to it, the detector is given both, and the control object is given the
// detector. Options are rewritten as control lines and applied through the detector before the
// device path is reported. The exit code is 1 without a terminal, 2 for a refused option, and
// otherwise that of the event loop.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nivora-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated Nivora detector on a pseudo-terminal. Control lines on standard input: "
        "fault checksum|drop [count], fault none, split <bytes>, silence on|off, baud <bits per second>, "
        "reply <head> <fields>, flash <file>|erased|generated, block <n>|all silent|lost|short|long|bytes <count>|ok "
        "(lost: its next reply only, not for all; bytes: that many, past 512 running on into the next ones), block none, "
        "listing <bytes> [first page], set <code> <value>, get <code>, refuse <head> [count] [nak]|write <n>|none, "
        "off <frames> (frames a power-off leaves unanswered), mute <head>|none (no answer from that frame on), "
        "late <head>|none (its next reply goes out with the next one), "
        "keep <head> [count]|none, busy XC|SZ <n>, "
        "result SZ|S1|S2 <four>|none (S1 also empty: nothing after the head), "
        "detector A|B [after <frames>|at <head>] [gap <frames>] [back <frames>] (the other detector, with another serial number, "
        "station, user and alarm points, takes the cradle behind the same open terminal, at once, once that many "
        "more frames have come, or for the first frame of that head; the gap's frames find the cradle empty; back: the first one returns "
        "the same way once the other has taken that many frames), "
        "quit."));
    parser.addHelpOption();
    const QCommandLineOption fault(QStringLiteral("fault"),
                                   QStringLiteral("Start with a fault: checksum or drop, optionally :count."),
                                   QStringLiteral("kind[:count]"));
    const QCommandLineOption split(QStringLiteral("split"), QStringLiteral("Send replies in pieces of n bytes."),
                                   QStringLiteral("n"));
    const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("Throttle replies to this baud rate."),
                                  QStringLiteral("rate"));
    const QCommandLineOption silence(QStringLiteral("silence"), QStringLiteral("Answer nothing."));
    const QCommandLineOption flash(QStringLiteral("flash"),
                                   QStringLiteral("Serve this 0x80000-byte file as the flash memory."),
                                   QStringLiteral("file"));
    parser.addOptions({fault, split, baud, silence, flash});
    // Ends the program itself on a help request or an unknown option, so neither case gets as far
    // as opening a terminal.
    parser.process(app);

    clsPty pty;
    if (!pty.Open()) {
        std::fprintf(stderr, "nivora-sim: no pseudo-terminal: %s\n", qPrintable(pty.Error()));
        return 1;
    }
    // The output keeps a reference to pty, so pty is declared before it: locals are destroyed in
    // reverse order, and the terminal outlives its user.
    clsOutput output(pty);
    clsDetector detector(pty, output);
    clsControl control(detector);

    // The options are the control lines given up front.
    QStringList startup;
    // The option may be repeated, and each use gives its own line. The colon becomes a space:
    // "drop:3" turns into "fault drop 3", and plain "checksum" into "fault checksum".
    for (const QString& f : parser.values(fault))
        startup << QStringLiteral("fault ") + QString(f).replace(QLatin1Char(':'), QLatin1Char(' '));
    // Unlike the faults, a repeated option counts once here, with its last value. The text is
    // passed on as typed, so a bad number is left for Apply to judge.
    if (parser.isSet(split))
        startup << QStringLiteral("split ") + parser.value(split);
    if (parser.isSet(baud))
        startup << QStringLiteral("baud ") + parser.value(baud);
    if (parser.isSet(silence))
        startup << QStringLiteral("silence on");
    if (parser.isSet(flash))
        startup << QStringLiteral("flash ") + parser.value(flash);
    // Lines run in the order they were added, faults first, and the first refused one ends the
    // program with its reason on standard error.
    for (const QString& line : startup) {
        QString reason;
        if (!detector.Apply(line, &reason)) {
            std::fprintf(stderr, "nivora-sim: %s: %s\n", qPrintable(line), qPrintable(reason));
            return 2;
        }
    }

    // Reported only after the options are in force, so a script that waits for the path before
    // opening the device meets the chosen settings from its first frame.
    Report(pty.SlavePath());
    return app.exec();
}
