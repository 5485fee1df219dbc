// Sounds through Qt Multimedia: one effect a file, loaded once and kept while the program runs.
#include "platform/sound/Sound.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace platform {

namespace {

Sound::Handler& CurrentHandler()
{
    static Sound::Handler handler;
    return handler;
}

// The effect of a file, made at its first play. An effect must outlive its playing, so the application
// object owns it; a machine without audio output leaves it silent.
QSoundEffect* EffectOf(const QString& path)
{
    static QHash<QString, QPointer<QSoundEffect>> effects;
    QPointer<QSoundEffect>& effect = effects[path];
    if (!effect) {
        auto* e = new QSoundEffect(QCoreApplication::instance());
        // A playing longer than the bound is cut short; each play starts the bound anew.
        auto* bound = new QTimer(e);
        bound->setSingleShot(true);
        bound->setInterval(Sound::kBoundMs);
        QObject::connect(bound, &QTimer::timeout, e, &QSoundEffect::stop);
        QObject::connect(e, &QSoundEffect::playingChanged, bound, [e, bound] {
            if (e->isPlaying())
                bound->start();
            else
                bound->stop();
        });
        e->setSource(QUrl::fromLocalFile(path));
        effect = e;
    }
    return effect;
}

} // namespace

bool Sound::Play(const QString& path)
{
    if (CurrentHandler()) {
        CurrentHandler()(path);
        return true;
    }
    // Without an application object there is no event loop to play in.
    if (!QCoreApplication::instance() || !QFileInfo(path).isFile())
        return false;
    // A file still loading plays once it is loaded; one that cannot be decoded stays silent.
    EffectOf(QFileInfo(path).absoluteFilePath())->play();
    return true;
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
