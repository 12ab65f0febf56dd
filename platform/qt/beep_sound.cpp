#include "platform/qt/beep_sound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QUrl>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace kotopen {
namespace {

constexpr int kSampleRate = 22050;
constexpr double kFrequency = 880;
constexpr double kToneSeconds = 0.120;
constexpr double kAttackSeconds = 0.008;
constexpr double kSilenceSeconds = 0.320;
constexpr double kAmplitude = 0.4;

void Append16(QByteArray& out, quint16 v) {
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 2);
}
void Append32(QByteArray& out, quint32 v) {
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

}  // namespace

BeepSound::BeepSound() = default;
BeepSound::~BeepSound() = default;

QByteArray BeepSound::ToneWav() {
    const int toneSamples = static_cast<int>(kSampleRate * kToneSeconds);
    const int totalSamples = toneSamples + static_cast<int>(kSampleRate * kSilenceSeconds);
    const int attackSamples = static_cast<int>(kSampleRate * kAttackSeconds);
    const quint32 dataBytes = static_cast<quint32>(totalSamples) * 2;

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
    for (int i = 0; i < totalSamples; ++i) {
        double v = 0;
        if (i < toneSamples) {
            const double attack = i < attackSamples ? static_cast<double>(i) / attackSamples : 1.0;
            const double decay = std::cos(0.5 * std::numbers::pi * i / toneSamples);  // falls to 0 at the end
            v = kAmplitude * attack * decay * std::sin(2 * std::numbers::pi * kFrequency * i / kSampleRate);
        }
        Append16(wav, static_cast<quint16>(static_cast<qint16>(std::lround(v * 32767))));
    }
    return wav;
}

void BeepSound::Prepare() {
    m_prepared = true;
    m_hasOutput = !QMediaDevices::audioOutputs().isEmpty();
    if (!m_hasOutput) return;
    m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/kotopen-beep-XXXXXX.wav"));
    if (!m_file->open() || m_file->write(ToneWav()) < 0 || !m_file->flush()) {
        m_hasOutput = false;
        return;
    }
    m_effect = std::make_unique<QSoundEffect>();
    QObject::connect(m_effect.get(), &QSoundEffect::statusChanged, m_effect.get(), [this] {
        if (m_playWhenLoaded && m_effect->status() == QSoundEffect::Ready) {
            m_playWhenLoaded = false;
            m_effect->play();
        }
    });
    m_effect->setSource(QUrl::fromLocalFile(m_file->fileName()));
}

void BeepSound::Play() {
    if (!m_prepared) Prepare();
    if (!m_hasOutput) {
        QApplication::beep();
        return;
    }
    if (m_effect->status() == QSoundEffect::Ready) {
        m_effect->play();
    } else if (m_effect->status() == QSoundEffect::Error) {
        QApplication::beep();
    } else {
        m_playWhenLoaded = true;
    }
}

}  // namespace kotopen
