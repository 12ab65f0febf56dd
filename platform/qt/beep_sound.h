#pragma once
// The default beep, audible on a desktop: a short soft tone through the sound server,
// or the window system's bell where there is no audio output.

#include <QByteArray>
#include <memory>

class QSoundEffect;
class QTemporaryFile;

namespace kotopen {

class BeepSound {
public:
    BeepSound();
    ~BeepSound();
    BeepSound(const BeepSound&) = delete;
    BeepSound& operator=(const BeepSound&) = delete;

    void Play();

    // The tone as a WAV file: 880 Hz for 120 ms with a soft attack and decay, then
    // silence, since Qt 6.4 cuts off the end of what it plays.
    static QByteArray ToneWav();

private:
    void Prepare();

    bool m_prepared = false;
    bool m_hasOutput = false;
    bool m_playWhenLoaded = false;
    std::unique_ptr<QTemporaryFile> m_file;
    std::unique_ptr<QSoundEffect> m_effect;
};

}  // namespace kotopen
