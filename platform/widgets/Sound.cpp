// Sounds through an external player or the system beep.
#include "platform/widgets/Sound.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <utility>

namespace platform {

namespace {

Sound::Handler& CurrentHandler()
{
    static Sound::Handler handler;
    return handler;
}

// The first player of WAV files the system offers; empty when it has none.
QString Player()
{
    static const QString player = [] {
        for (const char* name : {"pw-play", "paplay", "aplay"}) {
            const QString path = QStandardPaths::findExecutable(QLatin1String(name));
            if (!path.isEmpty())
                return path;
        }
        return QString();
    }();
    return player;
}

} // namespace

void Sound::Play(const QString& path)
{
    if (CurrentHandler()) {
        CurrentHandler()(path);
        return;
    }
    if (!QFileInfo(path).isFile())
        return;
    const QString player = Player();
    if (player.isEmpty()) {
        QApplication::beep();
        return;
    }
    // The player runs on its own; it is stopped after the bound and deleted when it ends.
    auto* process = new QProcess(qApp);
    process->setProgram(player);
    process->setArguments({path});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    QTimer::singleShot(kBoundMs, process, [process] { process->kill(); });
    process->start();
}

Sound::Handler Sound::SetHandler(Handler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}

ScopedSoundHandler::ScopedSoundHandler(Sound::Handler handler) : m_previous(Sound::SetHandler(std::move(handler))) {}

ScopedSoundHandler::~ScopedSoundHandler()
{
    Sound::SetHandler(std::move(m_previous));
}

} // namespace platform
