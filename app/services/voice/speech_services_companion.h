/*
 * Adapts the CompanionSpeech interface to the shared speech services. Recording calls go to a
 * recorder owned by this object, while recognition, model state and synthesis are passed on to the
 * services of the whole process.
 */
#pragma once

#include <memory>

#include "services/voice/companion_speech.h"
#include "services/voice/speech_services.h"

namespace voice {

/// The companion's speech over the process's speech services, with a recorder of its own.
class SpeechServicesCompanion final : public CompanionSpeech {
public:
    // `services` is kept by reference, so it must outlive this object.
    explicit SpeechServicesCompanion(SpeechServices& services);

    QCoro::Task<bool> hasPermission(bool request) override { return recorder_->hasPermission(request); }
    QCoro::Task<bool> startRecorder() override { return recorder_->start(); }
    std::optional<QByteArray> stopRecorder() override { return recorder_->stop(); }
    void cancelRecorder() override { recorder_->cancel(); }
    base::Stream<double> levels() override { return recorder_->pcmLevel(); }
    QCoro::Task<bool> ensureSttReady() override { return services_.stt().ensureReady(); }
    QCoro::Task<SttResult> transcribeWav(QByteArray wav) override { return services_.stt().transcribeWav(std::move(wav)); }
    // Tells only that the model files are ready; the synthesizer itself is loaded by loadTts().
    bool ttsModelReady() const override { return services_.models().ready(); }
    QCoro::Task<bool> loadTts() override;
    QCoro::Task<bool> speakTts(QString text, QString lang, int sid) override {
        return services_.tts().speak(std::move(text), std::move(lang), sid);
    }
    QCoro::Task<> stopTts() override { return services_.tts().stop(); }
    int effectiveElumaSid() const override { return services_.settings().effectiveElumaSid(); }
    // A copy of the status at the moment of the call; it does not follow later changes.
    ElumaBootStatus bootStatus() const override { return services_.bootstrap().status().value(); }

private:
    SpeechServices& services_;
    std::unique_ptr<VoiceRecorder> recorder_;
};

}  // namespace voice
