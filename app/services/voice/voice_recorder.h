#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <optional>

#include "base/lifetime.h"
#include "base/stream.h"
#include "services/voice/microphone_capture.h"

namespace voice {

class SherpaVad;

/// Captures one listening turn: 16 kHz mono s16 PCM kept in memory, a level per chunk (gated by the
/// voice-activity detector) on `pcmLevel`, and the turn as a WAV clip on stop().
class VoiceRecorder {
public:
    VoiceRecorder(MicrophoneCapture& capture, SherpaVad& vad);
    ~VoiceRecorder();

    QCoro::Task<bool> hasPermission(bool request = true);
    /// True when recording runs (also when it already ran), false without permission.
    QCoro::Task<bool> start();
    /// Ends the recording; the WAV clip, or none when nothing was recorded or no recording ran.
    std::optional<QByteArray> stop();
    /// Ends the recording and discards it.
    void cancel();
    bool isRecording() const { return recording_; }

    /// One level 0..1 per captured chunk.
    base::Stream<double> pcmLevel() const { return levelController_.stream(); }

    /// Root mean square of the chunk's samples (each over 32768) times 6, clamped to 0..1.
    static double rmsLevel(QByteArrayView chunk);
    /// The level published for a chunk: ungated without a detector, 0 for non-speech or a level below
    /// 0.03, else at least 0.3.
    double gatedLevel(QByteArrayView chunk);
    /// The level for a chunk of `level` that the detector judged `speech` (none: no detector).
    static double gate(double level, std::optional<bool> speech);
    /// PCM bytes to a WAV clip: 44-byte header, 16 kHz mono 16-bit.
    static QByteArray wrapWav(const QByteArray& pcm);

private:
    void onChunk(const QByteArray& chunk);

    MicrophoneCapture& capture_;
    SherpaVad& vad_;
    QByteArray buffer_;
    bool recording_ = false;
    base::StreamController<double> levelController_;
    base::Lifetime lifetime_;
};

}  // namespace voice
