// Short sounds from WAV files, played without waiting: a bounded external player when the system has
// one, else the system beep. Tests put a recording handler in its place.
#pragma once

#include <QString>

#include <functional>

namespace platform {

class Sound
{
public:
    // Takes the path of every sound the program plays instead of playing it.
    using Handler = std::function<void(const QString& path)>;

    // Longest a sound may play before its player is stopped.
    static constexpr int kBoundMs = 10000;

    // Starts playing the file and returns at once. A missing file plays nothing; a file no player can
    // play is the player's to refuse, silently.
    static void Play(const QString& path);

    // Replaces the playing by a handler (an empty handler brings it back); returns the previous one.
    static Handler SetHandler(Handler handler);
};

// Installs a handler for the lifetime of the object and restores the previous one afterwards.
class ScopedSoundHandler
{
public:
    explicit ScopedSoundHandler(Sound::Handler handler);
    ~ScopedSoundHandler();
    ScopedSoundHandler(const ScopedSoundHandler&) = delete;
    ScopedSoundHandler& operator=(const ScopedSoundHandler&) = delete;

private:
    Sound::Handler m_previous;
};

} // namespace platform
