// Short sounds from PCM WAV files, played without waiting through Qt Multimedia; a machine without audio
// output stays silent. Tests put a recording handler in its place.
#pragma once

#include <QString>

#include <functional>

namespace platform {

class Sound
{
public:
    // Takes the path of every sound the program plays instead of playing it.
    using Handler = std::function<void(const QString& path)>;

    // Longest a sound may play before it is stopped.
    static constexpr int kBoundMs = 10000;

    // Starts playing the file and returns at once; the program's event loop plays it. A missing file, a
    // file that is no playable WAV or a machine without audio output plays nothing, silently.
    // False when nothing was started: no such file, or no application to play in. With a handler in
    // place the handler takes every path, and the result is true.
    static bool Play(const QString& path);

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
