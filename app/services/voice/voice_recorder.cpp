/*
 * Collects one listening turn in memory while publishing a loudness level for it. start() waits
 * for permission, empties the buffer, resets the detector and opens the microphone; each chunk
 * then reaches onChunk, which appends the PCM and publishes its gated level. stop() turns the
 * collected bytes into a WAV clip, while cancel() drops them. recording_ ties these together:
 * chunks that arrive while it is false are ignored.
 */
#include "services/voice/voice_recorder.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

#include "services/voice/sherpa_vad.h"

namespace voice {

VoiceRecorder::VoiceRecorder(MicrophoneCapture& capture, SherpaVad& vad) : capture_(capture), vad_(vad) {}

VoiceRecorder::~VoiceRecorder() {
    if (recording_) capture_.cancel();
}

QCoro::Task<bool> VoiceRecorder::hasPermission(bool request) {
    const bool allowed = co_await capture_.hasPermission(request);
    co_return allowed;
}

QCoro::Task<bool> VoiceRecorder::start() {
    if (recording_) co_return true;
    const base::LifetimeGuard guard = lifetime_.guard();
    const bool allowed = co_await capture_.hasPermission(true);
    // The guard is tested first because the recorder may have been destroyed during the wait, and
    // then no member may be touched.
    if (!guard || !allowed) co_return false;
    // Two calls can both pass the first check and wait for permission; the later one must not
    // clear the buffer of the turn now running.
    if (recording_) co_return true;
    buffer_.clear();
    vad_.reset();
    vad_.ensureReady();  // the first recording of a run fetches and creates the detector meanwhile
    if (!capture_.start([this, guard](QByteArray chunk) {
            if (guard) onChunk(chunk);
        }))
        co_return false;
    recording_ = true;
    co_return true;
}

void VoiceRecorder::onChunk(const QByteArray& chunk) {
    if (!recording_) return;
    buffer_.append(chunk);
    levelController_.add(gatedLevel(chunk));
}

std::optional<QByteArray> VoiceRecorder::stop() {
    if (!recording_) return std::nullopt;
    // Cleared before the capture stops, so a chunk delivered while it stops is dropped.
    recording_ = false;
    capture_.stop();
    const QByteArray pcm = std::exchange(buffer_, {});
    if (pcm.isEmpty()) return std::nullopt;
    return wrapWav(pcm);
}

void VoiceRecorder::cancel() {
    const bool wasRecording = std::exchange(recording_, false);
    buffer_.clear();
    if (wasRecording) capture_.cancel();
}

double VoiceRecorder::rmsLevel(QByteArrayView chunk) {
    // An odd last byte is ignored. A steady amplitude of 1638 is about 0.05 of full scale and
    // gives 0.3; from about 5462 up the result is 1.
    const qsizetype n = chunk.size() / 2;
    if (n == 0) return 0.0;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double sample = qFromLittleEndian<qint16>(chunk.data() + 2 * i) / 32768.0;
        sum += sample * sample;
    }
    return std::clamp(std::sqrt(sum / static_cast<double>(n)) * 6.0, 0.0, 1.0);
}

double VoiceRecorder::gate(double level, std::optional<bool> speech) {
    if (!speech) return level;
    // With speech, 0.02 becomes 0, 0.1 is raised to 0.3 and 0.5 stays.
    if (!*speech || level < 0.03) return 0.0;
    return std::max(level, 0.3);
}

double VoiceRecorder::gatedLevel(QByteArrayView chunk) {
    const double level = rmsLevel(chunk);
    return gate(level, vad_.feedPcm16(chunk));
}

QByteArray VoiceRecorder::wrapWav(const QByteArray& pcm) {
    QByteArray out(44, '\0');
    char* h = out.data();
    auto put32 = [h](int at, quint32 value) { qToLittleEndian<quint32>(value, h + at); };
    auto put16 = [h](int at, quint16 value) { qToLittleEndian<quint16>(value, h + at); };
    const auto length = static_cast<quint32>(pcm.size());
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: one second of PCM is 32000 bytes, so 32036
    // here and 32000 in the data field.
    put32(4, length + 36);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, 16000);
    put32(28, 32000);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(40, length);
    out.append(pcm);
    return out;
}

}  // namespace voice
