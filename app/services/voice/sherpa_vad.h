#pragma once

#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

#include "base/lifetime.h"
#include "base/shared_result.h"
#include "services/voice/speech_model_pins.h"

struct SherpaOnnxVoiceActivityDetector;

namespace voice {

/// The voice-activity detector (Silero model) that gates the microphone level. Its model is
/// downloaded once into the application-support folder, checked against its pin and created on a
/// worker thread; feeding runs on the caller's thread and takes far less than the audio's duration.
class SherpaVad {
public:
    struct Config {
        QUrl webBaseUrl;       // the web host
        QString modelFolder;   // the application-support folder
        ModelFilePin pin;
    };

    explicit SherpaVad(Config config);
    ~SherpaVad();
    SherpaVad(const SherpaVad&) = delete;
    SherpaVad& operator=(const SherpaVad&) = delete;

    /// Whether the detector exists, downloading the model and creating it first when needed. A caller
    /// during creation does not wait (false). A failed creation is never tried again.
    QCoro::Task<bool> ensureReady();
    /// Whether the model file is in place, intact and passed the model check; one download at a time
    /// for all callers.
    QCoro::Task<bool> ensureDownloaded();
    /// Feeds 16 kHz mono s16 little-endian PCM; whether speech is detected now, none without a detector.
    std::optional<bool> feedPcm16(QByteArrayView chunk);
    void reset();

    bool exists() const { return detector_ != nullptr; }
    QString modelPath() const;

private:
    QCoro::Task<> runDownload(std::shared_ptr<base::SharedResult<bool>> result);

    Config config_;
    const SherpaOnnxVoiceActivityDetector* detector_ = nullptr;
    bool initializing_ = false;
    bool failed_ = false;
    std::shared_ptr<base::SharedResult<bool>> downloadInFlight_;
    base::Lifetime lifetime_;
};

/// Creates the Silero voice-activity detector from its model file; nullptr when the library is missing
/// or refuses it. Only for a file that passed its pin and the model check.
const SherpaOnnxVoiceActivityDetector* createSileroDetector(const QString& modelPath);

/// Signed 16-bit little-endian samples divided by 32768 (an odd last byte is ignored).
std::vector<float> pcm16ToFloat32(QByteArrayView chunk);

}  // namespace voice
