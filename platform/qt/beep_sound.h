// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The default beep, as desktop programs sound their bell: the sound theme's "bell" event
// through libcanberra, or the program's own short tone where the theme has none. Where
// there is no sound server, the window system's bell.
//
// Every call to the sound server is made on a thread of its own, which connects once
// and then plays each beep as it is asked for: neither the start nor a key waits for it.

#include <QByteArray>
#include <memory>

namespace kotopen {

class BeepSound {
public:
    BeepSound();
    ~BeepSound();  // waits for the sound thread to end
    BeepSound(const BeepSound&) = delete;
    BeepSound& operator=(const BeepSound&) = delete;

    // Connects to the sound server in the background, so the first beep sounds at once.
    void Prepare();
    void Play();

    // The tone as a WAV file: 880 Hz for 120 ms with a soft attack and decay.
    static QByteArray ToneWav();

private:
    struct Player;
    std::unique_ptr<Player> m_player;
};

}  // namespace kotopen
