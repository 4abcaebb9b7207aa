#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "base/stream.h"
#include "services/voice/eluma_model_bootstrap.h"
#include "services/voice/sherpa_stt.h"

namespace voice {

/// What the companion's voice controller uses of the speech services: the recorder, the recognizer,
/// the synthesizer with its model and voice, and the model bootstrap's status.
class CompanionSpeech {
public:
    virtual ~CompanionSpeech() = default;

    virtual QCoro::Task<bool> hasPermission(bool request) = 0;
    virtual QCoro::Task<bool> startRecorder() = 0;
    /// The turn as a WAV clip, or none.
    virtual std::optional<QByteArray> stopRecorder() = 0;
    virtual void cancelRecorder() = 0;
    /// The gated level of every captured chunk.
    virtual base::Stream<double> levels() = 0;

    virtual QCoro::Task<bool> ensureSttReady() = 0;
    virtual QCoro::Task<SttResult> transcribeWav(QByteArray wav) = 0;

    /// Whether the synthesizer's model folder is ready.
    virtual bool ttsModelReady() const = 0;
    virtual QCoro::Task<bool> loadTts() = 0;
    /// True when audio was played (after playback ended or was stopped).
    virtual QCoro::Task<bool> speakTts(QString text, QString lang, int sid) = 0;
    virtual QCoro::Task<> stopTts() = 0;
    virtual int effectiveElumaSid() const = 0;
    virtual ElumaBootStatus bootStatus() const = 0;
};

}  // namespace voice
