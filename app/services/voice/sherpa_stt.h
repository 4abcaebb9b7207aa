#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

#include "base/lifetime.h"
#include "base/shared_result.h"
#include "base/value_notifier.h"
#include "services/voice/speech_model_pins.h"

struct SherpaOnnxOfflineRecognizer;

namespace voice {

/// A recognised turn: `lang` "ko", "en" or empty, and the text; both empty when nothing usable came.
struct SttResult {
    QString lang;
    QString text;

    bool operator==(const SttResult&) const = default;
};

/// On-device speech recognition (SenseVoice model): downloads the model once (resumable), checks it
/// against its pins and, in a child process, that the library can load it as a recognizer, creates
/// the recognizer on a worker thread and recognises clips on a worker thread, keeping Korean and
/// English results only.
class SherpaStt {
public:
    struct Config {
        QUrl webBaseUrl;
        QString modelFolder;  // the application-support folder
        ModelFilePin tokensPin;
        ModelFilePin modelPin;
    };

    explicit SherpaStt(Config config);
    ~SherpaStt();
    SherpaStt(const SherpaStt&) = delete;
    SherpaStt& operator=(const SherpaStt&) = delete;

    /// Whether the recognizer exists, downloading and creating it first when needed. A caller during
    /// creation does not wait (false); a failed creation is final for the process.
    QCoro::Task<bool> ensureReady();
    /// Whether both model files are in place, match their pins and passed the model check; one
    /// download for all callers.
    QCoro::Task<bool> ensureDownloaded();
    /// Recognises a WAV clip (decoded from memory).
    QCoro::Task<SttResult> transcribeWav(QByteArray wav);
    /// Recognises samples already decoded.
    QCoro::Task<SttResult> transcribe(std::vector<float> samples, int sampleRate);

    /// Download progress of the model file 0..1; 1 once both files are in place or the recognizer exists.
    base::ValueNotifier<double>& progress() { return progress_; }
    bool exists() const { return recognizer_ != nullptr; }
    /// Why the last attempt to get the model files in place failed; empty after a success.
    const QString& lastError() const { return lastError_; }
    QString tokensPath() const;
    QString modelPath() const;

private:
    QCoro::Task<> runDownload(std::shared_ptr<base::SharedResult<bool>> result);

    Config config_;
    const SherpaOnnxOfflineRecognizer* recognizer_ = nullptr;
    bool initializing_ = false;
    bool failed_ = false;
    std::shared_ptr<base::SharedResult<bool>> downloadInFlight_;
    QString lastError_;
    base::ValueNotifier<double> progress_{0.0};
    base::Lifetime lifetime_;
};

/// Creates the SenseVoice recognizer from its model and tokens files; nullptr when the library is
/// missing or refuses them. Only for files that passed their pins and the model check.
const SherpaOnnxOfflineRecognizer* createSenseVoiceRecognizer(const QString& modelPath, const QString& tokensPath);

/// Whether a recognised language tag is accepted: empty, or containing "ko" or "en" (any case).
bool isKoOrEn(const QString& tag);
/// "ko" for a tag containing "ko", else "en" for one containing "en", else empty.
QString langCode(const QString& tag);
/// The result for a recognised text and language tag: trimmed text, empty when blank or not ko/en.
SttResult sttResultOf(const QString& text, const QString& tag);

}  // namespace voice
