// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/beep_sound.h"

#include <canberra.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryFile>
#include <QtEndian>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <thread>

#include "platform/core/opened_library.h"

namespace kotopen {
namespace {

constexpr int kSampleRate = 22050;
constexpr double kFrequency = 880;
constexpr double kToneSeconds = 0.120;
constexpr double kAttackSeconds = 0.008;
constexpr double kAmplitude = 0.4;

constexpr char kBellEvent[] = "bell";
constexpr char kToneEvent[] = "kotopen-refusal-tone";
// Without it, every play decodes the sound again and streams it instead of playing
// what was stored on the server.
constexpr char kKeepOnServer[] = "permanent";

void Append16(QByteArray& out, quint16 v) {
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 2);
}
void Append32(QByteArray& out, quint32 v) {
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

// libcanberra, opened by the sound thread rather than linked: linked, it and the libraries
// it needs would be loaded and relocated before the first window.
struct Canberra {
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_open) open = nullptr;
    decltype(&ca_context_cache) cache = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;

    // Null where the library or one of its functions is missing. Opened once and kept:
    // the sound server's driver it loads stays loaded anyway.
    static const Canberra* Open() {
        static const Canberra* const opened = []() -> const Canberra* {
            void* library = OpenLibrary("libcanberra.so.0");
            if (library == nullptr) return nullptr;
            static Canberra c;
            const bool found = BindFunction(library, "ca_context_create", c.create) &&
                               BindFunction(library, "ca_context_change_props", c.changeProps) &&
                               BindFunction(library, "ca_context_open", c.open) &&
                               BindFunction(library, "ca_context_cache", c.cache) &&
                               BindFunction(library, "ca_context_play", c.play) &&
                               BindFunction(library, "ca_context_destroy", c.destroy);
            return found ? &c : nullptr;
        }();
        return opened;
    }
};

}  // namespace

// The sound thread: it connects, has the sound stored on the server, then plays one
// sound for each wake-up with beeps asked for (beeps asked for at the same moment
// sound as one).
struct BeepSound::Player {
    enum class State { Connecting, Ready, Unavailable };

    std::mutex mutex;
    std::condition_variable wake;
    int asked = 0;
    bool stopping = false;
    std::atomic<State> state{State::Connecting};
    std::thread thread{[this] { Run(); }};  // last, so it starts with everything above made

    ~Player() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        thread.join();
    }

    void Ask() {
        {
            const std::lock_guard lock(mutex);
            ++asked;
        }
        wake.notify_one();
    }

    // Waits for beeps to be asked for; false once the sound is to end.
    bool WaitForBeep() {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || asked > 0; });
        asked = 0;
        return !stopping;
    }

    void Run() {
        const Canberra* ca = Canberra::Open();
        ca_context* context = nullptr;
        if (ca == nullptr || ca->create(&context) != CA_SUCCESS) {
            state = State::Unavailable;
            return;
        }
        ca->changeProps(context, CA_PROP_APPLICATION_NAME, "Kotopen", CA_PROP_APPLICATION_ID, "kotopen", nullptr);
        if (ca->open(context) != CA_SUCCESS) {
            ca->destroy(context);
            state = State::Unavailable;
            return;
        }
        QTemporaryFile toneFile(QDir::tempPath() + QStringLiteral("/kotopen-beep-XXXXXX.wav"));
        bool useTone = ca->cache(context, CA_PROP_EVENT_ID, kBellEvent, nullptr) == CA_ERROR_NOTFOUND;
        if (useTone) CacheTone(*ca, context, toneFile);
        state = State::Ready;
        while (WaitForBeep()) {
            if (!useTone && ca->play(context, 0, CA_PROP_EVENT_ID, kBellEvent, CA_PROP_CANBERRA_CACHE_CONTROL,
                                     kKeepOnServer, nullptr) == CA_ERROR_NOTFOUND) {
                useTone = true;
                CacheTone(*ca, context, toneFile);
            }
            if (useTone && toneFile.isOpen())
                ca->play(context, 0, CA_PROP_EVENT_ID, kToneEvent, CA_PROP_MEDIA_FILENAME,
                         toneFile.fileName().toLocal8Bit().constData(), CA_PROP_CANBERRA_CACHE_CONTROL, kKeepOnServer,
                         nullptr);
        }
        ca->destroy(context);
    }

    static void CacheTone(const Canberra& ca, ca_context* context, QTemporaryFile& file) {
        if (!file.open() || file.write(ToneWav()) < 0 || !file.flush()) {
            file.close();
            return;
        }
        ca.cache(context, CA_PROP_EVENT_ID, kToneEvent, CA_PROP_MEDIA_FILENAME,
                 file.fileName().toLocal8Bit().constData(), nullptr);
    }
};

BeepSound::BeepSound() = default;
BeepSound::~BeepSound() = default;

QByteArray BeepSound::ToneWav() {
    const int toneSamples = static_cast<int>(kSampleRate * kToneSeconds);
    const int attackSamples = static_cast<int>(kSampleRate * kAttackSeconds);
    const quint32 dataBytes = static_cast<quint32>(toneSamples) * 2;

    QByteArray wav("RIFF");
    Append32(wav, 36 + dataBytes);
    wav.append("WAVEfmt ");
    Append32(wav, 16);
    Append16(wav, 1);  // PCM
    Append16(wav, 1);  // mono
    Append32(wav, kSampleRate);
    Append32(wav, kSampleRate * 2);
    Append16(wav, 2);
    Append16(wav, 16);
    wav.append("data");
    Append32(wav, dataBytes);
    for (int i = 0; i < toneSamples; ++i) {
        const double attack = i < attackSamples ? static_cast<double>(i) / attackSamples : 1.0;
        const double decay = std::cos(0.5 * std::numbers::pi * i / toneSamples);  // falls to 0 at the end
        const double v = kAmplitude * attack * decay * std::sin(2 * std::numbers::pi * kFrequency * i / kSampleRate);
        Append16(wav, static_cast<quint16>(static_cast<qint16>(std::lround(v * 32767))));
    }
    return wav;
}

void BeepSound::Prepare() {
    if (!m_player) m_player = std::make_unique<Player>();
}

void BeepSound::Play() {
    Prepare();
    // No sound server: the window system's bell, silent on many desktops.
    if (m_player->state == Player::State::Unavailable) {
        QApplication::beep();
    } else {
        m_player->Ask();
    }
}

}  // namespace kotopen
